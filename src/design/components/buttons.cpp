/*
 * Paints and sizes the capsule buttons. CapsuleButton holds the shared state: the title, an
 * animated hover value fed from event() through Kit::hoverEdge, a press style driven by the
 * pressed and released signals, and the focus ring. The subclasses read that state in paintEvent.
 * PrimaryButton also animates an enabled value on each EnabledChange and turns hover and enabled
 * into a Look, which sets its growth, its fill blend and the two shadow casts a ShadowHost paints.
 * GhostButton and DangerButton differ only in fill() and ink(), and every label goes through
 * paintLabel.
 */
#include "design/components/buttons.h"

#include "design/components/kit_helpers.h"
#include "design/components/fit_label.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace {

// The symbol side and its gap to the title, in pixels. sizeHint and paintLabel use the same pair,
// so the hinted width and the painted label agree.
constexpr double kPrimarySymbol = 17;
constexpr double kPrimaryGap = 10;
constexpr double kGhostSymbol = 15;
constexpr double kGhostGap = 8;

QFont primaryFont()
{
    return Font::geist(16, QFont::DemiBold);
}

QFont ghostFont()
{
    QFont f;
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    return f;
}

// The corner radius is half the height, so both ends are semicircles whatever the width.
QPainterPath capsulePath(const QRectF& r)
{
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return path;
}

