/*
 * A QProxyStyle over Fusion that overrides hints, metrics, element rectangles, sizes and drawing
 * for line edits, non-editable combo boxes, checkboxes, push buttons, focus rectangles and scroll
 * bars; every other element goes on to Fusion. Scroll bar visibility lives in a ScrollBarFade
 * child object that polish attaches to each scroll bar and unpolish deletes; drawScrollBar finds
 * it by object name. A value change, or painting while the bar is hovered, pressed or on, pokes
 * the fade to full opacity and restarts its hold timer. When the hold ends, the opacity animates
 * to zero and the bar repaints on each step. The rect and size overrides widen framed fields and
 * pickers by the same inset they move the text in, and they pad capsules.
 */
#include "design/components/kit_style.h"

#include "design/components/kit_helpers.h"
#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

#include <algorithm>

namespace {

// Milliseconds a scroll bar stays fully shown after its last use before it starts to fade.
constexpr int kHoldMs = 900;
constexpr double kFadeSeconds = 0.3;
// Thumb thickness in pixels at rest and under the pointer.
constexpr double kThumbRest = 6;
constexpr double kThumbHover = 8;
constexpr double kCheckRadius = 4;
constexpr int kCapsulePad = 10;
constexpr int kCapsuleHeight = 32;

// How visible one scroll bar is: full while it is in use, then, after a
// hold, fading out. Rides on the bar, so it goes with it.
class ScrollBarFade : public QObject {
public:
    // The bar is the parent, so the fade is deleted along with the bar.
    explicit ScrollBarFade(QScrollBar* bar) : QObject(bar), m_bar(bar)
    {
        // The object name is the only thing of() uses to find this fade among the bar's children.
        setObjectName(name());
        m_hold.setSingleShot(true);
        m_hold.setInterval(kHoldMs);
        connect(&m_hold, &QTimer::timeout, this, [this] {
            m_opacity.start(0.0, MotionGate::instance().gate(Curve::timed(Ease::EaseOut, kFadeSeconds),
                                                             MotionGate::Change::Fade));
        });
        // Each animation step repaints the bar, so drawScrollBar reads the new opacity.
        m_opacity.setOnStep([this] { m_bar->update(); });
        connect(bar, &QAbstractSlider::valueChanged, this, [this] {
            poke();
            m_bar->update();
        });
    }

    [[nodiscard]] static QString name() { return QStringLiteral("kitScrollBarFade"); }

    [[nodiscard]] static ScrollBarFade* of(const QWidget* bar)
    {
        // The static_cast assumes only a ScrollBarFade carries this name as a direct child of a
        // bar.
        return bar ? static_cast<ScrollBarFade*>(bar->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly))
                   : nullptr;
    }

    // In use now: shown at once, faded after the hold.
    void poke()
    {
        // The opacity jumps to full only while it is fading or below full; a bar already fully
        // shown just has its hold restarted.
        if (m_opacity.running() || m_opacity.value() < 1.0)
            m_opacity.jump(1.0);
        m_hold.start();
    }

    [[nodiscard]] double opacity() const { return m_opacity.value(); }

private:
    QScrollBar* m_bar;
    QTimer m_hold;
    // Starts at 0, so a bar stays hidden until it is first used.
    AnimatedValue m_opacity{0.0};
};

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

bool enabled(const QStyleOption* option) { return option->state & QStyle::State_Enabled; }

void paintFocusRing(QPainter* painter, const QRectF& rect, double radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Theme::accent(Accent::Focus), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(rounded(rect, radius));
    painter->restore();
}

} // namespace

KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

bool KitStyle::active() { return qobject_cast<KitStyle*>(QApplication::style()) != nullptr; }

int KitStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const
{
    switch (hint) {
    // A transient hint of 1 makes scroll bars transient, and a context-menu hint of 0 gives them
    // no context menu.
    case SH_ScrollBar_Transient: return 1;
    case SH_ScrollBar_ContextMenu: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
    // Making the overlap equal to the extent lays the bar over the content, so the scroll area
    // reserves no room for it.
    case PM_ScrollView_ScrollBarOverlap: return kScrollBarExtent;
    case PM_ScrollView_ScrollBarSpacing: return 0;
    case PM_ScrollBarSliderMin: return 32;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: return 16;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    switch (element) {
    case PE_PanelLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // The panel always fills; its edge is drawn only for a framed edit (line width above 0).
        // PE_FrameLineEdit draws the edge alone.
        drawField(option, painter, true, frame && frame->lineWidth > 0);
        return;
    }
    case PE_FrameLineEdit: drawField(option, painter, false, true); return;
    case PE_IndicatorCheckBox: drawCheckBox(option, painter); return;
    case PE_FrameFocusRect:
        // The -1 on the right and bottom keeps the 2 px ring inside the option rect.
        paintFocusRing(painter, QRectF(option->rect).adjusted(0, 0, -1, -1), kCheckRadius);
        return;
    case PE_PanelButtonCommand: drawPushButton(option, painter, widget); return;
    default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void KitStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // Capsule first, then the label in the contents rect, then the focus ring on top so nothing
    // covers it. The ring's radius of half the height follows the capsule's round ends.
    if (element == CE_PushButton && button) {
        drawPushButton(option, painter, widget);
        QStyleOptionButton label = *button;
        label.rect = subElementRect(SE_PushButtonContents, button, widget);
        drawControl(CE_PushButtonLabel, &label, painter, widget);
        if (option->state & State_HasFocus) {
            const QRectF r = QRectF(option->rect).adjusted(1, 1, -1, -1);
            paintFocusRing(painter, r, r.height() / 2);
        }
        return;
    }
    if (element == CE_PushButtonLabel && button) {
        // White on the call to action, the accent on a quiet capsule.
        QStyleOptionButton label = *button;
        const bool primary = button->features & QStyleOptionButton::DefaultButton;
        const QColor ink = !enabled(option) ? Theme::color(Adaptive::DisabledInk)
                           : primary        ? QColor(Qt::white)
                                            : Theme::accent(Accent::Blue);
        // The ink is set in every colour group, so it shows whichever group Fusion paints the
        // label with.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            label.palette.setColor(group, QPalette::ButtonText, ink);
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        drawScrollBar(option, painter, widget);
        return;
    }
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    // Editable combo boxes are left to Fusion.
    if (control == CC_ComboBox && combo && !combo->editable) {
        drawComboBox(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect KitStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    // A framed field keeps its text off its rounded edge; a frameless one
    // (a search field, a name typed on a card) lays out its own margins.
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // Each side moves in by kFieldInset - 2 = 6 px; sizeFromContents adds the same 12 px of width,
    // so the text keeps its room.
    if (element == SE_LineEditContents && frame && frame->lineWidth > 0)
        rect.adjust(kFieldInset - 2, 0, -(kFieldInset - 2), 0);
    return rect;
}

QRect KitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    // The edit field starts kFieldInset + 2 = 10 px from the box's left edge, clamped so it never
    // passes its own right edge.
    if (control == CC_ComboBox && sub == SC_ComboBoxEditField && combo && combo->frame && !combo->editable)
        rect.setLeft(std::min(rect.right(), option->rect.left() + kFieldInset + 2));
    return rect;
}

QSize KitStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const
{
    QSize made = QProxyStyle::sizeFromContents(type, option, size, widget);
    // A capsule needs room at its round ends.
    if (type == CT_PushButton)
        made = QSize(made.width() + 2 * kCapsulePad, std::max(made.height(), kCapsuleHeight));
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (type == CT_ComboBox && combo && combo->frame && !combo->editable)
        made.rwidth() += kFieldInset;
    if (type == CT_LineEdit) {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame && frame->lineWidth > 0)
            made.rwidth() += 2 * (kFieldInset - 2);
    }
    return made;
}

void KitStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The existing-fade check keeps a repolish from attaching a second fade.
    if (auto* bar = qobject_cast<QScrollBar*>(widget); bar && !ScrollBarFade::of(bar))
        new ScrollBarFade(bar);
    // WA_Hover lets State_MouseOver reach the draw code and makes entering and leaving trigger a
    // repaint.
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget) || qobject_cast<QPushButton*>(widget)
        || qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void KitStyle::unpolish(QWidget* widget)
{
    // of() gives null for widgets without a fade, and deleting null does nothing.
    delete ScrollBarFade::of(widget);
    QProxyStyle::unpolish(widget);
}

