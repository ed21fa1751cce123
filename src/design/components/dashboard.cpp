/*
 * Paints the dashboard's pieces: tinted icon chips, cards that can work as one large button, a
 * gradient share bar, a five-segment score meter, a one-line count, label and size row, and a
 * recommendation tile. Several have a static paint() that takes a painter, a rect and a value, so
 * the same drawing also works without a widget; their paintEvent passes in the widget's own state.
 * Animated values call update() on each step, and the lift steps also tell ShadowCaster that the
 * shadow changed so shadows() is asked again. Hover is read from HoverEnter and HoverLeave in
 * event().
 */
#include "design/components/dashboard.h"

#include "design/components/accessible_buttons.h"
#include "design/components/chips.h"
#include "design/components/decoration.h"
#include "design/components/fit_label.h"
#include "design/components/kit_helpers.h"
#include "design/components/module_icon.h"
#include "design/components/painted.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <cmath>

namespace {

// Replaces the alpha rather than scaling it, clamped to 0..1.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

void capsule(QPainter& p, const QRectF& r, const QBrush& brush)
{
    QPainterPath path;
    // A radius of half the height turns both ends into full half-circles.
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, brush);
}

// The empty part of a meter or bar: a faint tint inside an edge that reads on
// the card in either scheme, so what is filled and what is empty differ in
// shape, not only in hue.
void emptyCapsule(QPainter& p, const QRectF& r)
{
    const QColor edge = Theme::color(Adaptive::MeterTrack);
    QColor inside = edge;
    inside.setAlphaF(0.18f);
    capsule(p, r, inside);
    // Inset by half the 1.5 pen so the stroke stays inside r.
    const QRectF line = r.adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(edge, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
}

// Scales about the rect's centre, so a scale of 1.05 grows the rect by the same amount on every
// side.
QTransform aboutCentre(const QRectF& r, double scale)
{
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    t.scale(scale, scale);
    t.translate(-r.center().x(), -r.center().y());
    return t;
}

} // namespace

// ---- IconChip

IconChip::IconChip(const QString& symbol, const QColor& tint, double size, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_tint(tint), m_size(size)
{
    // Rounded up so a fractional size is never cut off; clicks pass through to whatever lies
    // beneath.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconChip::paint(QPainter& p, const QRectF& rect, const QString& symbol, const QColor& tint)
{
    // The corner radius and the symbol's side come from the chip's width.
    const Metrics m = metricsFor(rect.width());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, m.corner, m.corner);
    // The ground is the tint at 13%; the symbol is centred on it in the full tint.
    p.fillPath(path, alpha(tint, 0.13));
    Icons::paint(p, QRectF(rect.center() - QPointF(m.symbol / 2, m.symbol / 2), QSizeF(m.symbol, m.symbol)), symbol,
                 tint);
    p.restore();
}

QSize IconChip::sizeHint() const
{
    return {int(std::ceil(m_size)), int(std::ceil(m_size))};
}

void IconChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, m_size, m_size), m_symbol, m_tint);
}

// ---- DashCard

