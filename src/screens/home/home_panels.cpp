/*
 * Builds the home screen's panels. Helpers in the anonymous namespace make each dashboard card
 * from the home facts. RevealSlot wraps one element so it can fade and rise in as a snapshot of
 * itself. BeforeFirstScan shows the disk, trust and latest-cleanups cards before any scan.
 * Dashboard places six revealed elements in two grids that switch between a wide and a narrow
 * arrangement on resize. Each card or tile calls the navigate callback with the module it opens,
 * and Dashboard's setStage and setPulse fan out to every slot and glow.
 */
#include "screens/home/home_panels.h"
#include "design/components/chips.h"

#include "design/components/adaptive_grid_layout.h"
#include "design/components/buttons.h"
#include "design/components/dashboard.h"
#include "design/components/folder_access_card.h"
#include "design/components/home_pieces.h"
#include "design/components/kit_helpers.h"
#include "design/components/painted.h"
#include "design/components/progress_ring.h"
#include "design/components/pulse.h"
#include "design/components/wrap_label.h"
#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"
#include "screens/home/home_texts.h"
#include "screens/home/mac_score.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace {

constexpr int kTrustWidth = 316; // the title on two lines beside the robot
constexpr int kGap = 16;
// Below this width the dashboard takes its narrow arrangement whatever the
// words: the recommendations beside the trust card would cut their tiles.
constexpr int kNarrowBelow = 800;

// A plain-text label whose text is drawn once per size, look and device
// place, then copied: the dashboard's figures and lines seldom change, and
// their glyphs cost more to paint than all else on it.
class KeptLabel : public WrapLabel {
public:
    using WrapLabel::WrapLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Rich text, a frame, a margin or an indent falls back to QLabel's own paint, since the
        // cached path below draws only the plain-text case.
        if (textFormat() != Qt::PlainText || frameShape() != QFrame::NoFrame || margin() != 0 || indent() > 0) {
            QLabel::paintEvent(event);
            return;
        }
        // What QLabel draws for plain text, through the same style call.
        const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        // The flags mirror the alignment for right-to-left text, add wrapping when it is set and
        // hide mnemonics, as QLabel would.
        const int flags = int(QStyle::visualAlignment(direction, alignment())) |
                          (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextHideMnemonic;
        const QRect area = contentsRect();
        const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
        QPainter p(this);
        // The key joins the text, the font key, the ink as ARGB hex and the flags, so a change to
        // any of them draws afresh. For example, the same figure in dark and in light ink makes
        // two entries.
        PictureCache::paint(p, area,
                            QStringLiteral("label|%1|%2|%3|%4").arg(text(), font().key(), ink.name(QColor::HexArgb)).arg(flags),
                            [&](QPainter& q) {
                                style()->drawItemText(&q, area, flags, palette(), isEnabled(), text(), foregroundRole());
                            });
    }
};

QLabel* label(const QString& text, const QFont& font, Tone tone, bool wrap = false)
{
    auto* l = new KeptLabel(text);
    // Plain text keeps every label made here on KeptLabel's cached path.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(wrap);
    paintInTone(l, tone);
    return l;
}

Tone ink()
{
    return Adaptive::Ink;
}

Tone inkSoft()
{
    return Adaptive::InkSoft;
}

QList<QColor> ringColours()
{
    return {Brand::blue(), Brand::cyan()};
}

QColor ringTrack()
{
    QColor c = Brand::blue();
    // The ring's unfilled track is the brand blue at 12% alpha.
    c.setAlphaF(0.12f);
    return c;
}

// Builds a scale about c rather than the origin: translate there, scale, translate back. With
// c=(50,50) and scale 0.5, the point (100,100) maps to (75,75), while c stays put.
QTransform scaledAbout(const QPointF& c, double scale)
{
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(scale, scale);
    t.translate(-c.x(), -c.y());
    return t;
}

