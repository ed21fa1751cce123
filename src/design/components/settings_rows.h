#pragma once

#include "design/components/fit_label.h"
#include "design/tokens/brand.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

class Card;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class SectionTitle;

// The row vocabulary of the settings and security screens: titled cards of
// icon rows and small statistic tiles. None of them reads the model or the
// preferences: every text comes from the caller, already in its language.

// What a row's symbol is drawn in, asked each time the row paints, so a
// change of appearance repaints the badge in the new scheme's colour.
using RowTint = std::function<QColor()>;
// The accent of the appearance the row paints in.
[[nodiscard]] RowTint accentTint(Accent accent);
// `light` in the light appearance, `dark` in the dark one.
[[nodiscard]] RowTint schemeTint(const QColor& light, const QColor& dark);

// A section title over a card that holds rows, touching one another; the
// caller puts a RowDivider between two rows.
class SettingsGroup : public QWidget {
    Q_OBJECT

public:
    explicit SettingsGroup(const QString& title, QWidget* parent = nullptr);

    // Adds a row (or a divider) at the end of the card.
    void addRow(QWidget* row);
    [[nodiscard]] QString title() const { return m_titleText; }
    [[nodiscard]] Card* card() const { return m_card; }

private:
    QString m_titleText;
    Card* m_card;
};

//  ┌──────────────────────────────────────────────────────────┐
//  │ (◐)  Title                                  [ trailing ] │
//  │      A hint that wraps onto as many lines                │
//  │      as it needs                                         │
//  └──────────────────────────────────────────────────────────┘
// The badge is a 34-px disc of the tint at 0.14 with the symbol in the tint.
// The trailing control keeps its size and takes Tab; the texts give way and
// the hint wraps, so the row grows in height rather than cutting a word.
class SettingsRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBadge = 34;
    static constexpr int kPadX = 14;
    static constexpr int kPadY = 12;
    static constexpr int kSpacing = 14;
    static constexpr int kTrailingGap = 12; // the least room before the control

    SettingsRow(const QString& symbol, RowTint tint, const QString& title, const QString& hint = {},
                QWidget* trailing = nullptr, QWidget* parent = nullptr);
    // A tint that stays the same in either appearance.
    SettingsRow(const QString& symbol, const QColor& tint, const QString& title, const QString& hint = {},
                QWidget* trailing = nullptr, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol, RowTint tint);
    void setSymbol(const QString& symbol, const QColor& tint);
    void setTitle(const QString& title);
    // An empty hint hides the second line.
    void setHint(const QString& hint);
    // Replaces the control (deleting the old one); null leaves the end empty.
    void setTrailing(QWidget* trailing);

    [[nodiscard]] QString symbol() const { return m_symbol; }
    // The tint as the row would paint it now.
    [[nodiscard]] QColor tint() const { return m_tint(); }
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] QLabel* hintLabel() const { return m_hint; }
    [[nodiscard]] QWidget* trailing() const { return m_trailing; }

private:
    QString m_symbol;
    RowTint m_tint;
    QWidget* m_badge;
    QLabel* m_title;
    QLabel* m_hint;
    QHBoxLayout* m_line;
    QWidget* m_trailing = nullptr;
};

// The hairline between two rows, starting under the titles (62 px in: the
// row's padding, the badge and the spacing), so it never runs between badges.
class RowDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInset = SettingsRow::kPadX + SettingsRow::kBadge + SettingsRow::kSpacing;

    explicit RowDivider(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {kInset + 1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A small statistic tile filling its column: a symbol in blue, the value in
// Geist Bold 19 shrinking to 0.7 of that before it is elided, and a one-line
// label shrinking to 0.85 before it is elided, on a faint blue rounded ground. Painted whole, so it is one element
// for accessibility ("value label").
class MiniStat : public QWidget {
    Q_OBJECT

public:
    static constexpr double kValuePixels = 19;
    static constexpr double kMinimumScale = 0.7;
    static constexpr double kLabelMinimumScale = 0.85;

    MiniStat(const QString& value, const QString& label, const QString& symbol, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setLabel(const QString& label);
    [[nodiscard]] QString value() const { return m_value; }
    [[nodiscard]] QString label() const { return m_label; }
    [[nodiscard]] QString symbol() const { return m_symbol; }

    [[nodiscard]] static QFont valueFont();
    [[nodiscard]] static QFont labelFont();
    // How the value and the label fit a tile `width` wide.
    struct Fit {
        FitResult value;
        FitResult label;
    };
    [[nodiscard]] static Fit fit(const QString& value, const QString& label, double width);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retell();

    QString m_value;
    QString m_label;
    QString m_symbol;
};
