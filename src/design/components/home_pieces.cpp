/*
 * Builds the home screen's widgets and paints them by hand with QPainter. HeroButton is a capsule
 * button. Animated values drive its hover glow, the cross-fade between an old and a new face, and
 * its press look. The shared AmbientClock turns its rays while it is busy, and its still frames
 * are cached as a resting picture. StepRow lays a checklist row out side by side or stacked,
 * depending on its width, and reuses HeroButton's rays for the running state. GlassTile caches its
 * tile in QPixmapCache. TrustCard and LatestCleanups are built from labels made by inertLabel, so
 * presses on those labels reach the card underneath.
 */
#include "design/components/home_pieces.h"
#include "design/components/kit_helpers.h"
#include "design/components/chips.h"

#include "design/components/fit_label.h"
#include "design/components/painted.h"
#include "design/mascot/robot_view.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Symbol side, gap between symbol and label, and inner padding on each side of the capsule.
// sizeHint, minimumSizeHint and paintFace must agree on these, or the text is fitted to a
// different room than the one measured.
constexpr double kSymbol = 18;
constexpr double kGap = 9;
constexpr double kPadding = 22;

// The kit's plain label on one line, passing clicks to the card below it.
QLabel* inertLabel(const QString& text, const QFont& font, Tone tone, QWidget* parent)
{
    // The label starts without a parent, so it is reparented here to the widget that owns and
    // shows it.
    QLabel* label = plainLabel(text, font, tone);
    label->setParent(parent);
    label->setWordWrap(false);
    // The card is the button, so the label must let presses and hovers fall through to it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button a label would take the button's text role, which its
    // colour does not set (black on the dark card).
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// Paints a tinted capsule behind the label it rides on, in the accent of the
// scheme at hand.
class CapsuleBehind : public QObject {
public:
    // The filter is the label's child, so it is deleted along with the label.
    explicit CapsuleBehind(QWidget* label) : QObject(label), m_label(label) { label->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the paint event before the label does, so the capsule lies underneath
        // the text the label then draws.
        if (watched == m_label && event->type() == QEvent::Paint) {
            QPainter p(m_label);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Kit::withAlpha(Theme::accent(Accent::Blue), 0.12));
            p.drawRoundedRect(QRectF(m_label->rect()), 10, 10);
        }
        // QObject::eventFilter returns false, so the label still handles its paint event and draws
        // its text.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_label;
};

} // namespace

// --- HeroButton ---

HeroButton::HeroButton(const QString& label, const QString& symbol, bool busy, bool prominent, QWidget* parent)
    : QAbstractButton(parent), m_label(label), m_symbol(symbol), m_busy(busy), m_prominent(prominent),
      m_press([this] { update(); })
{
    // The repaint callbacks below keep the button redrawing while the hover, face swap and press
    // animations move.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(label);
    setEnabled(!busy);
    m_hover.setClamped(true);
    m_hover.setOnStep([this] { update(); });
    m_swap.setOnStep([this] { update(); });
    connect(this, &QAbstractButton::pressed, this, [this] { m_press.setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { m_press.setPressed(false); });
    m_lease.setFast(true); // held only while the rays turn
    // Repaints only when the lit ray changes. At one turn per second over 8 rays, that is at most
    // 8 repaints a second, however often the clock ticks.
    connect(&AmbientClock::instance(), &AmbientClock::tick, this, [this](double seconds) {
        if (!m_busy)
            return;
        const bool changed = litRay(seconds) != litRay(m_time);
        m_time = seconds;
        if (changed)
            update();
    });
    // Motion settings can change at any time, so the ray lease is reconsidered whenever ambient
    // motion is switched on or off.
    connect(&MotionGate::instance(), &MotionGate::ambientChanged, this, [this] { followAmbient(); });
}

void HeroButton::setFace(const QString& label, const QString& symbol, Anim anim)
{
    // Setting the same face again does nothing, so an unchanged label does not restart the
    // cross-fade.
    if (label == m_label && symbol == m_symbol)
        return;
    // The outgoing face is kept so paintButton can fade it out while the new face fades in.
    m_oldLabel = m_label;
    m_oldSymbol = m_symbol;
    m_label = label;
    m_symbol = symbol;
    setAccessibleName(label);
    // The swap restarts from 0 each time. A change made mid-fade replaces the old face with
    // whatever label was current, not with what was showing.
    m_swap.jump(0.0);
    m_swap.moveTo(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade), anim);
    // sizeHint depends on both labels and on the swap, so the layout is asked to measure again.
    updateGeometry();
    update();
}

void HeroButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    // A busy button is disabled, so it cannot be clicked, and lookFor gives it no glow or growth.
    setEnabled(!busy);
    // Starts or stops holding the ambient lease that drives the turning rays.
    followAmbient();
    update();
}

void HeroButton::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

void HeroButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Animates toward 1 on entry and toward 0 on exit. The motion gate may shorten or skip the
    // animation.
    m_hover.start(hovered ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

HeroButton::Look HeroButton::lookFor(double hover, bool busy, bool reduceMotion)
{
    // A busy button keeps the default look: scale 1, no glow.
    if (busy)
        return {};
    // Example: hover 0.5 gives scale 1.01 and glow 0.225. With reduced motion the scale stays at
    // 1, but the glow still fades.
    return {reduceMotion ? 1.0 : 1.0 + 0.02 * hover, 0.45 * hover};
}

HeroButton::Look HeroButton::look() const
{
    return lookFor(m_hover.value(m_hovered ? 1.0 : 0.0), m_busy, MotionGate::instance().reduceMotion());
}

int HeroButton::litRay(double seconds)
{
    // One turn of the eight rays a second.
    const double turns = std::fmod(std::max(seconds, 0.0), 1.0);
    // Example: 2.3 seconds leaves 0.3 of a turn, and 0.3 × 8 = 2.4, so ray 2 is lit. Negative
    // times count as 0, and the clamp keeps the index within 0…7.
    return std::clamp(int(turns * kRays), 0, kRays - 1);
}

void HeroButton::paintRays(QPainter& p, const QRectF& r, const QColor& color, int lit)
{
    const QPointF c = r.center();
    const double outer = r.width() / 2;
    // Each stroke runs from 45% of the radius out to the edge, leaving the centre empty.
    const double inner = outer * 0.45;
    p.save();
    for (int i = 0; i < kRays; ++i) {
        // The first ray starts at -π/2, which points straight up. Because Qt's y axis points down,
        // the rays then go round clockwise.
        const double a = 2 * std::numbers::pi * i / kRays - std::numbers::pi / 2;
        QColor ink = color;
        if (lit >= 0)
            ink.setAlphaF(ink.alphaF() * (i == lit ? 1.0f : 0.35f));
        // Stroke width scales with the rect but never falls below 1.5 pixels.
        p.setPen(QPen(ink, std::max(1.5, r.width() / 9), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * inner, c + QPointF(std::cos(a), std::sin(a)) * outer);
    }
    p.restore();
}

QSize HeroButton::sizeHint() const
{
    const QFontMetricsF fm(Font::geist(16, QFont::DemiBold));
    // While faces swap, the old label's width shrinks with the fade, so the hint narrows smoothly
    // from the old width to the new one.
    const double w = std::max(fm.horizontalAdvance(m_label), fm.horizontalAdvance(m_oldLabel) * (1 - m_swap.value(1)));
    // Example: text width plus 18 + 9 + 44 + 32 = 103. The height is 46 + 32 = 78, where the
    // margins leave room for the glow and growth.
    return {int(std::ceil(w + kSymbol + kGap + 2 * kPadding + 2 * kMargin)), int(kHeight + 2 * kMargin)};
}

QSize HeroButton::minimumSizeHint() const
{
    // Keeps 60 pixels for the text, on top of the symbol, padding and margins: 154 wide in all.
    return {int(kSymbol + 2 * kPadding + 2 * kMargin + 60), int(kHeight + 2 * kMargin)};
}

bool HeroButton::event(QEvent* event)
{
    // Kit::hoverEdge reports entering or leaving as a boolean; other events go through unchanged.
    if (const std::optional<bool> hover = Kit::hoverEdge(event))
        setHovered(*hover);
    return QAbstractButton::event(event);
}

void HeroButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // A button shown while busy must begin turning its rays.
    followAmbient();
}

void HeroButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    // A hidden button releases the lease, so the clock need not run for it.
    m_lease.hold(false);
}

