/*
 * Builds the home screen. Its hero switches its text column between the scan steps, the reveal
 * text and the intro, beside a scan button and a mascot. Below the hero sits a dashboard after a
 * scan, or a before-scan panel otherwise. scanAll starts four model scans. Model signals go
 * through modelChanged, which rereads m_facts, catches the busy-to-idle edge that starts the
 * reveal timeline, and redraws through showLower, showSteps and showState. Timeline cues update
 * m_state through RevealPlan::apply, and showState derives the button face, mood, column and
 * figure size from it. Every show method reads m_facts, so readFacts must come first.
 */
#include "screens/home/one_tap_view.h"
#include "design/components/kit_helpers.h"
#include "design/components/chips.h"
#include "design/components/fade_ghost.h"
#include "design/components/future_reply.h"

#include "design/components/fit_label.h"
#include "design/components/home_pieces.h"
#include "design/components/painted.h"
#include "design/components/pulse.h"
#include "design/components/robot_scene.h"
#include "design/components/world_header.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "engine/apps/cloud_scanner.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "screens/home/home_screen.h"
#include "screens/home/home_texts.h"

#include <QtCore/QFuture>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>

#include <algorithm>
#include <memory>

namespace {

// Widest the intro and reveal sentences may grow; also the room assumed for the figure before the
// reveal block has a width.
constexpr int kTextWidth = 440;
// Pixel size of the figure at full scale; showState scales it down to as little as half of this.
constexpr int kTickerPixels = 64;

// A white FitLabel at the given alpha, set up with the caller's minimum scale and line limit.
FitLabel* whiteFit(const QFont& font, double alpha, double minimumScale, int lines)
{
    auto* l = new FitLabel;
    l->setFont(font);
    l->setColor(Tone::fixed(Kit::white(alpha)));
    l->setMinimumScale(minimumScale);
    l->setMaxLines(lines);
    return l;
}

// "✦ ONE TAP" on a capsule of white at 0.18.
QWidget* badge()
{
    QFont font = systemFont(12, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QString text = Text::pick("One tap", "Un toque");
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    // Width is left padding 12, icon 14, gap 6, the text, and right padding 12, rounded up. For
    // example, a text 60.3 wide gives 105.
    const QSize size(int(std::ceil(12 + 14 + 6 + textWidth + 12)), 26);
    auto* widget = new Painted(size, [font, text](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Kit::white(0.18));
        // A corner radius of half the height draws a full capsule.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        Icons::paint(p, QRectF(r.left() + 12, r.center().y() - 7, 14, 14), QStringLiteral("sparkles"), Qt::white);
        p.setFont(font);
        p.setPen(Qt::white);
        // The text starts after the padding, icon and gap, the same three terms as the width sum.
        p.drawText(r.adjusted(12 + 14 + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    });
    widget->setFixedSize(size);
    widget->setAccessibleName(text);
    return widget;
}

// The hero's text column: the steps while scanning, the reveal after, the
// intro before. A plain stacked layout asks every page and takes the
// tallest, so in the smallest window the intro kept the height of the four
// steps, each on two lines, and left a band above the button. This one is as
// tall as the page it shows.
class CurrentPageLayout : public QStackedLayout {
public:
    CurrentPageLayout()
    {
        // Sizes must be asked again after a page change; without invalidate the layout would keep
        // the previous page's height.
        connect(this, &QStackedLayout::currentChanged, this, [this] { invalidate(); });
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QLayoutItem* page = current();
        return page ? page->sizeHint() : QSize();
    }
    [[nodiscard]] QSize minimumSize() const override
    {
        const QLayoutItem* page = current();
        return page ? page->minimumSize() : QSize();
    }
    [[nodiscard]] bool hasHeightForWidth() const override
    {
        const QLayoutItem* page = current();
        return page && page->hasHeightForWidth();
    }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        const QLayoutItem* page = current();
        if (!page || !page->hasHeightForWidth())
            return -1;
        // Never shorter than the page's minimum height, even when its height-for-width reports
        // less.
        return std::max(page->heightForWidth(width), page->minimumSize().height());
    }

private:
    // Before the first page is added currentIndex is -1, so there is no page to measure.
    [[nodiscard]] QLayoutItem* current() const { return currentIndex() < 0 ? nullptr : itemAt(currentIndex()); }
};

ScanStep stepOf(bool running, bool done)
{
    // Running wins over done, so a scan started again after finishing shows as running.
    return running ? ScanStep::Running : done ? ScanStep::Done : ScanStep::Waiting;
}

// The steps go side by side or stacked together: one short figure ("37 %")
// beside its title while the longer words of the others drop below would
// put the status in two places.
void shareDetailRoom(const QList<StepRow*>& steps)
{
    // Two passes: first the widest detail of all rows, then every row gets that same room.
    double room = 0;
    for (const StepRow* step : steps)
        room = std::max(room, step->ownDetailRoom());
    for (StepRow* step : steps)
        step->setSharedDetailRoom(room);
}

} // namespace

QWidget* makeHomeScreen(AppModel& model, QWidget* parent)
{
    return new OneTapView(model, parent);
}

OneTapView::OneTapView(AppModel& model, QWidget* parent)
    : ScreenFrame(QStringLiteral("screen-oneTap"), std::nullopt, parent, 18), m_model(model)
{
    // Seeds the edge detectors that modelChanged compares against; without this, the first signal
    // could look like a busy change and reset or start a reveal.
    readFacts();
    m_lastBusy = busy();
    m_lastFound = m_facts.sums.found();
    // A screen made after a scan shows the result at once.
    if (m_model.scannedOnce() && !busy()) {
        m_state.reveal = Reveal::Cards;
        // The figure starts at the full total, with no count-up.
        m_state.shownBytes = double(m_lastFound);
    }

    // The hero goes first; showLower inserts the dashboard or the before-scan panel at index 1,
    // just beneath it.
    m_page = ScreenFrame::column();
    m_page->addWidget(makeHero());

    connect(&m_model, &AppModel::changed, this, &OneTapView::modelChanged);
    // A progress step moves the first step's figure; a volume reading, the disk's.
    connect(&m_model, &AppModel::progressChanged, this, &OneTapView::showProgress);
    connect(&m_model, &AppModel::volumeChanged, this, &OneTapView::showVolume);
    connect(&m_model, &AppModel::activityChanged, this, &OneTapView::modelChanged);
    // A request made while the screen exists starts a scan right away. One already pending at
    // construction waits for the first showEvent.
    connect(&m_model, &AppModel::autoScanChanged, this, &OneTapView::startIfAsked);
    showLower();
    showSteps();
    // Instant, so the first paint shows the settled state without fades.
    showState(Anim::Instant);
}

OneTapView::~OneTapView()
{
    // The reveal ends with the screen: no cue may reach a half-destroyed view.
    m_timeline.stop();
}

bool OneTapView::busy() const
{
    // Counts this view's own run as well as any model scan, so m_running keeps the screen busy
    // until all four futures end, even if the model's flags drop sooner.
    return m_running || m_model.scanning() || m_model.clutterScanning() || m_model.appsLoading();
}

int OneTapView::column() const
{
    return m_columns->currentIndex();
}

QWidget* OneTapView::makeHero()
{
    auto* hero = new QWidget;
    hero->setMinimumHeight(340);
    auto* stack = new QGridLayout(hero);
    stack->setContentsMargins(0, 0, 0, 0);
    // Backdrop and content share cell 0,0 of the grid, so the content is drawn over the backdrop.
    stack->addWidget(new WorldBackdrop(World::of(Module::OneTap), 28), 0, 0);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    // The button's glow margin sits outside the text's leading edge.
    row->setContentsMargins(40 - int(HeroButton::kMargin), 30, 20, 30);
    row->setSpacing(12);

    auto* outerText = new QVBoxLayout;
    outerText->setSpacing(0);
    auto* text = new QVBoxLayout;
    // Puts the text back on the 40-pixel edge, which the row's reduced margin gave up to the
    // button's glow.
    text->setContentsMargins(int(HeroButton::kMargin), 0, 0, 0);
    text->setSpacing(14);
    text->addWidget(badge());

    // Scan steps, made inside `content`: the stacked layout shows its first
    // page before it joins the hero's layouts, and a page without a parent
    // would open as a window of its own.
    auto* steps = new QWidget(content);
    auto* stepsColumn = new QVBoxLayout(steps);
    stepsColumn->setContentsMargins(0, 0, 0, 0);
    stepsColumn->setSpacing(4);
    auto* title = whiteFit(Font::geist(36, QFont::Bold), 1.0, 0.6, 1);
    title->setText(HomeText::scanTitle());
    stepsColumn->addWidget(title);
    auto* subtitle = Kit::whiteLabel(systemFont(15), 0.85, true);
    subtitle->setText(HomeText::scanSubtitle());
    stepsColumn->addWidget(subtitle);
    stepsColumn->addSpacing(12);
    const QString titles[] = {
        Text::pick("Caches, logs and leftovers", "Cachés, registros y restos"),
        Text::pick("Duplicate and huge files", "Archivos repetidos y gigantes"),
        Text::pick("Photos and videos in your folders", "Fotos y videos en tus carpetas"),
        Text::pick("Your apps", "Tus apps"),
    };
    // The widest title is found first and then given to every row, so the four details start at
    // one x.
    int titleWidth = 0;
    for (const QString& t : titles) {
        auto* step = new StepRow(t, ScanStep::Waiting, {});
        titleWidth = std::max(titleWidth, step->titleWidth());
        m_steps.append(step);
        stepsColumn->addWidget(step);
        stepsColumn->addSpacing(5);
    }
    for (StepRow* step : m_steps)
        step->setTitleWidth(titleWidth);
    stepsColumn->addStretch(1);

    // Reveal text, read as one element.
    m_revealBlock = new QWidget;
    auto* reveal = new QVBoxLayout(m_revealBlock);
    reveal->setContentsMargins(0, 0, 0, 0);
    reveal->setSpacing(4);
    m_revealLead = Kit::whiteLabel(Font::geist(22, QFont::DemiBold), 0.85, false);
    m_revealLead->setText(HomeText::revealLead());
    reveal->addWidget(m_revealLead);
    m_ticker = new BytesTicker;
    m_ticker->setFont(Font::geist(kTickerPixels, QFont::Bold));
    m_ticker->setColor(Tone::fixed(Qt::white));
    // Seeded without animation, so a screen built after a scan opens on the full figure.
    m_ticker->setValue(m_state.shownBytes, Anim::Instant);
    QSizePolicy keep = m_ticker->sizePolicy();
    // The hidden ticker keeps its space, so the sentence below doesn't jump when the figure
    // appears.
    keep.setRetainSizeWhenHidden(true);
    m_ticker->setSizePolicy(keep);
    reveal->addWidget(m_ticker);
    // applyCue triggers the sheen with each pulse cue.
    m_sheen = new NumberSheen(m_ticker, 0.35);
    m_revealDetail = Kit::whiteLabel(systemFont(15), 0.9, true);
    m_revealDetail->setMaximumWidth(kTextWidth);
    // The sentence fades in as it settles 6 points up into its place.
    m_detailSlot = new RevealSlot(m_revealDetail, 0, RevealSlot::Entrance{Reveal::Detail, 1.0, 6});
    m_detailSlot->setStage(m_state.reveal, Anim::Instant);
    reveal->addWidget(m_detailSlot);
    reveal->addStretch(1);
    // The parts take no focus; showState gives the whole block one accessible name instead.
    for (QWidget* part : {static_cast<QWidget*>(m_revealLead), static_cast<QWidget*>(m_ticker),
                          static_cast<QWidget*>(m_revealDetail)})
        part->setFocusPolicy(Qt::NoFocus);

    // Intro.
    auto* intro = new QWidget;
    auto* introColumn = new QVBoxLayout(intro);
    introColumn->setContentsMargins(0, 0, 0, 0);
    introColumn->setSpacing(10);
    const QString greeting = HomeText::greeting(Prefs::firstName(m_model.profileName()));
    // With no first name the greeting is empty and no greeting row is added.
    if (!greeting.isEmpty()) {
        // The name is shown as it was typed, on one line, elided when long.
        auto* hello = whiteFit(Font::geist(20, QFont::DemiBold), 0.9, 1.0, 1);
        hello->setText(greeting);
        hello->setObjectName(QStringLiteral("greeting"));
        introColumn->addWidget(hello);
    }
    auto* headline = whiteFit(Font::geist(40, QFont::Bold), 1.0, 0.65, 2);
    headline->setText(HomeText::headline());
    headline->setObjectName(QStringLiteral("headline"));
    introColumn->addWidget(headline);
    m_introBody = Kit::whiteLabel(systemFont(15), 0.9, true);
    m_introBody->setMaximumWidth(kTextWidth);
    m_introBody->setText(HomeText::introBody(Prefs::days(m_model.quarantineDays())));
    introColumn->addWidget(m_introBody);
    introColumn->addStretch(1);

    // showState's column numbers refer to this insertion order; reordering these pages changes
    // which page each state shows.
    m_columns = new CurrentPageLayout;
    m_columns->addWidget(steps);
    m_columns->addWidget(m_revealBlock);
    m_columns->addWidget(intro);
    text->addLayout(m_columns, 1);

    // The first-scan face is only a start; the constructor's showState sets the real face right
    // away.
    const HomeText::ButtonFace face = HomeText::button(HomeText::ButtonState::First);
    m_button = new HeroButton(face.label, face.symbol, false, true);
    m_button->setObjectName(QStringLiteral("scan"));
    connect(m_button, &QAbstractButton::clicked, this, &OneTapView::scanAll);
    outerText->addLayout(text, 1);
    // Keeps the button's visible edge 18 below the text, at 0 when the glow margin exceeds 18.
    outerText->addSpacing(std::max(0, 18 - int(HeroButton::kMargin)));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_button);
    buttonRow->addStretch(1);
    outerText->addLayout(buttonRow);
    row->addLayout(outerText, 1);