// A thumb on the far edge, shown while in use:
//          ┃   thin at rest, wider on a faint
//          ┃   track while the pointer is on it
void KitStyle::drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // With minimum equal to maximum there is nothing to scroll, so no bar is painted.
    if (!slider || slider->minimum == slider->maximum)
        return;
    const bool hovered = option->state & (State_MouseOver | State_Sunken);
    double opacity = 1.0;
    if (ScrollBarFade* fade = ScrollBarFade::of(widget)) {
        // Painting while the bar is hovered, pressed or on keeps restarting the hold, so it stays
        // shown for as long as it is in use.
        if (hovered || (option->state & State_On))
            fade->poke();
        opacity = fade->opacity();
    }
    // A fully faded bar is skipped.
    if (opacity <= 0)
        return;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const QRectF whole(option->rect);
    const QRectF handle(subControlRect(CC_ScrollBar, slider, SC_ScrollBarSlider, widget));
    const double thickness = hovered ? kThumbHover : kThumbRest;
    const double inset = 1;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(painter->opacity() * opacity);
    painter->setPen(Qt::NoPen);
    if (hovered) {
        painter->setBrush(Kit::withAlpha(Theme::color(Adaptive::InkSoft), 0.12));
        painter->drawRect(whole);
    }
    // The thumb runs along the far edge, 1 px in and 2 px short at each end of the handle. For
    // example, on a vertical bar 10 px wide the thumb's left is 10 - 1 - 6 = 3 at rest and 1 under
    // the pointer.
    QRectF thumb = horizontal ? QRectF(handle.left() + 2, whole.bottom() - inset - thickness, handle.width() - 4, thickness)
                              : QRectF(whole.right() - inset - thickness, handle.top() + 2, thickness, handle.height() - 4);
    painter->setBrush(Theme::color(hovered ? Adaptive::InkSoft : Adaptive::Edge));
    painter->drawPath(rounded(thumb, thickness / 2));
    painter->restore();
}

// A rounded box with the choice and a chevron:  [ Choice       ⌄ ]
void KitStyle::drawComboBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    drawField(option, painter, true, combo->frame);
    const QRectF arrow(subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget));
    const double side = 12;
    const QRectF chevron(arrow.center().x() - side / 2, arrow.center().y() - side / 2, side, side);
    Icons::paint(*painter, chevron, QStringLiteral("chevron.down"),
                 enabled(option) ? Theme::color(Adaptive::InkSoft) : Theme::color(Adaptive::DisabledInk));
}