void HeroButton::followAmbient()
{
    // The rays turn only while busy, shown and ambient motion is allowed.
    if (m_lease.hold(m_busy && isVisible() && MotionGate::instance().ambient()))
        m_time = AmbientClock::instance().now();
}

void HeroButton::paintFace(QPainter& p, const QRectF& capsule, const QString& label, const QString& symbol,
                           const QColor& ink) const
{
    const QFont font = Font::geist(16, QFont::DemiBold);
    // Room for the text is whatever the capsule has left after padding, symbol and gap. It never
    // goes below 0.
    const double room = std::max(0.0, capsule.width() - 2 * kPadding - kSymbol - kGap);
    const FitResult fit = fitText(label, font, room, 0.8, 1);
    QFont fitted = font;
    fitted.setPixelSize(fit.pixelSize);
    const double textWidth = QFontMetricsF(fitted).horizontalAdvance(fit.lines.value(0));
    // The symbol, gap and fitted text are centred together as one group, so shorter labels sit in
    // the middle.
    const double x = capsule.center().x() - (kSymbol + kGap + textWidth) / 2;
    const QRectF icon(x, capsule.center().y() - kSymbol / 2, kSymbol, kSymbol);
    // The rays light one at a time only while busy. An unknown symbol draws nothing but still
    // keeps its room.
    if (symbol == QLatin1String("rays"))
        paintRays(p, icon.adjusted(1, 1, -1, -1), ink, m_busy ? litRay(m_time) : -1);
    else if (Icons::has(symbol))
        Icons::paint(p, icon, symbol, ink);
    // The text rect gets one extra pixel of width so rounding does not clip the last glyph.
    FitLabel::paintFitted(p, QRectF(x + kSymbol + kGap, capsule.top(), textWidth + 1, capsule.height()), fit, font,
                          ink, Qt::AlignLeft | Qt::AlignVCenter);
}

//   ( glow )  behind
//   (  ◎ Label  )  the capsule, scaled about its centre on hover
void HeroButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Standing still (at rest, or hovered once its glow has grown; not
    // pressed, not changing face) the button is a picture drawn again only
    // when what it shows changes: a frame of the screen around it (a
    // backdrop's bubble passing behind, a screen fading) copies it.
    const Look l = look();
    // While the hover, press or swap animations are moving, the button is painted directly each
    // frame instead of through the cache.
    if (m_hover.running() || m_press.look() != PressStyle::Look{} || m_swap.value(1.0) < 1.0) {
        paintButton(p);
        return;
    }
    // The key packs lit ray, prominence and focus into one number. Example: ray 3, prominent and
    // focused gives 3×4+2+1 = 15. When not busy the ray is -1, giving -4…-1, so the two cases
    // never collide.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(m_label, m_symbol)
                            .arg((m_busy ? litRay(m_time) : -1) * 4 + (m_prominent ? 2 : 0) + (hasFocus() ? 1 : 0))
                            .arg(l.scale)
                            .arg(l.glow);
    // The resting picture is redrawn only when the key or size changes. Otherwise the stored
    // picture is copied.
    m_resting.draw(p, size(), key, [this](QPainter& picture) { paintButton(picture); });
}