    // Busy if a scan already runs at construction; showState sets the mood again.
    m_scene = new RobotScene(EyeMood::Happy, busy(), 0);
    row->addWidget(m_scene, 0, Qt::AlignVCenter);
    stack->addWidget(content, 0, 0);
    return hero;
}

void OneTapView::readFacts()
{
    const QDateTime now = m_model.now();
    // The sums and today's date share one `now`.
    m_facts.sums = HomeSums::of(m_model, now);
    m_facts.total = m_model.volume().total;
    m_facts.free = m_model.volume().free;
    m_facts.quarantined = m_model.quarantined();
    m_facts.days = m_model.activity().days();
    m_facts.today = now.date();
    m_facts.blocked = m_model.blockedFolders();
    m_facts.clutterScanning = m_model.clutterScanning();
}

void OneTapView::showEvent(QShowEvent* event)
{
    ScreenFrame::showEvent(event);
    // Only the first show may auto-start a scan; later shows do nothing here.
    if (m_appeared)
        return;
    m_appeared = true;
    startIfAsked();
}

void OneTapView::scanAll()
{
    m_running = true;
    // Each run gets a new number, so callbacks from an older run can't clear m_running for a newer
    // one.
    const quint64 run = ++m_scanRun;
    QFuture<void> junk = m_model.scanJunk();
    QFuture<void> clutter = m_model.scanClutter();
    QFuture<void> apps = m_model.loadApps();
    // Without a cloud drive there is nothing to look for.
    QFuture<void> cloud = CloudScanner::driveHere() ? m_model.scanCloud() : QtFuture::makeReadyFuture();
    // Redraws at once, so the button and steps turn busy before any scan reports.
    modelChanged();
    // Each scan is heard on its own: Qt 6.4's whenAll keeps its futures alive
    // in a cycle once its own future is only watched.
    auto left = std::make_shared<int>(4);
    const auto ended = [this, run, left] {
        // The counter drops on every call, and only the fourth call of the current run clears
        // m_running. For example, after a second scanAll, the first run's last callback compares 1
        // with 2 and returns.
        if (--*left > 0 || run != m_scanRun)
            return;
        m_running = false;
        modelChanged();
    };
    for (const QFuture<void>& scan : {junk, clutter, apps, cloud})
        FutureReply::whenDone(this, scan, ended);
}