// The recommendations: header, the tiles that apply, "Review and choose".
Card* recommendCard(const HomeSums& sums, const Navigate& navigate)
{
    auto* card = new Card(18);
    QVBoxLayout* body = card->body();
    body->setSpacing(14);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* sparkles = new Painted(QSize(26, 26), [](QPainter& p, const QRectF& r) {
        Icons::paint(p, r.adjusted(1, 1, -1, -1), QStringLiteral("sparkles"), Brand::gold());
    });
    sparkles->setFixedSize(26, 26);
    header->addWidget(sparkles, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(label(Text::pick("Tovalin recommends", "Tovalin recomienda"), Font::geist(19, QFont::Bold), ink()));
    // Three runs; the amount bold and blue. Every part is escaped.
    auto* subtitle = new QLabel;
    subtitle->setTextFormat(Qt::RichText);
    subtitle->setWordWrap(true);
    subtitle->setFont(systemFont(14));
    // keepRichText gets a builder that captures safeBytes by value, so the subtitle holds no
    // reference to sums.
    keepRichText(subtitle, [safeBytes = sums.safeBytes] {
        return QStringLiteral("<span style=\"color:%1\">%2<b style=\"color:%3\">%4</b>%5</span>")
            .arg(Theme::color(Adaptive::InkSoft).name(), Text::pick("There are ", "Hay ").toHtmlEscaped(),
                 Theme::accent(Accent::Blue).name(), HomeText::amount(safeBytes).toHtmlEscaped(),
                 Text::pick(" that come back on their own. Choose what goes in Cleanup.",
                            " que se vuelven a crear. Elige qué se va en Limpieza.")
                     .toHtmlEscaped());
    });
    texts->addWidget(subtitle);
    header->addLayout(texts, 1);
    body->addLayout(header);

    // With no tile that applies, no grid is added and the stretch fills the space above the
    // button.
    const QList<Recommendation> tiles = recommendations(sums);
    if (!tiles.isEmpty()) {
        auto* grid = new AdaptiveGridLayout;
        for (const Recommendation& tile : tiles) {
            // Each tile's click lambda captures its own copy of the module and of the navigate
            // callback.
            const Module opens = tile.opens;
            auto* button = new RecommendTile(tile.look, tile.title, tile.bytes, tile.low,
                                             [navigate, opens] { navigate(opens); });
            // The name combines the opened module and the look, so two tiles that open the same
            // module still differ.
            button->setObjectName(QStringLiteral("tile-") + opens.rawValue() + QStringLiteral("-") +
                                  tile.look.rawValue());
            grid->addWidget(button);
        }
        body->addLayout(grid);
    }
    body->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* review = new PrimaryButton(Text::pick("Review and choose", "Revisar y elegir"), QStringLiteral("checklist"));
    review->setObjectName(QStringLiteral("review"));
    QObject::connect(review, &QAbstractButton::clicked, review, [navigate] { navigate(Module::Cleanup); });
    row->addWidget(review);
    body->addLayout(row);
    return card;
}

DashCard* recoverableCard(const HomeFacts& facts, const Navigate& navigate)
{
    auto* card = new DashCard({QStringLiteral("cylinder.split.1x2.fill"), Brand::blue(), Module(Module::Cleanup),
                               Text::pick("Space you can get back", "Espacio recuperable"),
                               Text::pick("Caches and leftovers apps rebuild on their own. Nothing of yours.",
                                          "Cachés y restos que las apps vuelven a crear solas. Nada tuyo.")},
                              [navigate] { navigate(Module::Cleanup); });
    card->setObjectName(QStringLiteral("recoverable"));
    QVBoxLayout* c = card->content();
    c->setSpacing(8);
    c->addWidget(label(HomeText::amount(facts.sums.safeBytes), Font::geist(34, QFont::Bold), ink()));
    c->addWidget(label(Text::pick("that comes back on its own", "que se vuelve a crear"), systemFont(13), inkSoft(), true));
    // The same fraction sizes the share bar and is printed as a percentage below it.
    const double fraction = HomeWords::recoverableFraction(facts.total, facts.sums.safeBytes);
    c->addSpacing(4);
    c->addWidget(new ShareBar(fraction));
    c->addWidget(label(HomeWords::percent(fraction) + Text::pick(" of your disk", " de tu disco"),
                       systemFont(12, QFont::DemiBold), Accent::Blue));
    c->addStretch(1);
    return card;
}

DashCard* scoreCard(const HomeFacts& facts)
{
    // The score comes from the total, free, safe and remaining bytes; its value fills the big
    // figure, the phrase and the meter.
    const MacScore score = MacScore::of(facts.total, facts.free, facts.sums.safeBytes, facts.sums.rest());
    auto* card = new DashCard(
        {QStringLiteral("heart.fill"), Brand::success(), std::nullopt, Text::pick("Tovalin score", "Puntaje Tovalin"),
         Text::pick("Goes up with free disk space and down with what is lying around: leftovers that can go, "
                    "duplicates and huge files. Worked out on your computer from what Tovalin measured.",
                    "Sube con el espacio libre del disco y baja con lo que sobra: restos que se pueden limpiar y "
                    "archivos repetidos o gigantes. Se calcula en tu equipo con lo que Tovalin midió.")});
    card->setObjectName(QStringLiteral("score"));
    QVBoxLayout* c = card->content();
    c->setSpacing(8);
    auto* figure = new QHBoxLayout;
    figure->setSpacing(4);
    auto* value = label(QString::number(score.value), Font::geist(40, QFont::Bold), ink());
    value->setObjectName(QStringLiteral("score-value"));
    // Both figures sit on the baseline, so the large score and the small "/ 100" share one text
    // line.
    figure->addWidget(value, 0, Qt::AlignBaseline);
    figure->addWidget(label(QStringLiteral("/ 100"), Font::geist(18, QFont::Medium), inkSoft()), 0, Qt::AlignBaseline);
    figure->addStretch(1);
    c->addLayout(figure);
    auto* phrase = label(HomeWords::phrase(score), systemFont(13), inkSoft(), true);
    phrase->setObjectName(QStringLiteral("score-phrase"));
    c->addWidget(phrase);
    c->addSpacing(4);
    c->addWidget(new ScoreMeter(score.value));
    c->addStretch(1);
    return card;
}

DashCard* foundCard(const HomeFacts& facts)
{
    auto* card = new DashCard({QStringLiteral("doc.text.magnifyingglass"), QColor(106, 91, 240), Module(Module::Clutter),
                               Text::pick("What I found", "Elementos encontrados"), std::nullopt});
    card->setObjectName(QStringLiteral("found"));
    QVBoxLayout* c = card->content();
    c->setSpacing(9);
    const QList<HomeText::FoundRow> rows = HomeText::foundRows(facts.sums);
    for (int i = 0; i < rows.size(); ++i) {
        // Before the third row, a hairline and a caption part the first two rows from the rest.
        if (i == 2) {
            auto* divider = new Painted(QSize(10, 3), [](QPainter& p, const QRectF& r) {
                // Draws a 1 px line at the painted rect's vertical middle, inside a widget fixed
                // at 3 px high.
                p.fillRect(QRectF(r.left(), r.center().y(), r.width(), 1), Theme::color(Adaptive::Hairline));
            });
            divider->setFixedHeight(3);
            c->addWidget(divider);
            c->addWidget(label(Text::pick("Your files: review them one by one", "Tus archivos: revísalos uno por uno"),
                               systemFont(11, QFont::DemiBold), inkSoft(), true));
        }
        const HomeText::FoundRow& row = rows[i];
        c->addWidget(new FoundLine(row.symbol, QString::number(row.count), row.label, row.bytes, row.secondary));
    }
    c->addStretch(1);
    return card;
}

} // namespace