// [symbol]gap title, centred in `r`; the title fitted to what is left.
void paintLabel(QPainter& p, const QRectF& r, const QString& symbol, double symbolSize, double gap,
                const QString& title, const QFont& font, double minimumScale, const QColor& color)
{
    // A symbol name the icon set lacks takes no room; the sizeHints apply the same test.
    const bool withSymbol = !symbol.isEmpty() && Icons::has(symbol);
    const double lead = withSymbol ? symbolSize + gap : 0;
    // The width left for the title is clamped at zero, so a capsule narrower than the symbol never
    // asks fitText for a negative width.
    const FitResult fit = fitText(title, font, std::max(0.0, r.width() - lead), minimumScale, 1);
    QFont fitted = font;
    fitted.setPixelSize(fit.pixelSize);
    const double textWidth = QFontMetricsF(fitted).horizontalAdvance(fit.lines.value(0));
    // Symbol and text are centred as one block. For example, a centre at 100 with lead 27 and text
    // 60 gives x = 100 - 43.5 = 56.5.
    const double x = r.center().x() - (lead + textWidth) / 2;
    if (withSymbol)
        Icons::paint(p, QRectF(x, r.center().y() - symbolSize / 2, symbolSize, symbolSize), symbol, color);
    // The text rect is one pixel wider than the measured advance, so the fitted line has slack
    // against rounding.
    FitLabel::paintFitted(p, QRectF(x + lead, r.top(), textWidth + 1, r.height()), fit, font, color,
                          Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

CapsuleButton::CapsuleButton(const QString& title, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_press([this] { update(); })
{
    setTitle(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    m_hover.setClamped(true);
    // Each hover step repaints and tells the shadow host, because PrimaryButton's shadow depends
    // on hover.
    m_hover.setOnStep([this] {
        update();
        ShadowCaster::shadowChanged(this);
    });
    connect(this, &QAbstractButton::pressed, this, [this] { m_press.setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { m_press.setPressed(false); });
}

void CapsuleButton::setTitle(const QString& title)
{
    m_title = title;
    // The accessible name follows the title, since the title is kept out of QAbstractButton's
    // text.
    setAccessibleName(title);
    updateGeometry();
    update();
}

void CapsuleButton::setHovered(bool hovered)
{
    // A repeated enter or leave does not restart the animation.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Animates toward 1 or 0 with the snappy motion, as MotionGate allows for a fade.
    m_hover.start(hovered ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

QRectF CapsuleButton::capsule() const
{
    // kMargin is 3 on each side: a 100×54 widget gives a 94×48 capsule.
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

bool CapsuleButton::event(QEvent* event)
{
    // Only hover edges change the state; every event still reaches the base class.
    if (const std::optional<bool> hover = Kit::hoverEdge(event))
        setHovered(*hover);
    return QAbstractButton::event(event);
}

void CapsuleButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // The focus ring is painted here, not by the style, so a change of focus needs a repaint.
    update();
}

void CapsuleButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void CapsuleButton::paintFocus(QPainter& p, const QRectF& r) const
{
    if (!hasFocus() || !isEnabled())
        return;
    p.setPen(QPen(Theme::accent(Accent::Focus), 2));
    p.setBrush(Qt::NoBrush);
    // A 2 px pen centred 1.5 px outside the capsule covers 0.5 to 2.5 px out, which is inside the
    // 3 px margin.
    p.drawPath(capsulePath(r.adjusted(-1.5, -1.5, 1.5, 1.5)));
}

PrimaryButton::PrimaryButton(const QString& title, const QString& symbol, QWidget* parent)
    : CapsuleButton(title, symbol, parent)
{
    m_enabled.setClamped(true);
    // Each step of the enabled fade repaints and updates the shadow, whose opacity scales with
    // enabled.
    m_enabled.setOnStep([this] {
        update();
        ShadowCaster::shadowChanged(this);
    });
}

QList<ShadowCaster::Cast> PrimaryButton::shadows() const
{
    const Look l = look();
    // A fully disabled button casts nothing.
    if (l.shadowOpacity <= 0)
        return {};
    // Shadows of both radii are cached once; the hover blends them.
    const QRectF r = Kit::scaledAbout(capsule().center(), l.scale).mapRect(capsule());
    // Maps shadowRadius 14..20 back to 0..1 so the 14 and 20 casts cross-fade. At hover 0.5, h is
    // 0.5 and the opacity of 0.45 is split 0.225 each.
    const double h = (l.shadowRadius - 14) / 6;
    QColor idle = Brand::blue();
    idle.setAlphaF(float(l.shadowOpacity * (1 - h)));
    QColor lifted = Brand::blue();
    lifted.setAlphaF(float(l.shadowOpacity * h));
    return {{r, r.height() / 2, idle, 14, QPointF(0, 8)}, {r, r.height() / 2, lifted, 20, QPointF(0, 8)}};
}

PrimaryButton::Look PrimaryButton::lookFor(double hover, double enabled, bool reduceMotion)
{
    Look l;
    l.enabled = enabled;
    // Up to 2% growth at full hover. There is none while disabled or under reduced motion.
    l.scale = reduceMotion ? 1.0 : 1.0 + 0.02 * hover * enabled;
    // Opacity runs from 0.35 idle to 0.55 hovered, times enabled.
    l.shadowOpacity = (0.35 + 0.2 * hover) * enabled;
    l.shadowRadius = 14 + 6 * hover;
    return l;
}

PrimaryButton::Look PrimaryButton::look() const
{
    return lookFor(hover(), m_enabled.value(), MotionGate::instance().reduceMotion());
}

QColor PrimaryButton::disabledGrey(bool dark)
{
    return Theme::color(Adaptive::DisabledFill, dark);
}

QSize PrimaryButton::sizeHint() const
{
    // For a 100 px title with no symbol: 52 + 100 + 6 = 158 wide, 54 tall.
    const double lead = !symbol().isEmpty() && Icons::has(symbol()) ? kPrimarySymbol + kPrimaryGap : 0;
    const double text = QFontMetricsF(primaryFont()).horizontalAdvance(title());
    return QSize(int(std::ceil(2 * kPadding + lead + text + 2 * kMargin)), int(kHeight + 2 * kMargin));
}

QSize PrimaryButton::minimumSizeHint() const
{
    // Leaves 40 px for the title, which paintLabel fits into whatever width it gets.
    return QSize(int(2 * kPadding + 2 * kMargin + 40), int(kHeight + 2 * kMargin));
}

void PrimaryButton::changeEvent(QEvent* event)
{
    // Starts the enabled fade before the base class handles the change.
    if (event->type() == QEvent::EnabledChange)
        m_enabled.start(isEnabled() ? 1.0 : 0.0,
                        MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
    CapsuleButton::changeEvent(event);
}

// The capsule, grown about the centre on
// hover and shrunk or dimmed while pressed:
//   ( [sym]  Title )
void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const Look l = look();
    const PressStyle::Look press = pressLook();
    const QRectF r = capsule();
    // The press scale multiplies the hover growth, both about the capsule's centre.
    p.setTransform(Kit::scaledAbout(r.center(), l.scale * press.scale));
    p.setOpacity(press.opacity);
    const QPainterPath path = capsulePath(r);
    // Disabled, it is a quiet grey capsule with a grey label: plainly less
    // active than the gradient beside it, its words still legible.
    if (l.enabled < 1) {
        // The grey fades in as enabled falls while the gradient above it fades out. Midway, each
        // is at half strength.
        QColor grey = disabledGrey(Theme::isDark());
        grey.setAlphaF(float(grey.alphaF() * (1 - l.enabled)));
        p.fillPath(path, grey);
    }
    if (l.enabled > 0) {
        p.save();
        p.setOpacity(p.opacity() * l.enabled);
        p.fillPath(path, Brand::cta(r));
        p.restore();
    }
    paintLabel(p, r.adjusted(kPadding, 0, -kPadding, 0), symbol(), kPrimarySymbol, kPrimaryGap, title(), primaryFont(),
               0.75, Kit::mix(Theme::color(Adaptive::DisabledInk), QColor(Qt::white), l.enabled));
    // Drawn under the same transform, so the ring grows and shrinks with the capsule.
    paintFocus(p, r);
}

GhostButton::GhostButton(const QString& title, const QString& symbol, QWidget* parent)
    : CapsuleButton(title, symbol, parent)
{
}

QSize GhostButton::sizeHint() const
{
    const double lead = !symbol().isEmpty() && Icons::has(symbol()) ? kGhostSymbol + kGhostGap : 0;
    const double text = QFontMetricsF(ghostFont()).horizontalAdvance(title());
    return QSize(int(std::ceil(2 * kPadding + lead + text + 2 * kMargin)), int(kHeight + 2 * kMargin));
}

QSize GhostButton::minimumSizeHint() const
{
    return QSize(int(2 * kPadding + 2 * kMargin + 40), int(kHeight + 2 * kMargin));
}

void GhostButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const PressStyle::Look press = pressLook();
    const QRectF r = capsule();
    p.setTransform(Kit::scaledAbout(r.center(), press.scale));
    // A disabled ghost is drawn at half the press opacity.
    p.setOpacity(press.opacity * (isEnabled() ? 1.0 : 0.5));
    p.fillPath(capsulePath(r), fill());
    // A minimum scale of 1 keeps the ghost title at its font size.
    paintLabel(p, r.adjusted(kPadding, 0, -kPadding, 0), symbol(), kGhostSymbol, kGhostGap, title(), ghostFont(), 1.0,
               ink());
    paintFocus(p, r);
}

QColor GhostButton::fill() const
{
    QColor tinted = Theme::accent(Accent::Blue);
    // The tint's alpha comes from tint(), 0.1 to 0.16 with hover.
    tinted.setAlphaF(float(tint()));
    return tinted;
}

QColor GhostButton::ink() const { return Theme::accent(Accent::Blue); }

DangerButton::DangerButton(const QString& title, QWidget* parent) : GhostButton(title, {}, parent) {}

// Lightens by up to 12% at full hover. The int cut makes hover 0.5 give lighter(106).
QColor DangerButton::fill() const { return Brand::danger().lighter(100 + int(12 * hover())); }

QColor DangerButton::ink() const { return QColor(Qt::white); }