void OneTapView::startIfAsked()
{
    // The flag is cleared before scanAll, so any later call sees the request as used. While busy,
    // the request stays pending.
    if (!m_model.autoScan() || busy())
        return;
    m_model.setAutoScan(false);
    scanAll();
}

void OneTapView::modelChanged()
{
    readFacts();
    const bool nowBusy = busy();
    // Acts only on edges of busy. Entering busy resets the reveal. Leaving it after a completed
    // scan builds the dashboard and plays the reveal.
    if (nowBusy != m_lastBusy) {
        m_lastBusy = nowBusy;
        if (nowBusy) {
            // A new scan ends whatever reveal still plays.
            m_timeline.stop();
            m_state.reveal = Reveal::None;
            m_state.surprised = false;
        } else if (m_model.scannedOnce()) {
            // The dashboard exists before the cues run, so each cue's stage reaches it.
            showLower();
            playReveal();
        }
    }
    const qint64 found = m_facts.sums.found();
    // A total that changes once the figure is up moves the figure directly. Before Reveal::Number,
    // the count-up cue takes the value instead.
    if (found != m_lastFound) {
        m_lastFound = found;
        if (atLeast(m_state.reveal, Reveal::Number)) {
            m_state.shownBytes = double(found);
            m_ticker->setValue(m_state.shownBytes);
        }
    }
    // Runs even after the edge; with facts unchanged, showLower returns without rebuilding.
    showLower();
    showSteps();
    showState(Anim::Normal);
}

