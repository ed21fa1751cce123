#pragma once

#include "design/components/shadow_host.h"
#include "design/motion/animated_value.h"
#include "design/motion/hover_lift.h"

#include <QtWidgets/QAbstractButton>

// What the capsule buttons share: a title kept apart from QAbstractButton's
// text (so "&" is never a shortcut), hover tracked even while disabled, the
// press look, a painted focus ring and room around the capsule for growth.
class CapsuleButton : public QAbstractButton {
    Q_OBJECT

public:
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString symbol() const { return m_symbol; }
    [[nodiscard]] bool hovered() const { return m_hovered; }
    // 0 idle to 1 hovered, animated.
    [[nodiscard]] double hover() const { return m_hover.value(); }
    // Sends the pointer in or out, as the window system would (tests).
    void setHovered(bool hovered);

protected:
    CapsuleButton(const QString& title, const QString& symbol, QWidget* parent);

    // The capsule inside the widget's margin for growth.
    [[nodiscard]] QRectF capsule() const;
    [[nodiscard]] PressStyle::Look pressLook() const { return m_press.look(); }
    static constexpr double kMargin = 3;

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintFocus(QPainter& painter, const QRectF& capsule) const;

private:
    QString m_title;
    QString m_symbol;
    bool m_hovered = false;
    AnimatedValue m_hover;
    PressStyle m_press;
};

// The filled call-to-action capsule, 48 tall, the title shrinking to 12 px
// before it is elided. Disabled: grey at 0.4, no shadow, no growth, no clicks.
// Its blue shadow falls outside it: the ShadowHost above (a Card, an action
// bar) paints it.
class PrimaryButton : public CapsuleButton, public ShadowCaster {
    Q_OBJECT

public:
    static constexpr double kHeight = 48;
    static constexpr double kPadding = 26;

    explicit PrimaryButton(const QString& title, const QString& symbol = {}, QWidget* parent = nullptr);

    struct Look {
        double scale = 1.0;
        double shadowOpacity = 0.35;
        double shadowRadius = 14;
        double enabled = 1.0; // 1 the brand fill, 0 the grey
        bool operator==(const Look&) const = default;
    };
    [[nodiscard]] static Look lookFor(double hover, double enabled, bool reduceMotion);
    [[nodiscard]] Look look() const;
    // The body of a disabled button: the scheme's disabled fill, under a
    // label in the disabled ink.
    [[nodiscard]] static QColor disabledGrey(bool dark);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QList<Cast> shadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AnimatedValue m_enabled{1.0};
};

// The quiet tinted capsule, 40 tall, for secondary actions. Disabled (an
// action bar's secondary), it is drawn at half opacity.
class GhostButton : public CapsuleButton {
    Q_OBJECT

public:
    static constexpr double kHeight = 40;
    static constexpr double kPadding = 18;

    explicit GhostButton(const QString& title, const QString& symbol = {}, QWidget* parent = nullptr);

    // The tint's opacity: 0.1 idle, 0.16 hovered.
    [[nodiscard]] double tint() const { return 0.1 + 0.06 * hover(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The capsule's fill and the title's colour.
    [[nodiscard]] virtual QColor fill() const;
    [[nodiscard]] virtual QColor ink() const;
};

// A ghost-sized capsule filled with the danger colour: the one button of a
// confirmation that destroys something.
class DangerButton : public GhostButton {
    Q_OBJECT

public:
    explicit DangerButton(const QString& title, QWidget* parent = nullptr);

protected:
    [[nodiscard]] QColor fill() const override;
    [[nodiscard]] QColor ink() const override;
};