void KitStyle::drawField(const QStyleOption* option, QPainter* painter, bool fill, bool edge) const
{
    // The half-pixel inset puts the 1 px edge on pixel centres, so it draws crisp.
    const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = rounded(r, kFieldRadius);
    if (fill) {
        // The field's own base: a field made clear stays clear.
        const QColor base = option->palette.color(QPalette::Base);
        // A disabled field takes the disabled fill, unless its base is fully transparent.
        painter->fillPath(path, enabled(option) || base.alpha() == 0 ? base : Theme::color(Adaptive::DisabledFill));
    }
    if (edge) {
        const bool focused = option->state & State_HasFocus;
        const bool hovered = option->state & State_MouseOver;
        if (focused) {
            // The focus ring replaces the edge. The painter is restored first because
            // paintFocusRing saves and restores its own state.
            painter->restore();
            paintFocusRing(painter, r.adjusted(0.5, 0.5, -0.5, -0.5), kFieldRadius - 0.5);
            return;
        }
        const QColor line = !enabled(option) ? Kit::withAlpha(Theme::color(Adaptive::Edge), 0.5)
                            : hovered         ? Theme::color(Adaptive::InkSoft)
                                              : Theme::color(Adaptive::Edge);
        painter->setPen(QPen(line, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    }
    painter->restore();
}

// A rounded square: an edge when clear, the accent with a white tick when
// on, a bar for a mixed state.
void KitStyle::drawCheckBox(const QStyleOption* option, QPainter* painter) const
{
    // The box is square, from the smaller side minus 1, and centred. For example, a 16×16 rect
    // gives a 15 px box.
    const double side = std::min(option->rect.width(), option->rect.height()) - 1;
    const QRectF box(QRectF(option->rect).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const bool on = option->state & State_On;
    const bool mixed = option->state & State_NoChange;
    const bool live = enabled(option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The 0.75 inset is half the 1.5 px pen, so the edge stays inside the box.
    const QPainterPath path = rounded(box.adjusted(0.75, 0.75, -0.75, -0.75), kCheckRadius);
    if (on || mixed) {
        painter->fillPath(path, live ? Brand::blue() : Theme::color(Adaptive::DisabledFill));
    } else {
        painter->fillPath(path, Theme::color(Adaptive::Card));
        const bool hovered = option->state & State_MouseOver;
        painter->setPen(QPen(!live ? Kit::withAlpha(Theme::color(Adaptive::Edge), 0.5)
                             : hovered ? Theme::color(Adaptive::InkSoft)
                                       : Theme::color(Adaptive::Edge),
                             1.5));
        painter->drawPath(path);
    }
    const QColor mark = live ? QColor(Qt::white) : Theme::color(Adaptive::DisabledInk);
    painter->setPen(QPen(mark, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // The mixed state is tested first, so a bar wins when both flags are set.
    if (mixed) {
        painter->drawLine(QPointF(box.left() + side * 0.28, box.center().y()),
                          QPointF(box.right() - side * 0.28, box.center().y()));
    } else if (on) {
        QPainterPath tick;
        // The points are fractions of the side. With a side of 15, the tick starts at about (3.9,
        // 7.8) from the box's top left.
        tick.moveTo(box.left() + side * 0.26, box.top() + side * 0.52);
        tick.lineTo(box.left() + side * 0.43, box.top() + side * 0.69);
        tick.lineTo(box.left() + side * 0.75, box.top() + side * 0.33);
        painter->drawPath(tick);
    }
    painter->restore();
}

// The kit's capsules: the call to action for a default button, a quiet
// accent tint for the others, nothing behind a flat one.
void KitStyle::drawPushButton(const QStyleOption* option, QPainter* painter, const QWidget*) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // A flat button gets no capsule unless it is pressed.
    if (button && (button->features & QStyleOptionButton::Flat) && !(option->state & State_Sunken))
        return;
    const QRectF r = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    // A radius of half the height gives fully round ends.
    const QPainterPath path = rounded(r, r.height() / 2);
    const bool primary = button && (button->features & QStyleOptionButton::DefaultButton);
    const bool hovered = option->state & State_MouseOver;
    const bool down = option->state & State_Sunken;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled(option))
        painter->fillPath(path, Theme::color(Adaptive::DisabledFill));
    else if (primary)
        painter->fillPath(path, Brand::cta(r));
    else
        painter->fillPath(path, Kit::withAlpha(Theme::accent(Accent::Blue), down ? 0.22 : hovered ? 0.16 : 0.10));
    if (primary && down && enabled(option))
        painter->fillPath(path, QColor(0, 0, 0, 40));
    painter->restore();
}