void OneTapView::playReveal()
{
    QList<Timeline::Cue> cues;
    // The plan depends on reduce motion and on the found total; each cue keeps its own copy and
    // calls applyCue at its time.
    for (const RevealCue& cue : RevealPlan::plan(MotionGate::instance().reduceMotion(), m_facts.sums.found()))
        cues.append({cue.atMs, [this, cue] { applyCue(cue); }});
    // play() drops the cues of a reveal still running: one reveal at a time.
    m_timeline.play(std::move(cues));
}

void OneTapView::applyCue(const RevealCue& cue)
{
    // The found total is read when the cue fires, so a count-up shows the latest sums.
    m_state = RevealPlan::apply(m_state, cue, m_facts.sums.found());
    if (cue.zeroFigure)
        m_ticker->setValue(0, Anim::Instant);
    if (cue.countUp)
        m_ticker->setValue(m_state.shownBytes);
    if (cue.pulse) {
        m_scene->setPulse(m_state.pulse);
        m_sheen->setTrigger(m_state.pulse);
        if (m_dashboard)
            m_dashboard->setPulse(m_state.pulse);
    }
    showState(Anim::Normal);
}

void OneTapView::showState(Anim anim)
{
    const bool isBusy = busy();
    const bool scanned = m_model.scannedOnce();
    // Priority order is busy, then just finished, then scanned before, then first scan.
    const HomeText::ButtonState buttonState = isBusy               ? HomeText::ButtonState::Busy
                                              : m_state.justFinished ? HomeText::ButtonState::JustFinished
                                              : scanned              ? HomeText::ButtonState::ScannedOnce
                                                                     : HomeText::ButtonState::First;
    const HomeText::ButtonFace face = HomeText::button(buttonState);
    m_button->setFace(face.label, face.symbol, anim);
    m_button->setBusy(isBusy);
    // Prominent before the first scan and while scanning; not prominent once a scan has finished.
    m_button->setProminent(!scanned || isBusy);

    m_scene->setBusy(isBusy);
    m_scene->setMood(isBusy ? EyeMood::Scanning : m_state.surprised ? EyeMood::Surprised : EyeMood::Happy);

    // Column 0 whenever busy. Otherwise it is 1 once a scan exists and the reveal has left None,
    // else 2. After a scan the intro shows until the Found cue at 250 ms switches to 1.
    const int column = isBusy ? 0 : (scanned && m_state.reveal != Reveal::None) ? 1 : 2;
    if (column != m_columns->currentIndex()) {
        // The column that leaves fades out over the one that takes its place.
        if (anim == Anim::Normal && m_columns->currentWidget() && m_columns->currentWidget()->isVisible())
            new FadeGhost(m_columns->currentWidget(),
                          MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade));
        m_columns->setCurrentIndex(column);
    }

    const bool figure = atLeast(m_state.reveal, Reveal::Number);
    // enter() plays only on the hidden-to-shown edge, and only when animated.
    if (figure && m_ticker->isHidden() && anim == Anim::Normal)
        m_ticker->enter();
    m_ticker->setVisible(figure);
    m_detailSlot->setStage(m_state.reveal, anim);
    m_revealDetail->setText(HomeText::revealDetail(m_facts.sums.safeBytes));
    // The figure shrinks to half before it would run out of room.
    const double room = std::max(1, m_revealBlock->width() > 0 ? m_revealBlock->width() : kTextWidth);
    const double wide = BytesTicker::textWidth(BytesTicker::text(double(m_facts.sums.found())),
                                               Font::geist(kTickerPixels, QFont::Bold));
    // For example, room 440 and a full-size figure 550 wide give 0.8, a 51-pixel font. A figure
    // 1000 wide stops at 0.5, 32 pixels.
    const double scale = std::clamp(room / std::max(wide, 1.0), 0.5, 1.0);
    m_ticker->setFont(Font::geist(int(kTickerPixels * scale), QFont::Bold));
    m_revealBlock->setAccessibleName(
        QStringList{HomeText::revealLead(), HomeText::amount(m_facts.sums.found()), m_revealDetail->text()}.join(
            QLatin1Char(' ')));

    if (m_dashboard)
        m_dashboard->setStage(m_state.reveal, anim);
}

