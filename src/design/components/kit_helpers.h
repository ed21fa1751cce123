#pragma once

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QTransform>

#include <optional>

class QAbstractButton;
class QFont;
class QPixmap;
class QLabel;
class QWidget;

// Small pieces the painted components and the shell's layers share.
namespace Kit {

// `color` at `alpha` (0 to 1).
[[nodiscard]] inline QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// `from` moved towards `to` by `t` (0 to 1), alpha included.
[[nodiscard]] inline QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

// White at `alpha`: the ink of everything drawn on a colour world.
[[nodiscard]] inline QColor white(double alpha = 1.0) { return withAlpha(QColor(Qt::white), alpha); }

// A scale by `scale` about `centre` (pops, hovers, entrances).
[[nodiscard]] inline QTransform scaledAbout(const QPointF& centre, double scale)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(scale, scale);
    t.translate(-centre.x(), -centre.y());
    return t;
}

// Whether `event` starts (true) or ends (false) the pointer's hover; nothing
// for other events. Enter and leave arrive while a widget is disabled too, so
// a hover tracked this way stays right across a busy spell.
[[nodiscard]] inline std::optional<bool> hoverEdge(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        return true;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        return false;
    default:
        return std::nullopt;
    }
}

// A tooltip that wraps (rich text, `plain` escaped inside <qt>) while
// assistive technology hears `plain` as it is: Qt would read the tooltip's
// markup aloud as the widget's description. An empty `plain` clears both.
void setWrappingToolTip(QWidget* widget, const QString& plain);

// A label of plain text (never rich) in white at `alpha`, for text on a
// colour world.
[[nodiscard]] QLabel* whiteLabel(const QFont& font, double alpha, bool wrap = true);

// `widget` and its children painted on a transparent ground at the screen's
// pixel ratio: a picture to fade or slide over what lies behind it
// (QWidget::grab would fill it with the palette's window colour).
[[nodiscard]] QPixmap grabTransparent(QWidget* widget);
// Only `area` of it (in its coordinates), its top left at the picture's.
[[nodiscard]] QPixmap grabTransparent(QWidget* widget, const QRect& area);

// The visible, enabled controls inside `root` that Tab reaches, in tab order.
[[nodiscard]] QList<QWidget*> focusChain(QWidget* root);
// Moves the focus to the next (or previous) control inside `root`, wrapping
// around, so the keyboard never leaves a layer that traps it. Always true.
bool cycleFocus(QWidget* root, bool next);

// The control inside `root` that has the keyboard, told by its object and
// accessible names, so its like can take the keyboard in what replaces `root`.
struct FocusMark {
    QString objectName;
    QString accessibleName;
};
[[nodiscard]] std::optional<FocusMark> focusInside(const QWidget* root);
// Gives the keyboard to the control inside `root` that `mark` tells (by both
// names, else by its object name alone), else to the first control Tab
// reaches there, and scrolls it into sight; nothing without a mark.
void restoreFocus(QWidget* root, const std::optional<FocusMark>& mark);

// Shows `button` checked or not as the model says, without a signal. A
// choice of one (auto-exclusive) is unchecked only this way, and the one
// checked before is not unchecked by it.
void showChecked(QAbstractButton* button, bool checked);

} // namespace Kit