// --- RevealSlot ---

RevealSlot::RevealSlot(QWidget* child, int index, QWidget* parent) : RevealSlot(child, index, Entrance{}, parent) {}

RevealSlot::RevealSlot(QWidget* child, int index, Entrance entrance, QWidget* parent)
    : QWidget(parent), m_child(child), m_index(index), m_entrance(entrance)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Keeping the child's size while it is hidden during the fade keeps the slot's room, so the
    // page does not jump when the child appears.
    QSizePolicy policy = child->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    child->setSizePolicy(policy);
    // The slot takes the child's vertical policy, so a grid stretches or holds the slot as it
    // would the child.
    setSizePolicy(QSizePolicy::Preferred, child->sizePolicy().verticalPolicy());
    // The child stays hidden until the first setStage that reaches its entrance stage.
    child->hide();
    m_in.setClamped(true);
    // Through its delay the entrance draws nothing new: no repaint until it moves.
    m_in.setOnStep([this, last = -1.0]() mutable {
        const double now = progress();
        if (now == last)
            return;
        last = now;
        update();
    });
    m_in.setOnFinished([this] {
        // At the end of a showing, the live child replaces the snapshot. At the end of a hiding,
        // the child stays hidden and the final update clears the slot.
        if (m_shown) {
            m_grab = QPixmap();
            m_child->show();
        }
        update();
    });
}