void OneTapView::showProgress()
{
    const double progress = m_model.progress();
    // Done once progress reaches 1.0. The detail is the percent while the junk scan runs, and the
    // junk bytes after it.
    m_steps[0]->set(stepOf(m_model.scanning(), progress >= 1.0),
                    m_model.scanning() ? HomeText::progressDetail(progress) : HomeText::amount(m_facts.sums.junkBytes));
    // Runs on every progress step, because the first row's detail width changes with the percent.
    shareDetailRoom(m_steps);
}

void OneTapView::showVolume()
{
    m_facts.total = m_model.volume().total;
    m_facts.free = m_model.volume().free;
    showLower();
}

void OneTapView::showSteps()
{
    const HomeSums& s = m_facts.sums;
    showProgress();
    // Rows 1 and 2 share the clutter scan's state; only their details differ.
    const ScanStep clutter = stepOf(m_model.clutterScanning(), m_model.clutterDone());
    m_steps[1]->set(clutter, m_model.clutterScanning() ? Text::pick("Comparing…", "Comparando…")
                                                       : HomeText::clutterDetail(s.duplicateSets, s.large));
    m_steps[2]->set(clutter, m_model.clutterScanning() ? Text::pick("Looking…", "Mirando…")
                                                       : HomeText::mediaDetail(s.similarGroups, s.heavyVideos));
    // Apps count as done only once the list is non-empty; an empty list after loading reads as
    // waiting.
    m_steps[3]->set(stepOf(m_model.appsLoading(), !m_model.apps().isEmpty()),
                    m_model.appsLoading() ? Text::pick("Reading…", "Leyendo…") : HomeText::appsDetail(s.unusedApps));
    shareDetailRoom(m_steps);
}