DashCard::DashCard(const Header& header, std::function<void()> action, QWidget* parent)
    : Card(18, parent), m_action(std::move(action))
{
    body()->setSpacing(14);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    // A module's own icon when a module is given, otherwise a chip of the header's symbol and
    // tint.
    if (header.module)
        m_icon = new ModuleIcon(*header.module, 42);
    else
        m_icon = new IconChip(header.symbol, header.tint, 42);
    Decoration::hideFromAccessibility(m_icon);
    head->addWidget(m_icon);
    m_title = plainLabel(header.title, systemFont(15, QFont::DemiBold), Adaptive::Ink);
    head->addWidget(m_title);
    if (header.info) {
        m_info = new Painted(QSize(14, 14), [](QPainter& p, const QRectF& r) {
            Icons::paint(p, r, QStringLiteral("info.circle"), Theme::color(Adaptive::InkSoft));
        });
        m_info->setAttribute(Qt::WA_TransparentForMouseEvents, false); // it shows a tooltip
        m_info->setFixedSize(14, 14);
        m_info->setAccessibleName(*header.info);
        Kit::setWrappingToolTip(m_info, *header.info);
        head->addWidget(m_info);
    }
    head->addStretch(1);
    // Only a card with an action becomes focusable, hoverable and pressable; without one it stays
    // a plain card.
    if (m_action) {
        m_chevron = new Painted(QSize(11, 11), [](QPainter& p, const QRectF& r) {
            Icons::paint(p, r, QStringLiteral("chevron.right"), Theme::color(Adaptive::InkSoft));
        });
        m_chevron->setFixedSize(11, 11);
        Decoration::hideFromAccessibility(m_chevron);
        head->addWidget(m_chevron);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // Before the name: naming a widget makes (and keeps) its interface.
        AccessibleButtons::actAsButton(this, [this] {
            const auto action = m_action; // the action may rebuild the screen
            action();
        });
        setAccessibleName(header.title);
        // A veil of the ground colour over the children: the press dims the
        // whole card to 0.8 without an effect on its children.
        m_dim = new Painted(QSize(), [this](QPainter& p, const QRectF& r) {
            // The veil is 0.2 times the press value in alpha, so a full press covers the card with
            // 20% of the ground colour.
            const double d = m_pressed.value();
            if (d <= 0.001)
                return;
            QPainterPath path;
            path.addRoundedRect(r, kRadius, kRadius);
            p.fillPath(path, alpha(Theme::color(Adaptive::Ground), 0.2 * d));
        });
        // Raised over the children already there; it starts at an empty size, and resizeEvent
        // gives it the card's rect.
        m_dim->setParent(this);
        m_dim->raise();
    }
    body()->addLayout(head);
    m_content = new QVBoxLayout;
    m_content->setSpacing(0);
    body()->addLayout(m_content, 1);
    m_lift.setClamped(true);
    m_lift.setOnStep([this] {
        update();
        ShadowCaster::shadowChanged(this);
    });
    m_pressed.setClamped(true);
    m_pressed.setOnStep([this] {
        if (m_dim)
            m_dim->update();
    });
}

void DashCard::setHovered(bool hovered)
{
    // Cards without an action ignore hover, and a repeat of the same state starts no animation.
    if (!m_action || hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_lift.start(hovered ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

QList<ShadowCaster::Cast> DashCard::shadows() const
{
    QList<Cast> casts = Card::shadows();
    // The extra shadow is added only while the lift gives it some opacity.
    const double lifted = HoverLift::lookFor(m_lift.value(), bool(m_action), false).shadowOpacity;
    if (lifted > 0)
        casts.append({QRectF(rect()), kRadius, alpha(Brand::navy(), lifted), 18, QPointF(0, 10)});
    return casts;
}

bool DashCard::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter)
        setHovered(true);
    else if (event->type() == QEvent::HoverLeave)
        setHovered(false);
    return Card::event(event);
}

void DashCard::press(bool down)
{
    // Only animates m_pressed; the veil repaints on each of its steps.
    m_pressed.start(down ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

void DashCard::mousePressEvent(QMouseEvent* event)
{
    if (m_action && event->button() == Qt::LeftButton) {
        press(true);
        event->accept();
        return;
    }
    Card::mousePressEvent(event);
}

void DashCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_action && event->button() == Qt::LeftButton) {
        press(false);
        // The action runs only if the release lands inside the card, so dragging off before
        // letting go does nothing.
        if (rect().contains(event->position().toPoint())) {
            const auto action = m_action; // the action may rebuild the screen
            action();
        }
        return;
    }
    Card::mouseReleaseEvent(event);
}

void DashCard::keyPressEvent(QKeyEvent* event)
{
    // Space, Return and Enter run the action as soon as they are pressed.
    if (m_action && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const auto action = m_action;
        action();
        return;
    }
    Card::keyPressEvent(event);
}

void DashCard::paintEvent(QPaintEvent* event)
{
    Card::paintEvent(event);
    if (m_action && hasFocus()) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::accent(Accent::Focus), 2));
        // Inset by 1 with its radius cut by 1, so the ring follows the card's corner.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
}

void DashCard::resizeEvent(QResizeEvent* event)
{
    Card::resizeEvent(event);
    if (m_dim)
        m_dim->setGeometry(rect());
}