bool RevealSlot::hasHeightForWidth() const
{
    // Height-for-width passes through, so a wrapping child's slot grows with its text.
    return m_child->hasHeightForWidth();
}

int RevealSlot::heightForWidth(int width) const
{
    // A child narrower than the slot wraps at its own width.
    return m_child->heightForWidth(std::min(width, m_child->maximumWidth()));
}

void RevealSlot::setStage(Reveal stage, Anim anim)
{
    // Only crossing the entrance's from stage changes anything; moving between stages on the same
    // side returns early.
    const bool shown = atLeast(stage, m_entrance.from);
    if (shown == m_shown)
        return;
    m_shown = shown;
    const MotionGate& gate = MotionGate::instance();
    // An Instant request, or a gate that allows no motion, skips the fade: the child shows or
    // hides at once and the clock is parked at its end.
    if (anim == Anim::Instant || gate.instant()) {
        m_in.jump(1.0);
        m_grab = QPixmap();
        m_child->setVisible(shown);
        update();
        return;
    }
    // The element fades as a picture of itself, on nothing (no box of the
    // window's colour around white words); the live one takes over at the end.
    m_grab = Kit::grabTransparent(m_child);
    // The live child is hidden while its snapshot fades, both in and out.
    m_child->hide();
    // The clock runs linearly over the delay and the curve; paint maps it.
    m_curve = gate.gate(Motion::soft(), MotionGate::Change::Fade);
    // Each slot waits 0.06 s per index, scaled by the gate's slow factor; slot 3 at factor 1
    // starts after 0.18 s.
    m_delay = gate.reduceMotion() ? 0.0 : 0.06 * m_index * gate.slowFactor();
    m_in.jump(0.0);
    // The jump to 0 first makes a reveal interrupted mid-fade restart from the beginning of its
    // delay.
    m_in.start(1.0, Curve::timed(Ease::Linear, m_delay + m_curve.seconds));
}

double RevealSlot::progress() const
{
    // Outside a run, the slot reads as fully shown or fully hidden.
    if (!m_in.running())
        return m_shown ? 1.0 : 0.0;
    const double total = m_delay + m_curve.seconds;
    const double t = m_in.value() * total;
    // u is the curve's own progress. For example, with a delay of 0.12, a curve of 0.3 and a clock
    // of 0.5, t=0.21 and u=(0.21-0.12)/0.3=0.3.
    const double u = m_curve.seconds > 0 ? std::clamp((t - m_delay) / m_curve.seconds, 0.0, 1.0) : 1.0;
    const double v = m_curve.clampedValue(u);
    // A hiding runs the same curve backwards, from 1 to 0.
    return m_shown ? v : 1.0 - v;
}

void RevealSlot::paintEvent(QPaintEvent*)
{
    // Without a snapshot or a running clock, the slot paints nothing; the live child, when shown,
    // paints itself.
    if (m_grab.isNull() || !m_in.running())
        return;
    const double v = progress();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(v);
    // Reduced motion keeps only the opacity fade.
    if (!MotionGate::instance().reduceMotion()) {
        const QRectF r(rect());
        // As v goes from 0 to 1, the scale goes from entrance.scale to 1 and the rise from its
        // full offset to 0. With scale 0.9 at v=0.5, the picture is drawn at 0.95 about the
        // centre.
        QTransform t = scaledAbout(r.center(), m_entrance.scale + (1 - m_entrance.scale) * v);
        t.translate(0, m_entrance.rise * (1 - v));
        p.setTransform(t);
    }
    p.drawPixmap(QPointF(0, 0), m_grab);
}

