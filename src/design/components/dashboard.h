#pragma once

#include "design/components/card.h"
#include "design/components/fit_label.h"
#include "design/motion/animated_value.h"
#include "design/motion/hover_lift.h"
#include "engine/base/module.h"

#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

class QLabel;

// The home dashboard's kit: cards, chips, bars, the score meter, found lines
// and recommendation tiles. Values and callbacks in; no model.

// A rounded square tinted with `tint` at 0.13 holding the symbol in `tint`.
class IconChip : public QWidget {
    Q_OBJECT

public:
    IconChip(const QString& symbol, const QColor& tint, double size, QWidget* parent = nullptr);

    struct Metrics {
        double corner = 0;
        double symbol = 0;
        bool operator==(const Metrics&) const = default;
    };
    [[nodiscard]] static Metrics metricsFor(double size) { return {size * 0.32, size * 0.42}; }
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& tint);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_tint;
    double m_size;
};

// A card with a header (icon, title, optional info symbol) over the caller's
// content. With an action the whole card is a button: a chevron, a hover
// shadow, and a press that dims it (it holds child widgets, so it does not
// shrink). A module's icon replaces the symbol and tint.
class DashCard : public Card {
    Q_OBJECT

public:
    struct Header {
        QString symbol;
        QColor tint;
        std::optional<Module> module;
        QString title;
        std::optional<QString> info;
    };

    DashCard(const Header& header, std::function<void()> action = {}, QWidget* parent = nullptr);

    // Where the caller's content goes, under the header (spacing 14).
    [[nodiscard]] QVBoxLayout* content() const { return m_content; }
    [[nodiscard]] bool isButton() const { return bool(m_action); }
    [[nodiscard]] QWidget* infoSymbol() const { return m_info; }
    [[nodiscard]] QWidget* chevron() const { return m_chevron; }
    [[nodiscard]] QWidget* icon() const { return m_icon; }
    [[nodiscard]] QLabel* title() const { return m_title; }
    [[nodiscard]] double pressed() const { return m_pressed.value(); }
    void setHovered(bool hovered);

    [[nodiscard]] QList<Cast> shadows() const override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void press(bool down);

    std::function<void()> m_action;
    QVBoxLayout* m_content;
    QWidget* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_info = nullptr;
    QWidget* m_chevron = nullptr;
    QWidget* m_dim = nullptr;
    bool m_hovered = false;
    AnimatedValue m_lift;
    AnimatedValue m_pressed;
};

// A bar 8 tall filled with the blue-to-cyan gradient to a fraction, never
// thinner than a stub of 8.
class ShareBar : public QWidget {
    Q_OBJECT

public:
    static constexpr double kHeight = 8;

    explicit ShareBar(double fraction, QWidget* parent = nullptr);

    // max(8, available × fraction clamped to 0…1); NaN gives the stub.
    [[nodiscard]] static double fillWidth(double available, double fraction);
    static void paint(QPainter& painter, const QRectF& rect, double fraction);

    void setFraction(double fraction, Anim anim = Anim::Normal);
    [[nodiscard]] double fraction() const { return m_fraction.target(); }

    [[nodiscard]] QSize sizeHint() const override { return {120, int(kHeight)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimatedValue m_fraction;
};

// Five capsules lit by the computer's score: success from 85, blue from 60,
// warning below.
class ScoreMeter : public QWidget {
    Q_OBJECT

public:
    explicit ScoreMeter(int score, QWidget* parent = nullptr);

    // Rounded score ÷ 20, halves up; the score clamped to 0…100.
    [[nodiscard]] static int litFor(int score);
    [[nodiscard]] static QColor colourFor(int score);
    static void paint(QPainter& painter, const QRectF& rect, int score);

    void setScore(int score, Anim anim = Anim::Normal);
    [[nodiscard]] int score() const { return int(m_score.target()); }

    [[nodiscard]] QSize sizeHint() const override { return {160, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimatedValue m_score;
};

// One line of a found-items list: symbol, count, label, and the size at the end.
class FoundLine : public QWidget {
    Q_OBJECT

public:
    FoundLine(const QString& symbol, const QString& count, const QString& label, qint64 bytes, bool secondary,
              QWidget* parent = nullptr);

    // "0 KB" below one byte, else the byte count in the language.
    [[nodiscard]] static QString bytesText(qint64 bytes);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_count;
    QString m_label;
    qint64 m_bytes;
    bool m_secondary;
};

// A recommendation: the module's icon, a title that shrinks to 0.8 then
// elides, the size and its risk; one painted leaf that grows on hover and
// shrinks when pressed.
class RecommendTile : public QAbstractButton, public ShadowCaster {
    Q_OBJECT

public:
    static constexpr double kMargin = 4; // room for the hover growth

    RecommendTile(Module module, const QString& title, qint64 bytes, bool low, std::function<void()> action,
                  QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    // A narrow tile gives its title a second line before it cuts it.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // The title as drawn at a tile `width` wide (now: the tile's own).
    [[nodiscard]] FitResult titleFit(int width) const;
    [[nodiscard]] FitResult titleFit() const { return titleFit(width()); }
    void setHovered(bool hovered);
    [[nodiscard]] HoverLift::Look hoverLook() const;
    [[nodiscard]] QList<Cast> shadows() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Module m_module;
    QString m_title;
    qint64 m_bytes;
    bool m_low;
    bool m_hovered = false;
    AnimatedValue m_lift;
    PressStyle m_press;
};