// ---- ShareBar

ShareBar::ShareBar(double fraction, QWidget* parent) : QWidget(parent), m_fraction(fraction)
{
    setFixedHeight(int(kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fraction.setOnStep([this] { update(); });
}

double ShareBar::fillWidth(double available, double fraction)
{
    // NaN gives a stub kHeight long, no longer than the room. Otherwise the fraction is clamped to
    // 0..1, raised to at least kHeight and kept within the room: with 200 of room, 0.5 gives 100.
    if (std::isnan(fraction))
        return std::min(kHeight, available);
    return std::min(available, std::max(kHeight, available * std::clamp(fraction, 0.0, 1.0)));
}

void ShareBar::paint(QPainter& p, const QRectF& rect, double fraction)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A bar kHeight tall, centred vertically in rect.
    const QRectF r(rect.left(), rect.center().y() - kHeight / 2, rect.width(), kHeight);
    emptyCapsule(p, r);
    const QRectF fill(r.left(), r.top(), fillWidth(r.width(), fraction), r.height());
    // The gradient spans only the filled part, so it runs from blue to cyan at any fraction.
    QLinearGradient g(fill.topLeft(), fill.topRight());
    g.setColorAt(0, Brand::blue());
    g.setColorAt(1, Brand::cyan());
    capsule(p, fill, g);
    p.restore();
}

void ShareBar::setFraction(double fraction, Anim anim)
{
    // NaN becomes 0, which fillWidth also draws as the stub.
    if (std::isnan(fraction))
        fraction = 0; // draws the stub, and animates from a number
    m_fraction.moveTo(fraction, MotionGate::instance().gate(Motion::draw()), anim);
}

void ShareBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_fraction.value());
}

// ---- ScoreMeter

ScoreMeter::ScoreMeter(int score, QWidget* parent) : QWidget(parent), m_score(std::clamp(score, 0, 100))
{
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_score.setOnStep([this] { update(); });
}

int ScoreMeter::litFor(int score)
{
    const int v = std::clamp(score, 0, 100);
    // Each segment is 20 points, rounded: 50 lights 3, 49 lights 2, 100 lights all 5.
    return int(std::lround(v / 20.0));
}

QColor ScoreMeter::colourFor(int score)
{
    const int v = std::clamp(score, 0, 100);
    // 85 and above shows success, 60 to 84 blue, below 60 the warning colour.
    if (v >= 85)
        return Brand::success();
    if (v >= 60)
        return Brand::blue();
    return Brand::warning();
}

void ScoreMeter::paint(QPainter& p, const QRectF& rect, int score)
{
    constexpr double kGap = 5;
    const int lit = litFor(score);
    const QColor on = colourFor(score);
    // Five segments share the width less four gaps: 120 wide gives (120 - 20) / 5 = 20 each.
    const double w = (rect.width() - 4 * kGap) / 5;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        const QRectF r(rect.left() + i * (w + kGap), rect.center().y() - 4, w, 8);
        if (i < lit)
            capsule(p, r, on);
        else
            emptyCapsule(p, r);
    }
    p.restore();
}

void ScoreMeter::setScore(int score, Anim anim)
{
    m_score.moveTo(std::clamp(score, 0, 100), MotionGate::instance().gate(Motion::soft()), anim);
}

void ScoreMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The animated value is rounded to a whole score before it is painted.
    paint(p, QRectF(rect()), int(std::lround(m_score.value())));
}

// ---- FoundLine

namespace {

struct LineFonts {
    QFont symbol;
    QFont count;
    QFont label;
    QFont bytes;
};

LineFonts lineFonts(bool secondary)
{
    // A secondary line uses smaller and lighter fonts throughout.
    const double s = secondary ? 12.5 : 13.5;
    return {systemFont(secondary ? 12 : 13, QFont::Medium), systemFont(s, secondary ? QFont::DemiBold : QFont::Bold),
            systemFont(s), systemFont(secondary ? 12 : 12.5)};
}

} // namespace

FoundLine::FoundLine(const QString& symbol, const QString& count, const QString& label, qint64 bytes, bool secondary,
                     QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_count(count), m_label(label), m_bytes(bytes), m_secondary(secondary)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Read aloud as the count, the label and then the size.
    setAccessibleName(count + u' ' + label + QStringLiteral(", ") + bytesText(bytes));
}