void HeroButton::paintButton(QPainter& p) const
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF capsule = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const Look l = look();
    const PressStyle::Look press = m_press.look();
    // Hover growth and press scale multiply about the capsule's centre. The margins give the grown
    // capsule room inside the widget.
    p.setTransform(Kit::scaledAbout(capsule.center(), l.scale * press.scale));
    p.setOpacity(press.opacity);
    const double r = capsule.height() / 2;

    if (l.glow > 0) {
        // A soft halo: stacked capsules, each wider and fainter.
        for (int i = 6; i >= 1; --i) {
            const double grow = i * 2.2;
            p.setPen(Qt::NoPen);
            p.setBrush(Kit::white(l.glow * 0.16));
            p.drawRoundedRect(capsule.adjusted(-grow, -grow, grow, grow), r + grow, r + grow);
        }
    }
    if (m_prominent) {
        // Four faint navy layers, shifted 6 pixels down, form a soft shadow under the white
        // capsule.
        for (int i = 4; i >= 1; --i) {
            QColor shade = Brand::navy();
            shade.setAlphaF(0.045f);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            const double grow = i * 2.0;
            p.drawRoundedRect(capsule.adjusted(-grow, -grow + 6, grow, grow + 6), r + grow, r + grow);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_prominent ? QColor(Qt::white) : Kit::white(0.2));
    p.drawRoundedRect(capsule, r, r);
    if (!m_prominent) {
        p.setPen(QPen(Kit::white(0.35), 1));
        p.setBrush(Qt::NoBrush);
        // The rim is inset half a pixel so the 1-pixel pen lands on whole pixels.
        p.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
    }
    const QColor ink = m_prominent ? Brand::blue() : QColor(Qt::white);
    const double swap = m_swap.value(1.0);
    if (swap < 1.0 && !m_oldLabel.isEmpty()) {
        // The old face fades out as the new one fades in. Both are multiplied by the press
        // opacity.
        p.setOpacity(press.opacity * (1 - swap));
        paintFace(p, capsule, m_oldLabel, m_oldSymbol, ink);
    }
    p.setOpacity(press.opacity * swap);
    paintFace(p, capsule, m_label, m_symbol, ink);
    if (hasFocus()) {
        // The focus ring ignores the press and swap opacity, so it always shows at full strength,
        // 3 pixels outside the capsule.
        p.setOpacity(1);
        p.setPen(QPen(m_prominent ? Theme::accent(Accent::Focus) : QColor(Qt::white), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(capsule.adjusted(-3, -3, 3, 3), r + 3, r + 3);
    }
}

// --- StepRow ---

StepRow::StepRow(const QString& title, ScanStep step, const QString& detail, QWidget* parent)
    : QWidget(parent), m_title(title), m_step(step), m_detail(detail)
{
    // The row is display only, so mouse events pass through to whatever lies behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Its height is the one for its width (two lines when stacked): a fixed
    // height would hold it to one line and cut the detail off.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(title);
    // Both the bounce and the roll repaint the row while they move.
    m_bounce.setOnStep([this] { update(); });
    m_roll.setOnStep([this] { update(); });
}

QString StepRow::symbolFor(ScanStep step)
{
    switch (step) {
    case ScanStep::Waiting:
        return QStringLiteral("circle");
    case ScanStep::Running:
        return QStringLiteral("rays");
    case ScanStep::Done:
        // Done falls through to the checkmark below. So does any value not listed.
        break;
    }
    return QStringLiteral("checkmark.circle.fill");
}

double StepRow::bounceScale(double t)
{
    // Up to 1.25 and back, once.
    return 1.0 + 0.25 * std::sin(std::numbers::pi * std::clamp(t, 0.0, 1.0));
}

void StepRow::set(ScanStep step, const QString& detail)
{
    // The detail shown before the change is captured so it can roll out. A waiting row counts as
    // showing nothing.
    const bool wasDone = m_step == ScanStep::Done;
    const QString before = shownDetail();
    m_step = step;
    m_detail = detail;
    // The icon bounces only when the row enters or leaves Done. Going from Waiting to Running
    // gives no bounce, but going from Done back to Waiting does.
    if (wasDone != (step == ScanStep::Done)) {
        ++m_bounces;
        m_bounce.jump(0.0);
        m_bounce.start(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Movement));
    }
    // Example: going from Waiting to Running with "12 %" changes the shown detail from empty, so
    // it rolls. The empty old detail is simply not drawn.
    if (shownDetail() != before) {
        updateGeometry(); // a longer detail may need the line under the title
        m_oldDetail = before;
        m_roll.jump(0.0);
        m_roll.start(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
    }
    update();
}

void StepRow::setTitleWidth(int width)
{
    m_titleWidth = width;
    // The title width decides where the detail column starts and whether the row stacks, so both
    // size and paint change.
    updateGeometry();
    update();
}

int StepRow::titleWidth() const
{
    if (m_titleWidth >= 0)
        return m_titleWidth;
    // Without a width set from outside, the title cell is icon + 10-pixel gap + the title's
    // advance in the title font.
    return int(std::ceil(kIcon + 10 + QFontMetricsF(systemFont(15, QFont::Medium)).horizontalAdvance(m_title)));
}

namespace {

// Row height when side by side, and the height of each of the two lines when stacked.
constexpr int kLine = 24;
constexpr int kStackedLine = 21;

QFont stepTitleFont() { return systemFont(15, QFont::Medium); }
QFont stepDetailFont() { return systemFont(13, QFont::DemiBold); }

} // namespace

double StepRow::ownDetailRoom() const
{
    const QFontMetricsF metrics(stepDetailFont());
    // The detail always gets at least the width of "000 %", so the column does not move as a
    // percentage gains digits.
    return std::max(metrics.horizontalAdvance(QStringLiteral("000 %")), metrics.horizontalAdvance(shownDetail()));
}

double StepRow::detailRoom() const { return std::max(ownDetailRoom(), m_sharedDetailRoom); }

void StepRow::setSharedDetailRoom(double room)
{
    // An unchanged room does nothing, which avoids extra layout passes.
    if (room == m_sharedDetailRoom)
        return;
    m_sharedDetailRoom = room;
    updateGeometry();
    update();
}

bool StepRow::stackedAt(int width) const
{
    // Example: title 120 and detail room 40 need 120 + 18 + 40 = 178. Any narrower width stacks
    // the row.
    return width < titleWidth() + 18 + detailRoom();
}

QSize StepRow::sizeHint() const
{
    return {int(std::ceil(titleWidth() + 18 + detailRoom())), kLine};
}

QSize StepRow::minimumSizeHint() const
{
    // Only the icon, gap and 40 pixels are required, since stacking lets the row narrow beyond its
    // side-by-side width.
    return {int(kIcon + 10 + 40), kLine};
}

int StepRow::heightForWidth(int width) const
{
    // Stacked rows take two lines of 21, which is 42. Otherwise they take one line of 24.
    return stackedAt(width) ? 2 * kStackedLine : kLine;
}

void StepRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const bool stacked = stackedAt(width());
    // When stacked, each line is 21 high. Side by side, the row's own height is the line.
    const double line = stacked ? kStackedLine : height();
    const QRectF icon(0, (line - kIcon) / 2, kIcon, kIcon);
    const double scale = bounceScale(m_bounce.value(1.0));
    p.save();
    // The bounce scales the icon about its own centre. save and restore keep the transform off the
    // text.
    p.setTransform(Kit::scaledAbout(icon.center(), scale));
    const QColor ink = m_step == ScanStep::Waiting ? Kit::white(0.5) : QColor(Qt::white);
    if (m_step == ScanStep::Running)
        HeroButton::paintRays(p, icon.adjusted(2, 2, -2, -2), ink,
                              HeroButton::litRay(AmbientClock::instance().now()));
    else
        Icons::paint(p, icon.adjusted(1, 1, -1, -1), symbolFor(m_step), ink);
    p.restore();

    // Stacked, the title may use the whole width. Side by side, it stops at its cell but never
    // goes past the widget.
    const double titleRight = stacked ? width() : std::min<double>(titleWidth(), width());
    const QFont titleFont = stepTitleFont();
    const QRectF titleRect(kIcon + 10, 0, std::max(0.0, titleRight - kIcon - 10), line);
    const FitResult fit = fitText(m_title, titleFont, titleRect.width(), 0.8, 1);
    FitLabel::paintFitted(p, titleRect, fit, titleFont, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);

    // The detail rolls up: the old one leaves upwards as the new one arrives.
    // Side by side it has its own column; stacked, the line under the title.
    const QRectF detailRect = stacked ? QRectF(kIcon + 10, line, std::max(0.0, width() - kIcon - 10.0), line)
                                      : QRectF(titleRight + 18, 0, std::max(0.0, width() - titleRight - 18), height());
    const QFont detailFont = stepDetailFont();
    const double roll = m_roll.value(1.0);
    // Empty or fully transparent text is skipped. This covers the empty old detail after leaving
    // Waiting.
    const auto drawDetail = [&](const QString& text, double dy, double alpha) {
        if (text.isEmpty() || alpha <= 0)
            return;
        p.setOpacity(alpha);
        const FitResult f = fitText(text, detailFont, detailRect.width(), 0.85, 1);
        FitLabel::paintFitted(p, detailRect.translated(0, dy), f, detailFont, Kit::white(0.8),
                              Qt::AlignLeft | Qt::AlignVCenter);
    };
    // Example: roll 0.25 draws the old detail 2 pixels up at alpha 0.75, and the new one 6 pixels
    // down at alpha 0.25.
    if (roll < 1.0)
        drawDetail(m_oldDetail, -8 * roll, 1 - roll);
    drawDetail(shownDetail(), 8 * (1 - roll), roll);
}

// --- GlassTile ---

GlassTile::GlassTile(const QString& symbol, double size, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The tile is not focusable and has an empty accessible name, since it only decorates.
    setAccessibleName({}); // decoration only
}

namespace {

// The tile itself: its layered shadow, glass, rim and symbol.
void paintTile(QPainter& p, const QRectF& r, const QString& symbol)
{
    const double s = r.width();
    // Corner and glyph sizes scale with the side. Example: a 100-pixel tile has corners of 28 and
    // a glyph of 40.
    const double corner = GlassTile::cornerFor(s);
    p.save();
    p.setPen(Qt::NoPen);
    // The navy shadow, 6 below, softened by a few widening layers.
    for (int i = 3; i >= 1; --i) {
        QColor shade = Brand::navy();
        shade.setAlphaF(0.05f);
        p.setBrush(shade);
        const double grow = i * 2.5;
        p.drawRoundedRect(r.adjusted(-grow, -grow + 6, grow, grow + 6), corner + grow, corner + grow);
    }
    // The fill runs diagonally from 42% white at top left to 16% at bottom right.
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, Kit::white(0.42));
    fill.setColorAt(1, Kit::white(0.16));
    p.setBrush(fill);
    p.drawRoundedRect(r, corner, corner);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Kit::white(0.55), 1));
    // The rim is inset half a pixel so the 1-pixel line is crisp.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), corner - 0.5, corner - 0.5);
    const double glyph = GlassTile::symbolFor(s);
    Icons::paint(p, QRectF(r.center().x() - glyph / 2, r.center().y() - glyph / 2, glyph, glyph), symbol, Qt::white);
    p.restore();
}

} // namespace

