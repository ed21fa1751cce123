#include "shell/tour_overlay.h"

#include "design/components/accessible_buttons.h"
#include "design/components/chips.h"
#include "design/components/kit_helpers.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/resources.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"
#include "model/tour_progress.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>

#include <cmath>

namespace {

// Card metrics in pixels; kEnterScale is the scale a new card grows from and a leaving card
// shrinks to.
constexpr double kPadTop = 16;
constexpr double kPadSide = 18;
constexpr double kHeaderGap = 14;
constexpr double kBodyGap = 10;
constexpr double kRowGap = 16;
constexpr double kDotGap = 5;
constexpr double kDotHeight = 6;
constexpr double kButtonPadX = 18;
constexpr double kButtonPadY = 9;
constexpr double kEnterScale = 0.97;
// The last step's index, compared with m_index to choose the last step's Next text and Escape's
// behaviour.
const int kTourLast = kTourStepCount - 1;

QFont labelFont() { return systemFont(12, QFont::Bold); }
QFont titleFont() { return Font::geist(21, QFont::Bold); }
QFont bodyFont() { return systemFont(14); }
QFont buttonFont(bool next) { return systemFont(13.5, next ? QFont::DemiBold : QFont::Medium); }

// Measures the word-wrapped height at the given width; the 100000 height only keeps the measuring
// rect from limiting the result.
double wrappedHeight(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

QString nextText(bool last) { return last ? Text::pick("Let's go", "Empezar") : Text::pick("Next", "Siguiente"); }
QString skipText() { return Text::pick("Skip", "Omitir"); }

} // namespace

TourOverlay::TourOverlay(Hooks hooks, QWidget* parent) : QWidget(parent), m_hooks(std::move(hooks))
{
    // It holds the window while it shows: a modal dialog named by its step.
    // Before anything names it: naming makes the interface.
    AccessibleButtons::setRole(this, QAccessible::Dialog);
    setObjectName(QStringLiteral("tourOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The scrim covers what is behind; no background is drawn first.
    setAttribute(Qt::WA_NoSystemBackground);
    // The ring only needs repaints while it glides; the card animation is clamped, and its end
    // drops the leaving card.
    m_ringRun.setOnStep([this] { update(); });
    m_cardRun.setClamped(true);
    m_cardRun.setOnStep([this] { update(); });
    m_cardRun.setOnFinished([this] {
        m_leaving = -1;
        update();
    });
    // Sized to the parent once here; later parent resizes are not followed by this constructor.
    if (parent)
        setGeometry(parent->rect());
    // The texts follow the language at the next paint.
    Settings::standard().onChange(this, [this](const QString& key) {
        if (key == Prefs::Key::language) {
            refreshAccessibility();
            update();
        }
    });
}

QColor TourOverlay::accent(bool dark) { return dark ? Brand::cyan() : Brand::blue(); }

QString TourOverlay::stepLabel(int index, int count)
{
    return Text::pick("%1 of %2", "%1 de %2").arg(QString::number(index + 1), QString::number(count));
}

QString TourOverlay::stepName(int index, int count, const QString& title)
{
    return Text::pick("%1 of %2: %3", "%1 de %2: %3").arg(QString::number(index + 1), QString::number(count), title);
}

QString TourOverlay::stepHeard(int index, int count, const TourStep& step)
{
    return Text::pick("%1 of %2: %3. %4", "%1 de %2: %3. %4")
        .arg(QString::number(index + 1), QString::number(count), step.title, step.body);
}

void TourOverlay::setIndex(int index)
{
    const QList<TourStep> steps = TourStep::all();
    // Out-of-range indices are clamped: with 7 steps, setIndex(9) goes to step 6.
    index = std::clamp(index, 0, static_cast<int>(steps.size()) - 1);
    if (index == m_index)
        return;
    // On the first step there is no leaving card, the ring does not glide and the card does not
    // fade in.
    const bool first = m_index < 0;
    // Taken before readRows() replaces the hole, so a glide starts from where the ring is drawn
    // now, even mid-glide.
    const QRectF ringNow = ringRect();
    m_leaving = first ? -1 : m_index;
    // Keeps the old hole so the leaving card is still laid out at its old place while it fades.
    m_leavingHole = m_hole;
    m_index = index;
    if (m_hooks.reveal)
        m_hooks.reveal(steps.at(index).modules);
    readRows();
    // The hole jumps; the ring glides there from where it was drawn.
    if (!first && !ringNow.isEmpty() && m_hole) {
        m_ringFrom = ringNow;
        m_ringRun.jump(0.0);
        m_ringRun.start(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
    } else {
        m_ringRun.jump(1.0);
    }
    if (!first) {
        m_cardRun.jump(0.0);
        m_cardRun.start(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
    }
    // Buttons are rebuilt after readRows() so refreshAccessibility() places them with the new
    // hole.
    makeButtons();
    update();
}

void TourOverlay::refreshRows()
{
    // Before the first setIndex() there is no step to read.
    if (m_index < 0)
        return;
    readRows();
    refreshAccessibility();
    // If the card has just appeared and the overlay itself holds the keyboard, the keyboard moves
    // onto Next.
    focusCard();
    update();
}

void TourOverlay::makeButtons()
{
    // Read before the buttons are replaced, since focus lives on the old ones.
    const Part focused = focusedPart();
    const QList<QPointer<QAbstractButton>> old{m_skipButton, m_nextButton};
    const auto make = [this](const char* name, const std::function<void()>& action) {
        auto* button = new StandInButton(this);
        button->setObjectName(QString::fromLatin1(name));
        // Unlike other stand-ins these take the keyboard: the card has no
        // other control. The card paints their focus ring.
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
        // The lambda holds its own copy of the hook as it is when the button is made.
        connect(button, &QAbstractButton::clicked, this, [action] {
            if (action)
                action();
        });
        return button;
    };
    m_skipButton = make("tourSkip", m_hooks.onSkip);
    m_nextButton = make("tourNext", m_hooks.onNext);
    // Named and placed before focus moves, since isVisibleTo() below depends on the visibility set
    // there.
    refreshAccessibility();
    // Skip goes to Skip if it is shown; otherwise to Next (Skip is hidden on the last step); with
    // no card, the overlay takes the keyboard.
    if (focused == Part::Skip && m_skipButton->isVisibleTo(this))
        m_skipButton->setFocus(Qt::TabFocusReason);
    else if (focused != Part::None && m_nextButton->isVisibleTo(this))
        m_nextButton->setFocus(Qt::TabFocusReason);
    else if (focused != Part::None)
        setFocus(Qt::TabFocusReason);
    // The old buttons go only after focus has moved, so the keyboard does not drop elsewhere when
    // they are deleted.
    for (const QPointer<QAbstractButton>& button : old) {
        if (button) {
            button->hide();
            button->deleteLater();
        }
    }
}

void TourOverlay::focusCard()
{
    if (hasFocus() && isVisible() && m_nextButton && m_nextButton->isVisibleTo(this))
        m_nextButton->setFocus(Qt::TabFocusReason);
}

TourOverlay::Part TourOverlay::focusedPart() const
{
    // Skip is checked first; at most one button holds focus.
    if (m_skipButton && m_skipButton->hasFocus())
        return Part::Skip;
    if (m_nextButton && m_nextButton->hasFocus())
        return Part::Next;
    return Part::None;
}

void TourOverlay::readRows()
{
    m_rows.clear();
    if (m_hooks.rowRect) {
        // Rows are keyed by module position; an empty rect means the row is unknown and is left
        // out.
        for (const Module module : TourStep::all().value(m_index).modules) {
            const QRectF rect = m_hooks.rowRect(module);
            if (!rect.isEmpty())
                m_rows.insert(module.position(), rect);
        }
    }
    const std::optional<QRectF> hole = TourGeometry::hole(TourStep::all().value(m_index).modules, m_rows);
    // The scrim is dropped only when the hole really changes, so rereading unchanged rows keeps
    // the cached scrim.
    if (hole != m_hole) {
        m_hole = hole;
        rebuildScrim();
    }
}

void TourOverlay::rebuildScrim()
{
    m_scrim = {}; // drawn again at the next paint
}

QRectF TourOverlay::ringRect() const
{
    if (!m_hole)
        return {};
    // Outside a glide, or with no starting rect, the ring sits on the hole itself.
    if (!m_ringRun.running() || m_ringFrom.isEmpty())
        return *m_hole;
    const double t = m_ringRun.value();
    const QRectF& a = m_ringFrom;
    const QRectF& b = *m_hole;
    // Linear blend of each edge: from x = 10 to x = 50 at t = 0.25 gives x = 20.
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
            a.height() + (b.height() - a.height()) * t};
}

TourOverlay::CardLayout TourOverlay::layoutCard(const TourStep& step, int index, int count, const QPointF& origin)
{
    CardLayout l;
    const double inner = TourGeometry::kCardWidth - 2 * kPadSide;
    const double left = origin.x() + kPadSide;
    double y = origin.y() + kPadTop;
    // Header: the slot, and beside it the label over the title.
    l.slot = QRectF(left, y, kSlot, kSlot);
    const double textLeft = left + kSlot + kHeaderGap;
    const double textWidth = inner - kSlot - kHeaderGap;
    // The label is one line; the title wraps within the width beside the slot.
    const double labelHeight = QFontMetricsF(labelFont()).height();
    l.label = QRectF(textLeft, y, textWidth, labelHeight);
    const double titleHeight = wrappedHeight(step.title, titleFont(), textWidth);
    l.title = QRectF(textLeft, y + labelHeight + 3, textWidth, titleHeight);
    // The picture rises 30 above its slot, and the slot gives those 30 back.
    const double header = std::max(kSlot - kRise, labelHeight + 3 + titleHeight);
    y += header + kBodyGap;
    const double bodyHeight = wrappedHeight(step.body, bodyFont(), inner);
    l.body = QRectF(left, y, inner, bodyHeight);
    y += bodyHeight + kRowGap;
    // Bottom row: Skip, space, dots, space, Next.
    const bool last = index == count - 1;
    const QFontMetricsF nextMetrics(buttonFont(true));
    const double buttonHeight = nextMetrics.height() + 2 * kButtonPadY;
    // Next is sized to its own text and aligned to the right edge of the inner width.
    const double nextWidth = nextMetrics.horizontalAdvance(nextText(last)) + 2 * kButtonPadX;
    l.next = QRectF(left + inner - nextWidth, y, nextWidth, buttonHeight);
    if (!last) {
        const QFontMetricsF skipMetrics(buttonFont(false));
        l.skip = QRectF(left, y, skipMetrics.horizontalAdvance(skipText()) + 4, buttonHeight);
    }
    // The current dot is 16 wide and each other one 6, with gaps of 5: for 7 steps, 16 + 36 + 30 =
    // 82.
    const double dotsWidth = 16 + (count - 1) * 6 + (count - 1) * kDotGap;
    const double spaceLeft = l.skip.isEmpty() ? left : l.skip.right();
    // Dots are centred in the space between Skip (or the left edge) and Next; the space never goes
    // below 0.
    const double free = std::max(0.0, l.next.left() - spaceLeft - dotsWidth);
    l.dots = QRectF(spaceLeft + free / 2, y + (buttonHeight - kDotHeight) / 2, dotsWidth, kDotHeight);
    // The bottom padding reuses the top padding.
    y += buttonHeight + kPadTop;
    l.card = QRectF(origin.x(), origin.y(), TourGeometry::kCardWidth, y - origin.y());
    return l;
}

std::optional<TourOverlay::CardLayout> TourOverlay::layoutFor(int index) const
{
    // The current step is laid out at the current hole and any other at the leaving hole; without
    // that hole there is no card.
    const std::optional<QRectF> hole = index == m_index ? m_hole : m_leavingHole;
    const QList<TourStep> steps = TourStep::all();
    if (!hole || index < 0 || index >= steps.size())
        return std::nullopt;
    return layoutCard(steps.at(index), index, static_cast<int>(steps.size()),
                      TourGeometry::cardOrigin(*hole, height()));
}

QRectF TourOverlay::cardRect() const
{
    const std::optional<CardLayout> l = layoutFor(m_index);
    return l ? l->card : QRectF();
}

QRectF TourOverlay::skipRect() const
{
    const std::optional<CardLayout> l = layoutFor(m_index);
    return l ? l->skip : QRectF();
}

QRectF TourOverlay::nextRect() const
{
    const std::optional<CardLayout> l = layoutFor(m_index);
    return l ? l->next : QRectF();
}

void TourOverlay::refreshAccessibility()
{
    const QList<TourStep> steps = TourStep::all();
    // Before the first step there is nothing to name.
    if (m_index < 0 || m_index >= steps.size())
        return;
    const TourStep& step = steps.at(m_index);
    const int count = static_cast<int>(steps.size());
    setAccessibleName(stepName(m_index, count, step.title));
    setAccessibleDescription(step.body);
    const std::optional<CardLayout> layout = layoutFor(m_index);
    // Both buttons carry the step's full text as their description, so moving onto either is
    // enough for the step to be heard.
    const QString heard = stepHeard(m_index, count, step);
    const auto place = [&heard](QAbstractButton* button, const QString& name, const QRectF& r) {
        if (!button)
            return;
        button->setAccessibleName(name);
        button->setAccessibleDescription(heard);
        button->setGeometry(r.toAlignedRect());
        button->setVisible(!r.isEmpty());
    };
    place(m_nextButton, nextText(m_index == kTourLast), layout ? layout->next : QRectF());
    place(m_skipButton, skipText(), layout ? layout->skip : QRectF());
}

//  ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
//  ░╭────────╮░░  ╭─────────────────╮░   the scrim (black 0.5, even-odd with
//  ░│ rows   │░░  │ 🤖 3 of 7  Title │░   a rounded hole), the white ring,
//  ░╰────────╯░░  │ body …          │░   and the card 30 to the right
//  ░░░░░░░░░░░░░  │ Skip  ●──  Next │░
//  ░░░░░░░░░░░░░  ╰─────────────────╯░
void TourOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Without a hole only the scrim is drawn: no ring and no card.
    paintScrim(p);
    if (!m_hole)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(ringRect(), TourGeometry::kCorner, TourGeometry::kCorner);

    const bool reduce = MotionGate::instance().reduceMotion();
    const double t = m_cardRun.value(1.0);
    // During a change the leaving card is drawn first, under the new one: at t = 0.5 both have
    // opacity 0.5 and scale 0.985. Reduced motion keeps the scale at 1, leaving a plain
    // cross-fade.
    if (m_leaving >= 0 && t < 1.0)
        paintCard(p, m_leaving, 1.0 - t, reduce ? 1.0 : 1.0 - (1.0 - kEnterScale) * t);
    paintCard(p, m_index, t, reduce ? 1.0 : kEnterScale + (1.0 - kEnterScale) * t);
}

void TourOverlay::paintScrim(QPainter& p)
{
    // The dimmed window with its hole, drawn once at the device size: a
    // frame copies it in one pass instead of filling a path over the window.
    const qreal dpr = Shadow::deviceRatio(p);
    // Rebuilt after rebuildScrim() cleared it or when the painter's pixel ratio differs from the
    // cached one.
    if (m_scrim.isNull() || m_scrim.devicePixelRatio() != dpr) {
        QPainterPath path;
        // Odd-even filling leaves the rounded hole inside the window rect unfilled.
        path.setFillRule(Qt::OddEvenFill);
        path.addRect(QRectF(rect()));
        if (m_hole)
            path.addRoundedRect(*m_hole, TourGeometry::kCorner, TourGeometry::kCorner);
        m_scrim = QPixmap(size() * dpr);
        m_scrim.setDevicePixelRatio(dpr);
        m_scrim.fill(Qt::transparent);
        QPainter scrim(&m_scrim);
        scrim.setRenderHint(QPainter::Antialiasing);
        // Alpha 128 gives the half-black scrim.
        scrim.fillPath(path, QColor(0, 0, 0, 128));
    }
    p.drawPixmap(QPointF(0, 0), m_scrim);
}

QPixmap TourOverlay::cardPicture(int index, const CardLayout& layout, const QRectF& area, const QPointF& fraction,
                                 qreal dpr) const
{
    const bool current = index == m_index;
    // The key holds everything that changes the pixels. Hover, press and focus count only for the
    // current card, so a leaving card is looked up without that state; press × 3 + focus encodes
    // the two three-valued parts as one number; theme and reduced motion are packed into 0 to 3.
    const QString key = QStringLiteral("tour-card|%1|%2|%3|%4|%5|%6|%7|%8x%9")
                            .arg(index)
                            .arg(current ? static_cast<int>(m_hover) : 0)
                            .arg(current ? static_cast<int>(m_pressed) * 3 + static_cast<int>(focusedPart()) : 0)
                            .arg((Theme::isDark() ? 1 : 0) + (MotionGate::instance().reduceMotion() ? 2 : 0))
                            .arg(Text::pick("en", "es"))
                            .arg(dpr)
                            .arg(QString::number(fraction.x(), 'f', 3) + u',' + QString::number(fraction.y(), 'f', 3))
                            .arg(layout.card.width())
                            .arg(layout.card.height());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    // One extra pixel each way leaves room for the fractional offset drawn inside the picture.
    picture = QPixmap((area.size() * dpr).toSize() + QSize(1, 1));
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        // Shifts drawing so the card's own coordinates land on the picture, offset by the
        // sub-pixel fraction.
        p.translate(fraction - area.topLeft());
        drawCard(p, index, layout);
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

// The card is drawn once per step, state, look and language, then copied:
// a still frame is a blit, and the replacing card fades and scales as a picture.
void TourOverlay::paintCard(QPainter& p, int index, double opacity, double scale) const
{
    const std::optional<CardLayout> layout = layoutFor(index);
    if (!layout || opacity <= 0.0)
        return;
    const qreal dpr = Shadow::deviceRatio(p);
    // Room for the shadow under the card and the pose rising above it.
    const QRectF area = layout->card.adjusted(-kPictureRoom, -kPictureRoom, kPictureRoom, kPictureRoom + 12);
    // On whole device pixels, with the rest of the offset drawn inside the picture.
    const QPointF device = area.topLeft() * dpr;
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    // Example: at ratio 2, a left edge of 10.3 gives 20.6 device pixels, drawn at 10 with 0.3
    // inside the picture, so a still card is copied without resampling.
    const QPointF fraction = (device - whole) / dpr;
    const QPixmap picture = cardPicture(index, *layout, area, fraction, dpr);
    p.save();
    p.setOpacity(opacity);
    // Scaling is about the card's centre and smooths the pixmap; at scale 1 no transform is set,
    // so a still frame is a straight copy.
    if (scale != 1.0) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(Kit::scaledAbout(layout->card.center(), scale), true);
    }
    p.drawPixmap(whole / dpr, picture);
    p.restore();
}

void TourOverlay::drawCard(QPainter& p, int index, const CardLayout& l) const
{
    const QList<TourStep> steps = TourStep::all();
    const TourStep& step = steps.at(index);
    const bool dark = Theme::isDark();
    const bool last = index == steps.size() - 1;

    Shadow::paintRoundedRect(p, l.card.translated(0, 12), kCardRadius, QColor(0, 0, 0, 64), 24);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::color(Adaptive::Card));
    p.drawRoundedRect(l.card, kCardRadius, kCardRadius);

    // The pose, fitted to its slot and raised 30 above it; nothing when missing.
    const QRectF raised = l.slot.translated(0, -kRise);
    const QPixmap pose = Resources::pixmap(Poses::rawValue(step.pose), QStringLiteral("Poses"),
                                           raised.size().toSize(), p.device()->devicePixelRatioF());
    if (!pose.isNull()) {
        // The pose keeps its aspect ratio, fitted to the raised slot, centred horizontally and
        // standing on its bottom edge.
        const QSizeF fitted = QSizeF(pose.size() / pose.devicePixelRatio()).scaled(raised.size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRectF(raised.center().x() - fitted.width() / 2, raised.bottom() - fitted.height(),
                            fitted.width(), fitted.height()),
                     pose, QRectF(pose.rect()));
    }

    p.setFont(labelFont());
    p.setPen(accent(dark));
    p.drawText(l.label, Qt::AlignLeft | Qt::AlignTop, stepLabel(index, static_cast<int>(steps.size())));
    p.setFont(titleFont());
    p.setPen(Theme::color(Adaptive::Ink));
    p.drawText(l.title, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, step.title);
    p.setFont(bodyFont());
    p.drawText(l.body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, step.body);

    if (!last) {
        p.setFont(buttonFont(false));
        QColor soft = Theme::color(Adaptive::InkSoft);
        // Press and hover styles apply only to the current card; pressed wins over hover.
        if (index == m_index && m_pressed == Part::Skip)
            soft = Kit::withAlpha(soft, 0.6);
        else if (index == m_index && m_hover == Part::Skip)
            soft = Theme::color(Adaptive::Ink);
        p.setPen(soft);
        p.drawText(l.skip, Qt::AlignLeft | Qt::AlignVCenter, skipText());
        if (index == m_index && focusedPart() == Part::Skip) {
            const QRectF ring = l.skip.adjusted(-8, 4, 6, -4);
            p.setPen(QPen(Theme::accent(Accent::Focus), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        }
    }

    double x = l.dots.left();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < steps.size(); ++i) {
        // Same sizes as in layoutCard(), so the dots fill the width it computed.
        const double w = i == index ? 16 : 6;
        p.setBrush(i == index ? accent(dark) : Theme::color(Adaptive::Hairline));
        p.drawRoundedRect(QRectF(x, l.dots.top(), w, kDotHeight), kDotHeight / 2, kDotHeight / 2);
        x += w + kDotGap;
    }

    p.save();
    // Pressing shrinks Next about its centre unless motion is reduced; the matching restore()
    // keeps the transform off later cards.
    if (index == m_index && m_pressed == Part::Next && !MotionGate::instance().reduceMotion())
        p.setTransform(Kit::scaledAbout(l.next.center(), 0.97), true);
    QLinearGradient fill(l.next.topLeft(), l.next.topRight());
    fill.setColorAt(0, Brand::blue());
    fill.setColorAt(1, Brand::cyan());
    p.setBrush(fill);
    p.drawRoundedRect(l.next, l.next.height() / 2, l.next.height() / 2);
    // Hover lays a 12% white wash over the gradient.
    if (index == m_index && m_hover == Part::Next) {
        p.setBrush(Kit::white(0.12));
        p.drawRoundedRect(l.next, l.next.height() / 2, l.next.height() / 2);
    }
    p.setFont(buttonFont(true));
    p.setPen(Qt::white);
    p.drawText(l.next, Qt::AlignCenter, nextText(last));
    if (index == m_index && focusedPart() == Part::Next) {
        const QRectF ring = l.next.adjusted(-3, -3, 3, 3);
        p.setPen(QPen(Theme::accent(Accent::Focus), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    p.restore();
}

void TourOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scrim pixmap is sized to the widget, and the card's origin depends on height(), so both
    // the scrim and the button geometry are redone.
    rebuildScrim();
    refreshAccessibility();
}

void TourOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Raised above its siblings so that it covers them.
    raise();
    // On the card's Next, where the step is heard; on the overlay until the
    // card shows.
    if (m_nextButton && m_nextButton->isVisibleTo(this))
        m_nextButton->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

TourOverlay::Part TourOverlay::partAt(const QPointF& point) const
{
    const std::optional<CardLayout> l = layoutFor(m_index);
    if (!l)
        return Part::None;
    // Next is tested first; Skip is tested only when the step has one.
    if (l->next.contains(point))
        return Part::Next;
    if (!l->skip.isEmpty() && l->skip.contains(point))
        return Part::Skip;
    return Part::None;
}

void TourOverlay::mousePressEvent(QMouseEvent* event)
{
    // Every click lands here, the hole's too: nothing behind is reached.
    event->accept();
    setFocus(Qt::MouseFocusReason);
    // Only a left press arms a part; other buttons still take focus and are swallowed.
    m_pressed = event->button() == Qt::LeftButton ? partAt(event->position()) : Part::None;
    update();
}

void TourOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const Part pressed = std::exchange(m_pressed, Part::None);
    update();
    // Acts only when released over the part that was pressed, so dragging off cancels.
    if (pressed == Part::None || partAt(event->position()) != pressed)
        return;
    if (pressed == Part::Next && m_hooks.onNext)
        m_hooks.onNext();
    else if (pressed == Part::Skip && m_hooks.onSkip)
        m_hooks.onSkip();
}

void TourOverlay::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const Part hover = partAt(event->position());
    if (hover != m_hover) {
        m_hover = hover;
        // A pointing hand shows only over Skip or Next.
        setCursor(hover == Part::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
}

void TourOverlay::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Clears the hover so no highlight stays after the pointer leaves.
    m_hover = Part::None;
    update();
}

void TourOverlay::keyPressEvent(QKeyEvent* event)
{
    // No key reaches the window behind.
    event->accept();
    const bool last = m_index == kTourLast;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Without a card the scrim alone would lock the window: Escape then
        // ends the tour on any step. With a card, the last step has no Skip.
        if ((!m_hole || !last) && m_hooks.onSkip)
            m_hooks.onSkip();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return goes on only while a card is shown, since without a hole there is no Next.
        if (m_hole && m_hooks.onNext)
            m_hooks.onNext();
        break;
    default:
        break;
    }
}

bool TourOverlay::focusNextPrevChild(bool next)
{
    // Tab goes between Skip and Next and never leaves the overlay.
    return Kit::cycleFocus(this, next);
}

bool TourOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The card draws the ring of the button that has the keyboard.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::eventFilter(watched, event);
}