QString FoundLine::bytesText(qint64 bytes)
{
    return BytesTicker::text(double(bytes));
}

QSize FoundLine::sizeHint() const
{
    const LineFonts f = lineFonts(m_secondary);
    // An 18 symbol column, a 10 gap, the count, a 10 gap, the label, a 6 gap and the size.
    const double w = 18 + 10 + BytesTicker::textWidth(m_count, f.count) + 10 +
                     QFontMetricsF(f.label).horizontalAdvance(m_label) + 6 +
                     BytesTicker::textWidth(bytesText(m_bytes), f.bytes);
    return {int(std::ceil(w)), int(std::ceil(QFontMetricsF(f.count).height())) + 2};
}

//  [sym] 12  label text ........  1,2 GB
void FoundLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const LineFonts f = lineFonts(m_secondary);
    const QColor soft = Theme::color(Adaptive::InkSoft);
    // A secondary line draws its count and label in the soft ink too.
    const QColor main = m_secondary ? soft : Theme::color(Adaptive::Ink);
    const QRectF r(rect());
    const double side = m_secondary ? 13 : 14;
    // The symbol is centred in the 18 column, at 13 or 14 square.
    Icons::paint(p, QRectF(r.left() + (18 - side) / 2, r.center().y() - side / 2, side, side), m_symbol, soft);
    double x = r.left() + 18 + 10;
    const double countWidth = BytesTicker::textWidth(m_count, f.count);
    BytesTicker::paintText(p, QRectF(x, r.top(), countWidth, r.height()), m_count, f.count, main,
                           Qt::AlignLeft | Qt::AlignVCenter);
    x += countWidth + 10;
    const QString size = bytesText(m_bytes);
    const double sizeWidth = BytesTicker::textWidth(size, f.bytes);
    BytesTicker::paintText(p, QRectF(r.right() - sizeWidth, r.top(), sizeWidth, r.height()), size, f.bytes, soft,
                           Qt::AlignRight | Qt::AlignVCenter);
    // The label gets what lies between the count and the size less a 6 gap, never below zero, and
    // is cut at its end.
    const double labelWidth = std::max(0.0, r.right() - sizeWidth - 6 - x);
    p.setFont(f.label);
    p.setPen(main);
    p.drawText(QRectF(x, r.top(), labelWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(f.label).elidedText(m_label, Qt::ElideRight, labelWidth));
}

// ---- RecommendTile

namespace {

constexpr double kTilePadding = 14;
constexpr double kTileIcon = 40;

QFont tileTitleFont()
{
    return systemFont(13);
}

QFont tileBytesFont()
{
    return Font::geist(19, QFont::Bold);
}

// A tile title's block: its first line, and a line's spacing for a second.
double titleHeight(const FitResult& fit)
{
    const QFontMetricsF metrics(tileTitleFont());
    // One line's height plus one line spacing for each further line: two lines give height plus
    // lineSpacing.
    return metrics.height() + metrics.lineSpacing() * double(std::max<qsizetype>(0, fit.lines.size() - 1));
}

} // namespace

RecommendTile::RecommendTile(Module module, const QString& title, qint64 bytes, bool low, std::function<void()> action,
                             QWidget* parent)
    : QAbstractButton(parent), m_module(module), m_title(title), m_bytes(bytes), m_low(low),
      m_press([this] { update(); })
{
    setAttribute(Qt::WA_Hover);
    m_lift.setClamped(true);
    m_lift.setOnStep([this] {
        update();
        ShadowCaster::shadowChanged(this);
    });
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(title + QStringLiteral(", ") + FoundLine::bytesText(bytes));
    connect(this, &QAbstractButton::pressed, this, [this] { m_press.setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { m_press.setPressed(false); });
    // The action moves into the lambda; an empty one does nothing on click.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void RecommendTile::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_lift.start(hovered ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

HoverLift::Look RecommendTile::hoverLook() const
{
    // The look takes the reduce-motion setting into account, along with the lift.
    return HoverLift::lookFor(m_lift.value(), true, MotionGate::instance().reduceMotion());
}

QList<ShadowCaster::Cast> RecommendTile::shadows() const
{
    const HoverLift::Look look = hoverLook();
    if (look.shadowOpacity <= 0)
        return {};
    // The shadow follows the tile at its current hover scale.
    const QRectF r = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    return {{aboutCentre(r, look.scale).mapRect(r), 16, alpha(Brand::navy(), look.shadowOpacity), 18, QPointF(0, 10)}};
}

bool RecommendTile::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter)
        setHovered(true);
    else if (event->type() == QEvent::HoverLeave)
        setHovered(false);
    return QAbstractButton::event(event);
}