// --- BeforeFirstScan ---

BeforeFirstScan::BeforeFirstScan(const HomeFacts& facts, bool busy, Navigate navigate, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);

    auto* disk = new DashCard({QStringLiteral("internaldrive.fill"), Brand::blue(), Module(Module::Lens),
                               Text::pick("Your disk", "Tu disco"), std::nullopt},
                              [navigate] { navigate(Module::Lens); });
    disk->setObjectName(QStringLiteral("disk"));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(16);
    m_ring = new ProgressRing(0, 9, ringColours(), ringTrack());
    m_ring->setFixedSize(62, 62);
    figures->addWidget(m_ring);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    // The free and used lines start empty; refresh, called at the constructor's end, fills them.
    m_free = label({}, Font::geist(24, QFont::Bold), ink());
    m_used = label({}, systemFont(13), inkSoft());
    m_used->setObjectName(QStringLiteral("disk-used"));
    lines->addStretch(1);
    lines->addWidget(m_free);
    lines->addWidget(m_used);
    lines->addStretch(1);
    figures->addLayout(lines, 1);
    disk->content()->addLayout(figures);
    m_hint = label({}, systemFont(13), inkSoft(), true);
    m_hint->setObjectName(QStringLiteral("disk-hint"));
    disk->content()->addWidget(m_hint);
    disk->content()->addStretch(1);
    row->addWidget(disk, 1);

    m_trust = new TrustCard(facts.quarantined, [navigate] { navigate(Module::Quarantine); });
    m_trust->setObjectName(QStringLiteral("trust"));
    m_trust->setFixedWidth(kTrustWidth);
    row->addWidget(m_trust);
    column->addLayout(row);

    auto* latest = new LatestCleanups(facts.days, facts.today, [navigate] { navigate(Module::Activity); });
    latest->setObjectName(QStringLiteral("latest"));
    column->addWidget(latest);
    refresh(facts, busy);
}

void BeforeFirstScan::refresh(const HomeFacts& facts, bool busy)
{
    // refresh can run again with new facts; it rewrites only the ring, the lines, the hint and the
    // trust card's waiting count, not the latest-cleanups card.
    m_ring->setFraction(HomeText::usedFraction(facts.total, facts.free));
    m_free->setText(HomeText::diskFree(facts.free));
    m_used->setText(HomeText::diskUsed(facts.total, facts.free));
    m_hint->setText(HomeText::diskHint(busy));
    m_trust->setWaiting(facts.quarantined);
}

// --- Dashboard ---

Dashboard::Dashboard(const HomeFacts& facts, Navigate navigate, FolderActions folders, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The folder-access notice shows only when blocked folders exist and the clutter scan is not
    // running.
    if (!facts.clutterScanning && !facts.blocked.isEmpty()) {
        auto* notice = new FolderAccessCard(facts.blocked, folders.openSettings, folders.searchAgain);
        notice->setObjectName(QStringLiteral("folder-access"));
        column->addWidget(notice);
    }
    // Slots are appended in index order, so m_slots[i] matches the index that sets each slot's
    // entrance delay; arrange and the glows read slots by that number.
    const auto slotFor = [this](QWidget* element, int index) {
        auto* slot = new RevealSlot(element, index, this);
        m_slots.append(slot);
        return slot;
    };
    const auto glowOn = [this](QWidget* target, double delay) {
        auto* glow = new PulseGlow(target, 22, delay);
        m_glows.append(glow);
    };

    m_cards = new QGridLayout;
    m_cards->setSpacing(kGap);
    // The found card is kept apart so its lines can be measured below.
    DashCard* found = foundCard(facts);
    QWidget* elements[] = {recoverableCard(facts, navigate), scoreCard(facts), found};
    for (int i = 0; i < 3; ++i)
        slotFor(elements[i], i);
    // Every line of the found card whole, beside the card's padding.
    for (const QWidget* line : found->findChildren<FoundLine*>())
        m_foundWidth = std::max(m_foundWidth, line->sizeHint().width());
    // The widest FoundLine plus padding on both sides is the width below which narrowAt stops
    // giving the found card a third of the row.
    m_foundWidth += 2 * found->padding();
    column->addLayout(m_cards);

    m_middle = new QGridLayout;
    m_middle->setSpacing(kGap);
    slotFor(recommendCard(facts.sums, navigate), 3);
    auto* trust = new TrustCard(facts.quarantined, [navigate] { navigate(Module::Quarantine); });
    trust->setObjectName(QStringLiteral("trust"));
    slotFor(trust, 4);
    column->addLayout(m_middle);
    // arrange places slots 0 to 4, so it runs after they exist and before the latest card is added
    // below the grids.
    arrange(false);

    auto* latest = new LatestCleanups(facts.days, facts.today, [navigate] { navigate(Module::Activity); });
    latest->setObjectName(QStringLiteral("latest"));
    // The latest card is slot 5 and sits outside both grids, so arrange never moves it.
    column->addWidget(slotFor(latest, 5));

    // The glows sit over the slots, so they are made after them (on top).
    const double delays[] = {1.15, 1.21, 1.27, 1.33};
    // Only the first four slots glow, each 0.06 s after the one before, starting 1.15 s in.
    for (int i = 0; i < 4; ++i)
        glowOn(m_slots[i], delays[i]);
}

