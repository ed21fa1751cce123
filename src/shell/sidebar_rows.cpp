/*
 * Paints the sidebar's three button kinds: module rows with icon, title and a fading badge, the
 * profile row with avatar, first name and a gear, and the disk gauge card. Each is a
 * QAbstractButton that turns Return or Enter into a click and draws its own focus ring while
 * focused and not pressed. Animated values repaint on every step; module rows and the gauge keep a
 * resting picture keyed by everything they draw and paint live only while an animation runs.
 * MotionGate decides durations and whether pops and hover lift happen, and the gauge requests disk
 * readings through sampleDue while shown.
 */
#include "shell/sidebar_rows.h"

#include "design/components/avatar.h"
#include "design/components/pulse.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "design/components/module_icon.h"
#include "shell/panel_figures.h"
#include "design/components/progress_ring.h"
#include "shell/shell_style.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

// Shared radius of the hover tint, the focus ring and the landing glow, so all three line up.
constexpr double kCorner = 12;
constexpr int kPadX = 10;

void paintFocusRing(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ShellStyle::withAlpha(Brand::blue(), 0.7), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel so the 2 px pen falls inside the widget instead of being clipped at its
    // edges.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), kCorner, kCorner);
    painter.restore();
}

void paintHover(QPainter& painter, const QRectF& rect, double amount)
{
    // amount is the hover animation's value: 0 draws nothing, 1 fills with blue at 5% alpha, 0.5
    // at 2.5%.
    if (amount <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(rect, kCorner, kCorner);
    painter.fillPath(path, ShellStyle::withAlpha(Brand::blue(), 0.05 * amount));
}

bool activates(const QKeyEvent* event)
{
    // Only Return and Enter are handled here; Space and every other key fall through to
    // QAbstractButton's own handling.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// ---- Module row ----
//
//  [icon]  Title ............ (badge)
//   pad 10, icon 32 (28 tight), spacing 12, vertical pad 6 (4 tight)

SidebarRow::SidebarRow(Module module, QWidget* parent) : QAbstractButton(parent), m_module(module)
{
    setObjectName(QStringLiteral("row-") + module.rawValue());
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(module.title());
    setText(module.title());
    // All three animations share this one callback, so any running animation repaints the whole
    // row each step.
    const auto repaint = [this] { update(); };
    m_hoverValue.setOnStep(repaint);
    m_badgeValue.setOnStep(repaint);
    m_badgeValue.setClamped(true);
    m_pop.setOnStep(repaint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Tight: a 28 px icon with 4 px above and below gives 36; normal: 32 with 6 and 6 gives 44.
int SidebarRow::heightFor(bool tight) { return tight ? 28 + 2 * 4 : 32 + 2 * 6; }

QSize SidebarRow::sizeHint() const { return {236, heightFor(m_tight)}; }

void SidebarRow::setSelected(bool selected)
{
    // Repeating the current state returns early, so reselecting a row neither pops its icon again
    // nor repaints it.
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? Text::pick("Selected", "Seleccionado") : QString());
    pop();
    update();
}

void SidebarRow::setBadge(std::optional<QString> badge)
{
    // An equal badge, both absent or the same text, changes nothing, so recomputing unchanged
    // badges costs no animation or repaint.
    if (badge == m_badge)
        return;
    // Only a badge appearing or vanishing animates; a new text on a badge that stays simply
    // replaces the old one without motion.
    const bool had = m_badge.has_value();
    m_badge = std::move(badge);
    // The shown text is kept when the badge goes away, so the fade-out still draws the last text.
    if (m_badge)
        m_shownBadge = *m_badge;
    // A badge that is there when the row first shows is simply there.
    if (!isVisible())
        m_badgeValue.jump(m_badge ? 1.0 : 0.0);
    else if (had != m_badge.has_value())
        m_badgeValue.start(m_badge ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
    update();
}

void SidebarRow::setTight(bool tight)
{
    if (tight == m_tight)
        return;
    m_tight = tight;
    // The fixed height stops the layout from stretching the row; updateGeometry tells the layout
    // the hint changed with the variant.
    setFixedHeight(heightFor(tight));
    updateGeometry();
    update();
}

void SidebarRow::land()
{
    // The counter rises on every landing and is handed to the glow as its trigger, so each landing
    // gives a new trigger value.
    ++m_glows;
    pop();
    // The glow is created lazily, parented to the row; being held by QPointer, it is created again
    // if it was ever deleted.
    if (!m_pulse)
        m_pulse = new PulseGlow(this, kCorner);
    m_pulse->setTrigger(m_glows);
}

void SidebarRow::pop()
{
    // The count rises even when reduced motion skips the animation, so pops() counts requests, not
    // played pops.
    ++m_pops;
    if (!MotionGate::instance().reduceMotion())
        m_pop.play();
}

double SidebarRow::iconScale() const
{
    // Hover lift only applies to unselected rows without reduced motion: full hover gives 1.06,
    // and a running pop multiplies its own scale on top.
    const bool lift = !m_selected && !MotionGate::instance().reduceMotion();
    const double hover = lift ? 1.0 + 0.06 * m_hoverValue.value() : 1.0;
    return hover * (m_pop.running() ? m_pop.scale() : 1.0);
}

void SidebarRow::enterEvent(QEnterEvent* event)
{
    // m_hover flips at once for hovered(), while m_hoverValue animates the tint and lift toward 1.
    m_hover = true;
    m_hoverValue.start(1.0, MotionGate::instance().gate(Motion::snappy()));
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event)
{
    m_hover = false;
    m_hoverValue.start(0.0, MotionGate::instance().gate(Motion::snappy()));
    QAbstractButton::leaveEvent(event);
}

void SidebarRow::keyPressEvent(QKeyEvent* event)
{
    if (activates(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// A row repaints whenever the sidebar does (the highlight gliding under it,
// a badge changing elsewhere); standing still, it copies its picture.
void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // While anything animates every frame differs, so the row paints directly instead of filling
    // the cache with one-off pictures.
    if (m_hoverValue.running() || m_badgeValue.running() || m_pop.running()) {
        paintRow(painter);
        return;
    }
    // The key must carry every input paintRow reads; a new state drawn in paintRow but missing
    // here would leave a stale picture on screen.
    const QString key = m_module.title() + u'/' + QString::number(m_hoverValue.value()) + u'/' +
                        QString::number(m_badgeValue.value(m_badge ? 1.0 : 0.0)) + u'/' + m_shownBadge + u'/' +
                        QString::number(iconScale()) + u'/' + QString::number(int(m_selected)) +
                        QString::number(int(m_tight)) + QString::number(int(hasFocus() && !isDown()));
    m_picture.draw(painter, size(), key, [this](QPainter& picture) { paintRow(picture); });
}

void SidebarRow::paintRow(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Selected rows get no hover tint, since the sidebar paints the selection highlight behind
    // them.
    if (!m_selected)
        paintHover(painter, box, m_hoverValue.value());

    const double iconSide = m_tight ? 28 : 32;
    // The icon is centred vertically: a 44 px row with a 32 px icon puts its top at 6.
    const QRectF icon(kPadX, (box.height() - iconSide) / 2, iconSide, iconSide);
    painter.save();
    const double scale = iconScale();
    // Translating to the centre, scaling and translating back makes the icon grow around its
    // middle rather than from its top-left corner.
    painter.translate(icon.center());
    painter.scale(scale, scale);
    painter.translate(-icon.center());
    ModuleIcon::paint(painter, icon, m_module, false);
    painter.restore();

    // Badge first, so the title knows how much room is left.
    double right = box.width() - kPadX;
    const double badge = m_badgeValue.value(m_badge ? 1.0 : 0.0);
    // The capsule is drawn only while its fade value is above zero and a text is kept to show.
    if (badge > 0 && !m_shownBadge.isEmpty()) {
        QFont font = ShellStyle::system(11, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // Seven pixels of padding on each side and three above and below the text; the capsule
        // sits against the right padding.
        const double w = metrics.horizontalAdvance(m_shownBadge) + 14;
        const double h = metrics.height() + 6;
        const QRectF capsule(right - w, (box.height() - h) / 2, w, h);
        painter.save();
        painter.setOpacity(badge);
        // The capsule shrinks as it fades: at a fade value of 0.5 it is drawn at 90% size and half
        // opacity.
        const double s = 0.8 + 0.2 * badge;
        painter.translate(capsule.center());
        painter.scale(s, s);
        painter.translate(-capsule.center());
        QPainterPath path;
        path.addRoundedRect(capsule, h / 2, h / 2);
        painter.fillPath(path, m_selected ? ShellStyle::withAlpha(Brand::blue(), 0.12)
                                          : Theme::color(Adaptive::Hairline));
        painter.setFont(font);
        painter.setPen(m_selected ? Theme::accent(Accent::Blue) : Theme::color(Adaptive::InkSoft));
        painter.drawText(capsule, Qt::AlignCenter, m_shownBadge);
        painter.restore();
        // The title stops 4 px before the capsule's unscaled left edge, so a growing capsule never
        // shifts the title.
        right = capsule.left() - 4;
    }

    const QFont title = ShellStyle::system(14, m_selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(title);
    painter.setPen(Theme::color(Adaptive::Ink));
    // The title begins 12 px after the icon; the width is clamped at zero so a wide badge on a
    // narrow row never gives a negative rectangle.
    const QRectF text(icon.right() + 12, 0, qMax(0.0, right - icon.right() - 12), box.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(title).elidedText(m_module.title(), Qt::ElideRight, int(text.width())));
    // The focus ring hides while the button is pressed.
    if (hasFocus() && !isDown())
        paintFocusRing(painter, box);
}

// ---- Profile row ----
//
//  (avatar)  First name           ⚙
//            Profile & settings

ProfileRow::ProfileRow(QWidget* parent) : QAbstractButton(parent), m_avatar(new Avatar(30, this))
{
    setObjectName(QStringLiteral("row-profile"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Text::pick("Profile & settings (Ctrl+,)", "Perfil y ajustes (Ctrl+,)"));
    m_gear.setOnStep([this] { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A 30 px avatar with 8 px above and below plus 4 gives 50, the same height sizeHint reports.
    setFixedHeight(30 + 2 * 8 + 4);
    // Until a stored profile is given, the row shows the fallback name with the first palette
    // colours.
    setProfile({}, 0);
}

QSize ProfileRow::sizeHint() const { return {236, 50}; }

void ProfileRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ProfileRow::setProfile(const QString& name, int colorIndex)
{
    // The row shows the first name: typing past it repaints nothing here.
    const QString shown = displayName();
    m_name = name;
    const QList<GradientPair>& palette = Prefs::avatarColors();
    // A stored index out of range is clamped to the palette, so -3 picks the first colour and a
    // too-large one the last.
    const GradientPair pair = palette.at(std::clamp<qsizetype>(colorIndex, 0, palette.size() - 1));
    m_avatar->setName(name);
    m_avatar->setColors({Brand::toColor(pair[0]), Brand::toColor(pair[1])});
    setAccessibleName(displayName());
    // Only a change in the shown first name repaints; the avatar child handles its own name and
    // colours.
    if (displayName() != shown)
        update();
}

QString ProfileRow::displayName() const
{
    const QString first = Prefs::firstName(m_name);
    // A name with no first name falls back to the localized "Your profile" text.
    return first.isEmpty() ? Text::pick("Your profile", "Tu perfil") : first;
}

void ProfileRow::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    // The gear turns to 30 degrees on hover and back to 0 on leave; paintEvent applies the angle
    // with rotate.
    m_gear.start(30.0, MotionGate::instance().gate(Motion::snappy()));
    // The hover tint follows the plain m_hover flag rather than an animation, so it needs this
    // explicit repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void ProfileRow::leaveEvent(QEvent* event)
{
    m_hover = false;
    m_gear.start(0.0, MotionGate::instance().gate(Motion::snappy()));
    update();
    QAbstractButton::leaveEvent(event);
}

void ProfileRow::keyPressEvent(QKeyEvent* event)
{
    if (activates(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ProfileRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (!m_selected)
        paintHover(painter, box, m_hover ? 1.0 : 0.0);
    const double margin = Avatar::margin(30);
    // The avatar child is repositioned on every paint: its own margin is subtracted so the 30 px
    // circle sits at the left padding and is centred, then moved down by its shadow offset.
    m_avatar->move(int(kPadX - margin), int((box.height() - 30) / 2 - margin + Avatar::metrics(30).shadowOffset));

    // Text starts 11 px after the avatar and, below, stops 4 px before the gear, clamped at zero
    // on narrow rows.
    const double textLeft = kPadX + 30 + 11;
    const double gearSide = 15;
    const QRectF gear(box.width() - kPadX - gearSide, (box.height() - gearSide) / 2, gearSide, gearSide);
    const double textWidth = qMax(0.0, gear.left() - 4 - textLeft);
    const QFont nameFont = ShellStyle::system(13.5, m_selected ? QFont::DemiBold : QFont::Medium);
    const QFont subFont = ShellStyle::system(11);
    const double nameH = QFontMetricsF(nameFont).height();
    const double subH = QFontMetricsF(subFont).height();
    // Name and subtitle, with a 1 px gap, are centred together as one block.
    const double top = (box.height() - nameH - 1 - subH) / 2;
    painter.setFont(nameFont);
    painter.setPen(Theme::color(Adaptive::Ink));
    // Plain drawText: a name with markup or "&" shows as typed, elided.
    painter.drawText(QRectF(textLeft, top, textWidth, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(displayName(), Qt::ElideRight, int(textWidth)));
    painter.setFont(subFont);
    painter.setPen(Theme::color(Adaptive::InkSoft));
    painter.drawText(QRectF(textLeft, top + nameH + 1, textWidth, subH), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(subFont)
                         .elidedText(Text::pick("Profile & settings", "Perfil y ajustes"), Qt::ElideRight,
                                     int(textWidth)));

    painter.save();
    painter.translate(gear.center());
    painter.rotate(m_gear.value());
    painter.translate(-gear.center());
    Icons::paint(painter, gear, QStringLiteral("gearshape.fill"),
                 m_selected ? Theme::accent(Accent::Blue) : Theme::color(Adaptive::InkSoft));
    painter.restore();
    if (hasFocus() && !isDown())
        paintFocusRing(painter, box);
}

// ---- Disk gauge ----
//
//  ╭──────────────────────────────╮
//  │ (ring)  38 GB free         › │
//  │         of 500 GB            │
//  ╰──────────────────────────────╯

DiskMini::DiskMini(QWidget* parent) : QAbstractButton(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("diskMini"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Text::pick("See your disk's map", "Ver el mapa de tu disco"));
    // While running, the timer emits sampleDue every 20 seconds.
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &DiskMini::sampleDue);
    m_hover.setOnStep([this] { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A 38 px ring with 12 px above and below gives 62, the height sizeHint reports.
    setFixedHeight(38 + 2 * 12);
}

QSize DiskMini::sizeHint() const { return {220, 62}; }

void DiskMini::setSpace(const Volume::Space& space)
{
    // Negative readings are stored as zero.
    m_total = qMax<qint64>(0, space.total);
    m_free = qMax<qint64>(0, space.free);
    setAccessibleName(freeText() + QLatin1Char(' ') + totalText());
    update();
}

double DiskMini::usedFraction() const { return PanelFigures::usedFraction(m_total, m_free); }

bool DiskMini::sampling() const { return m_timer->isActive(); }

QString DiskMini::freeText() const
{
    // Free space is capped at the total in the text, so a reading with free above total shows free
    // equal to total.
    return Text::pick("%1 free", "%1 libres").arg(Text::bytes(qMin(m_free, m_total)));
}

QString DiskMini::totalText() const { return Text::pick("of %1", "de %1").arg(Text::bytes(m_total)); }

void DiskMini::showEvent(QShowEvent* event)
{
    // Requests a reading at once on show instead of waiting one interval; hideEvent stops the
    // timer, so no readings are requested while hidden.
    emit sampleDue();
    m_timer->start();
    QAbstractButton::showEvent(event);
}

void DiskMini::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QAbstractButton::hideEvent(event);
}

void DiskMini::enterEvent(QEnterEvent* event)
{
    m_hover.start(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
    QAbstractButton::enterEvent(event);
}

void DiskMini::leaveEvent(QEvent* event)
{
    m_hover.start(0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
    QAbstractButton::leaveEvent(event);
}

void DiskMini::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only the hover fade paints live; pressed and focus changes are in the cache key instead.
    if (m_hover.running()) {
        paintGauge(painter);
        return;
    }
    const QString key = freeText() + u'/' + totalText() + u'/' + QString::number(usedFraction()) + u'/' +
                        QString::number(m_hover.value()) + QString::number(int(isDown())) +
                        QString::number(int(hasFocus()));
    m_picture.draw(painter, size(), key, [this](QPainter& picture) { paintGauge(picture); });
}

void DiskMini::paintGauge(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px hairline on pixel centres so it renders crisp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double lift = m_hover.value();
    // The shadow sits 4 px below the card, its alpha scaled by hover: 10% navy at full hover,
    // nothing at rest.
    if (lift > 0)
        Shadow::paintRoundedRect(painter, box.translated(0, 4), 16,
                                 ShellStyle::withAlpha(Brand::navy(), 0.10 * lift), 10);
    QPainterPath card;
    card.addRoundedRect(box, 16, 16);
    // This opacity is never reset, so when pressed the ring, texts and chevron are dimmed to 85%
    // as well.
    painter.setOpacity(isDown() ? 0.85 : 1.0);
    painter.fillPath(card, Theme::color(Adaptive::Card));
    painter.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    painter.drawPath(card);

    const QRectF ring(12, (box.height() - 38) / 2, 38, 38);
    ProgressRing::paint(painter, ring, usedFraction(), 6, {Brand::blue(), Brand::cyan(), Brand::blue()}, ShellStyle::withAlpha(Brand::blue(), 0.12));

    const double left = ring.right() + 12;
    const double chevronSide = 11;
    // Text width leaves the 12 px right padding, the 11 px chevron and an 8 px gap; it is clamped
    // at zero.
    const double width = qMax(0.0, box.width() - left - 12 - chevronSide - 8);
    const QFont strong = ShellStyle::system(13, QFont::DemiBold);
    const QFont small = ShellStyle::system(11);
    const double h1 = QFontMetricsF(strong).height();
    const double h2 = QFontMetricsF(small).height();
    const double top = (box.height() - h1 - 2 - h2) / 2;
    painter.setFont(strong);
    painter.setPen(Theme::color(Adaptive::Ink));
    painter.drawText(QRectF(left, top, width, h1), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(strong).elidedText(freeText(), Qt::ElideRight, int(width)));
    painter.setFont(small);
    painter.setPen(Theme::color(Adaptive::InkSoft));
    painter.drawText(QRectF(left, top + h1 + 2, width, h2), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(small).elidedText(totalText(), Qt::ElideRight, int(width)));
    Icons::paint(painter,
                 QRectF(box.width() - 12 - chevronSide, (box.height() - chevronSide) / 2, chevronSide, chevronSide),
                 QStringLiteral("chevron.right"), Theme::color(Adaptive::InkSoft));
    // Unlike the rows, the gauge keeps its focus ring while pressed.
    if (hasFocus())
        paintFocusRing(painter, box);
}
