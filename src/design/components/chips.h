#pragma once

class QLabel;

#include "design/tokens/tone.h"
#include "engine/junk/safety.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

// A short label on a tinted capsule. The text is asked for at paint time, so
// a chip whose words depend on the language follows a change at its next paint.
class Pill : public QWidget {
    Q_OBJECT

public:
    struct Style {
        QFont font;
        QColor text;
        QColor fill;
        double padX = 8;
        double padY = 3;
        QString symbol; // drawn before the text; empty for none
    };

    [[nodiscard]] virtual QString text() const = 0;
    [[nodiscard]] virtual Style style() const = 0;

    [[nodiscard]] static QSizeF sizeFor(const QString& text, const Style& style);
    static void paint(QPainter& painter, const QRectF& rect, const QString& text, const Style& style);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    explicit Pill(QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
};

// How safe a catalog place is to remove: "Safe", "Review" or "Keep".
class SafetyChip : public Pill {
    Q_OBJECT

public:
    explicit SafetyChip(Safety safety, QWidget* parent = nullptr);

    [[nodiscard]] static QString label(Safety safety);
    [[nodiscard]] static QColor color(Safety safety);
    [[nodiscard]] static Style styleFor(Safety safety);

    [[nodiscard]] QString text() const override { return label(m_safety); }
    [[nodiscard]] Style style() const override { return styleFor(m_safety); }

private:
    Safety m_safety;
};

// The translucent white label on a coloured header.
class WorldPill : public Pill {
    Q_OBJECT

public:
    explicit WorldPill(const QString& text, QWidget* parent = nullptr);
    [[nodiscard]] static Style styleFor();
    // For a pill whose figure follows the model.
    void setText(const QString& text);

    [[nodiscard]] QString text() const override { return m_text; }
    [[nodiscard]] Style style() const override { return styleFor(); }

private:
    QString m_text;
};

// "Safe" with a shield when `low`, "Review" with an eye otherwise.
class RiskPill : public Pill {
    Q_OBJECT

public:
    explicit RiskPill(bool low, QWidget* parent = nullptr);
    [[nodiscard]] static QString label(bool low);
    [[nodiscard]] static Style styleFor(bool low);

    [[nodiscard]] QString text() const override { return label(m_low); }
    [[nodiscard]] Style style() const override { return styleFor(m_low); }

private:
    bool m_low;
};

// The small upper-case heading above a group of rows, in the soft ink.
class SectionTitle : public QWidget {
    Q_OBJECT

public:
    explicit SectionTitle(const QString& text, QWidget* parent = nullptr);

    // Plain Unicode upper case, whatever the locale.
    [[nodiscard]] static QString shown(const QString& text) { return text.toUpper(); }
    [[nodiscard]] static QFont titleFont();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

class QLabel;
// The system font at a pixel size and weight.
[[nodiscard]] QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// A label for outside or fixed text: plain (never rich text), wrapping, in
// `tone` as the current scheme draws it.
[[nodiscard]] QLabel* plainLabel(const QString& text, const QFont& font, Tone tone);
// The same label, under the name the sheets and the shell call it by.
[[nodiscard]] inline QLabel* plainTextLabel(const QString& text, const QFont& font, Tone tone)
{
    return plainLabel(text, font, tone);
}

// A symbol centred on a filled disc of the same colour at `discOpacity`.
void paintSymbolDisc(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color,
                     double discOpacity, double symbolSide);