void GlassTile::paint(QPainter& p, const QRectF& r, const QString& symbol)
{
    // Drawn once per size, symbol and pixel ratio with room for the shadow,
    // then copied (turned and scaled as the painter is) on every frame.
    constexpr double kRoom = 16;
    // Only the width is used, so the tile is drawn square even when the rect is not.
    const double s = r.width();
    const qreal dpr = Shadow::deviceRatio(p);
    // The pixel ratio is part of the key, so high-density screens get their own sharper copy.
    const QString key = QStringLiteral("glass-tile|%1|%2|%3").arg(s).arg(symbol).arg(dpr);
    QPixmap tile;
    if (!QPixmapCache::find(key, &tile)) {
        const QSizeF logical(s + 2 * kRoom, s + 2 * kRoom);
        // The image is (side + 32) × ratio pixels and is tagged with the ratio, so painting into
        // it uses logical units.
        QImage image((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            paintTile(painter, QRectF(kRoom, kRoom, s, s), symbol);
        }
        tile = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, tile);
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The pixmap is drawn into the rect grown by the same margin, so the tile lands exactly on r
    // under whatever transform the painter has.
    p.drawPixmap(QRectF(r.left() - kRoom, r.top() - kRoom, s + 2 * kRoom, s + 2 * kRoom), tile, QRectF(tile.rect()));
    p.restore();
}

QSize GlassTile::sizeHint() const
{
    // Twenty pixels beyond the tile leave room for part of its shadow.
    const int side = int(std::ceil(m_size + 20));
    return {side, side};
}

void GlassTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The tile is shifted 3 pixels up from centre, leaving more room below, where the shadow
    // falls.
    paint(p, QRectF((width() - m_size) / 2, (height() - m_size) / 2 - 3, m_size, m_size), m_symbol);
}