FitResult RecommendTile::titleFit(int width) const
{
    // The title's room is the width less the margins, the padding, the icon and a 12 gap, never
    // below zero.
    const double room = width - 2 * kMargin - 2 * kTilePadding - kTileIcon - 12;
    return fitText(m_title, tileTitleFont(), std::max(0.0, room), 0.8, 2);
}

int RecommendTile::heightForWidth(int width) const
{
    const double column = titleHeight(titleFit(width)) + 5 + QFontMetricsF(tileBytesFont()).height() + 5 +
                          Pill::sizeFor(RiskPill::label(m_low), RiskPill::styleFor(m_low)).height();
    // The padding plus the taller of the icon and the text column, plus the margins; the column's
    // 5 gaps match those in paintEvent.
    return int(std::ceil(2 * kTilePadding + std::max(kTileIcon, column) + 2 * kMargin));
}

QSize RecommendTile::sizeHint() const
{
    return {240, heightForWidth(240)};
}

// ( [icon]  Title that may shrink…      )
// (         1,2 GB                      )   a pale blue rounded tile,
// (         [Safe]                      )   hairline inside its edge
void RecommendTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF r = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const HoverLift::Look hover = hoverLook();
    const PressStyle::Look press = m_press.look();
    // Hover and press scales multiply, both about the tile's centre.
    p.setTransform(aboutCentre(r, hover.scale * press.scale));
    p.setOpacity(press.opacity);
    QPainterPath shape;
    shape.addRoundedRect(r, 16, 16);
    // The card colour first, then 4% blue over it for the pale tint.
    p.fillPath(shape, Theme::color(Adaptive::Card));
    p.fillPath(shape, alpha(Brand::blue(), 0.04));
    QPainterPath edge;
    // A hairline inset by half a pixel with a radius 0.5 smaller, so it sits inside the edge.
    edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 15.5);
    p.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);

    const QRectF inner = r.adjusted(kTilePadding, kTilePadding, -kTilePadding, -kTilePadding);
    ModuleIcon::paint(p, QRectF(inner.topLeft(), QSizeF(kTileIcon, kTileIcon)), m_module, true);
    const double x = inner.left() + kTileIcon + 12;
    const double w = std::max(0.0, inner.right() - x);
    const QFont titleFont = tileTitleFont();
    const FitResult fit = titleFit();
    const double titleHeight = ::titleHeight(fit);
    FitLabel::paintFitted(p, QRectF(x, inner.top(), w, titleHeight), fit, titleFont, Theme::color(Adaptive::Ink),
                          Qt::AlignLeft | Qt::AlignVCenter);
    // The size sits 5 below the title, and the pill sits 5 below the size.
    const double bytesTop = inner.top() + titleHeight + 5;
    const double bytesHeight = QFontMetricsF(tileBytesFont()).height();
    BytesTicker::paintText(p, QRectF(x, bytesTop, w, bytesHeight), FoundLine::bytesText(m_bytes), tileBytesFont(),
                           Theme::color(Adaptive::Ink), Qt::AlignLeft | Qt::AlignVCenter);
    const Pill::Style style = RiskPill::styleFor(m_low);
    const QSizeF pill = Pill::sizeFor(RiskPill::label(m_low), style);
    Pill::paint(p, QRectF(QPointF(x, bytesTop + bytesHeight + 5), pill), RiskPill::label(m_low), style);
    if (hasFocus()) {
        p.setPen(QPen(Theme::accent(Accent::Focus), 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 15, 15);
    }
}