void OneTapView::showLower()
{
    // The dashboard shows after a completed scan while idle. Otherwise the before-scan panel
    // shows, including during later scans.
    const bool wantDashboard = m_model.scannedOnce() && !busy();
    const auto navigate = [this](Module module) { this->navigate(module); };
    if (wantDashboard) {
        // The two panels never coexist: choosing one deletes the other.
        if (m_before) {
            delete m_before;
            m_before = nullptr;
        }
        // Rebuilt only when the facts differ from those it was built from.
        if (m_dashboard && m_dashboardFacts == m_facts)
            return;
        // The keyboard stays on its card across the rebuild.
        const std::optional<Kit::FocusMark> focus = Kit::focusInside(m_dashboard);
        delete m_dashboard;
        m_dashboardFacts = m_facts;
        m_dashboard = new Dashboard(m_facts, navigate,
                                    {[this] { m_model.openFolderAccessSettings(); },
                                     [this] { FutureReply::published(m_model.scanClutter()); }});
        // A rebuilt dashboard starts at the current reveal stage, so a rebuild mid-reveal doesn't
        // replay earlier stages.
        m_dashboard->setStage(m_state.reveal, Anim::Instant);
        m_page->insertWidget(1, m_dashboard);
        if (focus) {
            m_dashboard->show(); // the layout would show it only later
            Kit::restoreFocus(m_dashboard, focus);
        }
        return;
    }
    if (m_dashboard) {
        delete m_dashboard;
        m_dashboard = nullptr;
    }
    if (m_before) {
        // Refreshed in place rather than rebuilt.
        m_before->refresh(m_facts, busy());
        return;
    }
    m_before = new BeforeFirstScan(m_facts, busy(), navigate);
    m_page->insertWidget(1, m_before);
}

void OneTapView::navigate(Module module)
{
    m_model.setModule(module);
}