// --- TrustCard ---

TrustCard::TrustCard(qint64 waiting, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_waiting(waiting), m_press([this] { update(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The hover lift feeds the shadow opacity read in shadows().
    m_lift = new HoverLift(this, true);
    // A null action connects nothing, so the card still presses but runs no code.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    connect(this, &QAbstractButton::pressed, this, [this] { m_press.setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { m_press.setPressed(false); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(6);
    // The robot ignores the mouse, so presses on it reach the card.
    auto* robot = new RobotView(Pose::Privacidad, 104, 3, this);
    robot->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(robot, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* titleLabel = inertLabel(title(), Font::geist(18, QFont::Bold), Adaptive::Ink, this);
    titleLabel->setWordWrap(true);
    m_body = inertLabel({}, systemFont(13), Adaptive::InkSoft, this);
    m_body->setWordWrap(true);
    m_pill = inertLabel({}, systemFont(12, QFont::DemiBold), Accent::Blue, this);
    m_pill->setContentsMargins(8, 3, 8, 3);
    m_pill->setAutoFillBackground(false);
    // The filter draws a tinted capsule behind the pill's text. The pill's content margins give
    // that capsule its padding.
    new CapsuleBehind(m_pill);
    // Stretches above and below centre the text column vertically beside the robot.
    column->addStretch(1);
    column->addWidget(titleLabel);
    column->addWidget(m_body);
    column->addWidget(m_pill, 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column, 1);
    // Fills the body and the pill before the card is first shown.
    refresh();
}

QString TrustCard::title()
{
    // The last two words kept together: a narrow card never leaves "ti" or
    // "you" alone on a line.
    return Text::pick("Nothing goes without\u00A0you", "Nada se va sin\u00A0ti");
}

QString TrustCard::body(int quarantineDays)
{
    return Text::pick("Everything you clean waits %1 in quarantine, in case something is missed.",
                      "Todo lo que limpias espera %1 en cuarentena, por si algo hace falta.")
        .arg(Prefs::days(quarantineDays));
}

QString TrustCard::pill(qint64 waiting)
{
    // Nothing to report below 1 byte, so the pill text is empty.
    if (waiting < 1)
        return {};
    return Text::pick("%1 waiting", "%1 esperando").arg(Text::bytes(waiting));
}

void TrustCard::setWaiting(qint64 waiting)
{
    m_waiting = waiting;
    refresh();
}

bool TrustCard::pillShown() const
{
    // isHidden reflects the pill's own setting, even while the card itself is not shown.
    return !m_pill->isHidden();
}

void TrustCard::refresh()
{
    // The quarantine days are read from settings on every refresh, not kept in the card.
    m_body->setText(body(Settings::standard().quarantineDays()));
    m_pill->setText(pill(m_waiting));
    // The pill is hidden below 1 byte, matching the empty text pill() returns.
    m_pill->setVisible(m_waiting >= 1);
    setAccessibleName(title());
    // Screen readers hear the body, followed by the pill text only when the pill is shown.
    setAccessibleDescription(m_body->text() + (m_waiting >= 1 ? QStringLiteral(" ") + m_pill->text() : QString()));
}

int TrustCard::heightForWidth(int width) const
{
    // The layout's wrapped labels decide the height, so a narrow card grows taller.
    return layout()->heightForWidth(width);
}

QSize TrustCard::sizeHint() const
{
    return layout()->sizeHint();
}

void TrustCard::changeEvent(QEvent* event)
{
    // The days are read again whenever the card may be drawn anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        refresh();
    QAbstractButton::changeEvent(event);
}

QList<ShadowCaster::Cast> TrustCard::shadows() const
{
    QColor c = Brand::navy();
    // Alpha runs from 0.06 at rest, rising by 0.06 times the lift's shadow opacity.
    c.setAlphaF(float(0.06 + 0.06 * m_lift->look().shadowOpacity));
    return {{QRectF(rect()), kRadius, c, 14, QPointF(0, 8)}};
}

void TrustCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset half a pixel so the 1-pixel hairline lands on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The press look dims the whole card, including its hairline and focus ring.
    p.setOpacity(m_press.look().opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::color(Adaptive::Card));
    p.drawRoundedRect(r, kRadius, kRadius);
    // A diagonal cyan-to-blue wash over the card colour tints it the same way in either scheme.
    QLinearGradient wash(r.topLeft(), r.bottomRight());
    QColor cyan = Brand::cyan();
    cyan.setAlphaF(0.16f);
    QColor blue = Brand::blue();
    blue.setAlphaF(0.10f);
    wash.setColorAt(0, cyan);
    wash.setColorAt(1, blue);
    p.setBrush(wash);
    p.drawRoundedRect(r, kRadius, kRadius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    p.drawRoundedRect(r, kRadius, kRadius);
    if (hasFocus()) {
        p.setPen(QPen(Theme::accent(Accent::Focus), 2));
        // The focus ring sits inside the hairline, its radius shrunk by the same 1.5 pixels to
        // stay concentric.
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5, kRadius - 1.5);
    }
}

// --- LatestCleanups ---

LatestCleanups::LatestCleanups(const QList<ActivityLog::Day>& days, QDate today, std::function<void()> action,
                               QWidget* parent)
    : DashCard({QStringLiteral("clock.arrow.circlepath"), Brand::blue(), Module(Module::Activity),
                Text::pick("Latest cleanups", "Últimas limpiezas"), std::nullopt},
               std::move(action), parent)
{
    const QList<ActivityLog::Day> rows = newest(days);
    // rows() reports how many days are shown: 0 to 3.
    m_rows = int(rows.size());
    // With no days, a single explanation line stands in for the row of entries.
    if (rows.isEmpty()) {
        auto* empty = inertLabel(emptyText(), systemFont(13), Adaptive::InkSoft, this);
        empty->setWordWrap(true);
        content()->addWidget(empty);
        return;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // Every entry after the first is preceded by a 1 × 34 hairline with 18 pixels on each
        // side.
        if (i > 0) {
            line->addSpacing(18);
            auto* divider = new Painted(QSize(1, 34), [](QPainter& p, const QRectF& r) {
                p.fillRect(r, Theme::color(Adaptive::Hairline));
            });
            divider->setFixedSize(1, 34);
            line->addWidget(divider);
            line->addSpacing(18);
        }
        auto* check = new Painted(QSize(20, 20), [](QPainter& p, const QRectF& r) {
            Icons::paint(p, r.adjusted(1, 1, -1, -1), QStringLiteral("checkmark.circle.fill"), Brand::success());
        });
        check->setFixedSize(20, 20);
        line->addWidget(check);
        line->addSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Each entry stacks the spoken date in soft ink over the freed amount in a larger font.
        texts->addWidget(inertLabel(ActivityLog::spoken(rows[i], today), systemFont(12),
                                    Adaptive::InkSoft, this));
        texts->addWidget(inertLabel(freed(rows[i].bytes), systemFont(14, QFont::Medium), Adaptive::Ink,
                                    this));
        line->addLayout(texts);
    }
    // The trailing stretch keeps the entries packed to the left.
    line->addStretch(1);
    content()->addLayout(line);
}

QList<ActivityLog::Day> LatestCleanups::newest(QList<ActivityLog::Day> days)
{
    // Newest day first. stable_sort keeps days with the same date in their given order.
    std::stable_sort(days.begin(), days.end(),
                     [](const ActivityLog::Day& a, const ActivityLog::Day& b) { return a.day > b.day; });
    // mid returns every day when there are fewer than three, and an empty list when there are
    // none.
    return days.mid(0, 3);
}

QString LatestCleanups::freed(qint64 bytes)
{
    // Amounts below 1 byte read as "0 KB" instead of being passed to the byte formatter.
    return Text::pick("Freed %1", "Liberaste %1").arg(bytes < 1 ? QStringLiteral("0 KB") : Text::bytes(bytes));
}

QString LatestCleanups::emptyText()
{
    return Text::pick("When you free space, you'll see when and how much here.",
                      "Cuando liberes espacio, aquí verás cuándo y cuánto.");
}