bool Dashboard::narrowAt(int width) const
{
    // The layout is narrow below 800 px, or when a third of the width left after two gaps is under
    // the found card's need. For example, at 1000 px with a found width of 330, (1000-32)/3=322
    // gives narrow.
    return width < kNarrowBelow || (width - 2 * kGap) / 3 < m_foundWidth;
}

QSize Dashboard::minimumSizeHint() const
{
    // At their narrowest the cards' titles wrap into more lines than at the
    // width the page gives them. Held as the page's minimum, that taller
    // height would stretch the scrolling page past its last card, an empty
    // band at its end; the page's layout gives the dashboard its height for
    // its width in any case.
    return {QWidget::minimumSizeHint().width(), 0};
}

void Dashboard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // arrange runs only when the state flips, so ordinary resizes leave the grids alone.
    if (narrowAt(width()) != m_narrow)
        arrange(!m_narrow);
}

//  wide:   [recoverable][score][found]      narrow: [recoverable][score]
//          [recommendations   ][trust]              [found             ]
//                                                   [recommendations   ]
//                                                   [trust             ]
void Dashboard::arrange(bool narrow)
{
    m_narrow = narrow;
    // Every slot is removed first, so each add below places it anew; removeWidget leaves the
    // widget parented.
    for (int i = 0; i < 3; ++i)
        m_cards->removeWidget(m_slots[i]);
    m_middle->removeWidget(m_slots[3]);
    m_middle->removeWidget(m_slots[4]);
    m_cards->addWidget(m_slots[0], 0, 0);
    m_cards->addWidget(m_slots[1], 0, 1);
    if (narrow)
        m_cards->addWidget(m_slots[2], 1, 0, 1, 2);
    else
        m_cards->addWidget(m_slots[2], 0, 2);
    for (int c = 0; c < 3; ++c)
        m_cards->setColumnStretch(c, narrow && c == 2 ? 0 : 1);
    m_middle->addWidget(m_slots[3], 0, 0);
    m_middle->addWidget(m_slots[4], narrow ? 1 : 0, narrow ? 0 : 1);
    m_middle->setColumnStretch(0, 1);
    if (narrow) {
        // Narrow frees the trust slot's width, which the wide arrangement fixed to kTrustWidth, so
        // it fills its own row.
        m_slots[4]->setMinimumWidth(0);
        m_slots[4]->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_slots[4]->setFixedWidth(kTrustWidth);
    }
    // updateGeometry makes the parent re-ask for the size, since the arrangement changes the
    // height.
    updateGeometry();
}

void Dashboard::setStage(Reveal stage, Anim anim)
{
    // Each slot decides for itself whether the stage crosses its entrance.
    for (RevealSlot* slot : m_slots)
        slot->setStage(stage, anim);
}

void Dashboard::setPulse(int pulse)
{
    for (PulseGlow* glow : m_glows)
        glow->setTrigger(pulse);
}
