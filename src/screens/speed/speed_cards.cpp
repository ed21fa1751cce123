/*
 * Builds the speed screen's findings, open-apps, start-items and caches cards, each turning the
 * data handed to its set() into rows kept in a KeyedColumn. Each set() works in the same order: it
 * computes the list of keys, calls setKeys so the factory lambda given at construction builds a
 * row for a key the column lacks, then looks each row up by key and passes it the current item.
 * The row widgets keep a copy of the item they last showed, so a button press hands that copy back
 * to the card's Act or Quit callback. AppsCard notes each row's y before the update and slides
 * rows that moved once the layout has run again. FindingsCard fades out rows whose ids left the
 * list. CachesCard has no set(): it re-reads the model whenever the model signals a change in
 * scanning, first scan or findings.
 */
#include "screens/speed/speed_cards.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/components/keyed_column.h"
#include "design/components/module_icon.h"
#include "design/components/painted.h"
#include "design/components/scan_cards.h"
#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/system_panes.h"
#include "screens/speed/running_app_icons.h"
#include "screens/common/fade_veil.h"
#include "screens/common/hairline.h"
#include "screens/common/launch_row.h"
#include "screens/common/symbol_line.h"
#include "screens/common/own_paths.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Secondary text in the soft ink at the given point size; the cards use it for details, status
// lines and footers.
QLabel* softLine(const QString& text, double size)
{
    return plainTextLabel(text, systemFont(size), Adaptive::InkSoft);
}

// "Quit": a plain text button in the brand blue.
class QuitButton : public QAbstractButton {
public:
    // The fixed width of 60 matches sizeHint, so the Quit column lines up in every row whichever
    // language's word is painted.
    explicit QuitButton(QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(SpeedRows::quitTip());
        setAccessibleName(SpeedRows::quit());
        setFixedWidth(60);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The height is the demi-bold 12 pt line height rounded up, plus 8 px; a 15.2 px line
        // gives 16 + 8 = 24.
        return QSize(60, static_cast<int>(std::ceil(QFontMetricsF(systemFont(12, QFont::DemiBold)).height())) + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pressed button dims everything it paints to 60 % instead of changing colour.
        p.setOpacity(isDown() ? 0.6 : 1.0);
        p.setFont(systemFont(12, QFont::DemiBold));
        p.setPen(Theme::accent(Accent::Blue));
        p.drawText(rect(), Qt::AlignCenter, SpeedRows::quit());
        // The ring shows only while the button has focus. It is inset by 1 px so the 1.5 px pen is
        // not clipped at the widget's edge.
        if (hasFocus()) {
            p.setPen(QPen(Theme::accent(Accent::Blue), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }
};

//  (!)  Title                                   (Action)
//       Detail, wrapping over as many lines as it needs
class FindingRow : public QWidget {
public:
    // The row shows one finding: a warning-coloured symbol, a title over a wrapping detail, and an
    // optional action button on the right.
    explicit FindingRow(std::function<void(const SpeedRows::Finding&)> act, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        // The painter reads m_finding at paint time, so set() only has to call update() for a new
        // symbol to show. The 18 px symbol is centred across the 24 px box and sits 1 px below its
        // top.
        m_icon = new Painted(QSize(24, 20), [this](QPainter& p, const QRectF& rect) {
            Icons::paint(p, QRectF(rect.center().x() - 9, rect.top() + 1, 18, 18), m_finding.symbol,
                         Brand::warning());
        });
        m_icon->setFixedSize(24, 20);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The title and the detail start empty; set() fills them.
        m_title = plainTextLabel({}, systemFont(14, QFont::DemiBold), Adaptive::Ink);
        m_title->setObjectName(u"findingTitle"_s);
        m_detail = softLine({}, 12.5);
        texts->addWidget(m_title);
        texts->addWidget(m_detail);
        row->addLayout(texts, 1);
        row->addSpacing(8);
        // The button starts without a title; set() gives it the finding's action title.
        m_action = new GhostButton({});
        m_action->setObjectName(u"findingAction"_s);
        row->addWidget(m_action, 0, Qt::AlignTop);
        connect(m_action, &QAbstractButton::clicked, this, [this, act = std::move(act)] {
            // The callback receives m_finding, the copy from the last set(), so a click acts on
            // what the row shows at that moment. An empty act makes the button do nothing.
            if (act)
                act(m_finding);
        });
        // A finding that comes fades in, whatever reduce motion says.
        FadeVeil::fadeIn(this, Adaptive::Card, MotionGate::Change::Kept);
    }

    // The button is shown only for a finding with an action, and for a quit action only when
    // canQuit is true. A makeSpace finding always shows its button; a quit finding with canQuit
    // false shows none.
    void set(const SpeedRows::Finding& finding, bool canQuit)
    {
        m_finding = finding;
        m_title->setText(finding.title);
        m_detail->setText(finding.detail);
        const bool shown = finding.action != SpeedRows::Finding::Action::none
            && (finding.action != SpeedRows::Finding::Action::quit || canQuit);
        m_action->setTitle(finding.actionTitle);
        m_action->setVisible(shown);
        // Only quit findings get the tooltip that likens quitting to closing the window.
        if (finding.action == SpeedRows::Finding::Action::quit)
            m_action->setToolTip(SpeedRows::quitTip());
        // Repaints the symbol, which the painter takes from the m_finding just stored.
        m_icon->update();
        setAccessibleName(finding.title);
    }

private:
    // The finding last given to set(); both the icon painter and the click callback read it.
    SpeedRows::Finding m_finding;
    QWidget* m_icon;
    QLabel* m_title;
    QLabel* m_detail;
    GhostButton* m_action;
};

//  ───────────────────────────────────────────────────────────
//  [icon] Name                                 2.1 GB   12 %  Quit
class AppRow : public QWidget {
public:
    // The row has a divider above it and one line holding the icon, the name, the memory and CPU
    // cells, and Quit.
    AppRow(std::function<void(const AppUsage&)> quit, QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(hairlineDivider());
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(12);
        column->addLayout(row);
        // Asks RunningAppIcons on every paint. That call returns null, and keeps nothing, until
        // the app's .desktop file has been loaded, so a later repaint can still pick the icon up.
        m_icon = new Painted(QSize(28, 28), [this](QPainter& p, const QRectF& rect) {
            // An app without an icon of its own shows the apps' tile, so
            // every row's name starts at the same place for a reason.
            const QIcon icon = RunningAppIcons::icon(m_app.desktopFile);
            if (icon.isNull())
                GlossyIcon::paintApp(p, rect.adjusted(2, 2, -2, -2));
            else
                icon.paint(&p, rect.toAlignedRect());
        });
        m_icon->setObjectName(u"appIcon"_s);
        m_icon->setFixedSize(28, 28);
        row->addWidget(m_icon);
        m_name = new FitLabel;
        m_name->setObjectName(u"appName"_s);
        m_name->setFont(systemFont(13.5, QFont::Medium));
        m_name->setColor(Adaptive::Ink);
        // With an Ignored horizontal policy a long name never widens the row; the stretch of 1
        // gives it whatever width the fixed columns leave.
        m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_name, 1);
        row->addSpacing(8);
        const QFont digits = systemFont(12.5, QFont::DemiBold);
        m_memory = new QLabel;
        m_memory->setObjectName(u"appMemory"_s);
        m_memory->setTextFormat(Qt::PlainText);
        m_memory->setFont(digits);
        m_memory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The fixed widths keep the memory and CPU columns aligned across rows, and right
        // alignment lines up their digits.
        m_memory->setFixedWidth(84);
        row->addWidget(m_memory);
        const QFont plainDigits = systemFont(12.5);
        m_cpu = new QLabel;
        m_cpu->setObjectName(u"appCpu"_s);
        m_cpu->setTextFormat(Qt::PlainText);
        m_cpu->setFont(plainDigits);
        m_cpu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_cpu->setFixedWidth(52);
        row->addWidget(m_cpu);
        m_quitButton = new QuitButton;
        m_quitButton->setObjectName(u"appQuit"_s);
        row->addWidget(m_quitButton);
        connect(m_quitButton, &QAbstractButton::clicked, this, [this, quit = std::move(quit)] {
            if (quit)
                quit(m_app);
        });
    }

    // Stores the app for the quit callback and the icon painter. Each cell turns the warning
    // colour when SpeedRows marks its value as heavy.
    void set(const AppUsage& app, bool canQuit)
    {
        m_app = app;
        const QString name = SpeedRows::appName(app);
        m_name->setText(name);
        const SpeedRows::Cell memory = SpeedRows::memoryCell(app.memory);
        m_memory->setText(memory.text);
        paintInTone(m_memory, memory.warning ? Tone(Accent::Warning) : Tone(Adaptive::Ink));
        const SpeedRows::Cell cpu = SpeedRows::cpuCell(app.cpu);
        m_cpu->setText(cpu.text);
        paintInTone(m_cpu, cpu.warning ? Tone(Accent::Warning) : Tone(Adaptive::InkSoft));
        m_quitButton->setVisible(canQuit);
        // Every row has one: a screen reader hears which app it quits.
        m_quitButton->setAccessibleName(SpeedRows::quitApp(Text::oneLine(name)));
        m_icon->update();
        setAccessibleName(name);
    }

    // The app this row shows, as given to the last set().
    [[nodiscard]] const AppUsage& app() const { return m_app; }

    // Starts `dy` away from the place the layout gave it and slides there.
    void slideFrom(int dy)
    {
        m_home = pos();
        // Setting the step callback on each call keeps m_home current for this slide.
        m_slide.setOnStep([this] { move(m_home.x(), m_home.y() + static_cast<int>(std::lround(m_slide.value()))); });
        // Jumping to dy before moving keeps the first animation step from starting at a stale
        // offset.
        m_slide.jump(dy);
        // Places the row at its old spot right away so it does not flash at the new place before
        // the first step.
        move(m_home.x(), m_home.y() + dy);
        m_slide.start(0.0, MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade));
    }

private:
    // A copy of the shown app; Quit passes this copy to the callback.
    AppUsage m_app;
    AnimatedValue m_slide;
    QPoint m_home;
    QWidget* m_icon;
    FitLabel* m_name;
    QLabel* m_memory;
    QLabel* m_cpu;
    QuitButton* m_quitButton;
};

// A launch row under its divider.
class StartRow : public QWidget {
public:
    // The launch row is built from the item given when the row is created. Later changes reach it
    // through launchRow()->setItem in StartItemsCard::set.
    StartRow(AppModel& model, const LaunchItem& item, QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(hairlineDivider());
        m_row = makeLaunchRow(model, item, false);
        column->addWidget(m_row);
    }
    [[nodiscard]] LaunchRow* launchRow() const { return m_row; }

private:
    LaunchRow* m_row;
};

} // namespace

// The factory ignores the key; every row gets its own copy of the card's act callback.
FindingsCard::FindingsCard(Act act, QWidget* parent) : Card(18, parent), m_act(std::move(act))
{
    setObjectName(u"findingsCard"_s);
    body()->setSpacing(12);
    body()->addWidget(plainTextLabel(SpeedRows::findingsTitle(), systemFont(15, QFont::DemiBold),
                                     Adaptive::Ink));
    m_measuring = softLine(SpeedRows::measuring(), 13);
    m_measuring->setObjectName(u"findingsMeasuring"_s);
    body()->addWidget(m_measuring);

    m_allClear = new QWidget;
    m_allClear->setObjectName(u"findingsAllClear"_s);
    fillSymbolLine(m_allClear, u"checkmark.seal.fill"_s, Accent::Success, 26, softLine(SpeedRows::allClear(), 13.5),
                   QMargins(), 12);
    body()->addWidget(m_allClear);

    m_rows = new KeyedColumn<QString>([this](const QString&, QWidget* parent) -> QWidget* {
        return new FindingRow(m_act, parent);
    });
    m_rows->setSpacing(12);
    body()->addWidget(m_rows);
}

// There are three states. Before the first measurement only "Measuring…" shows and the findings
// are ignored. Once measured with no findings only the all-clear line shows. Once measured with
// findings only the rows show.
void FindingsCard::set(bool measured, const QList<SpeedRows::Finding>& findings, bool canQuit)
{
    m_measuring->setVisible(!measured);
    m_allClear->setVisible(measured && findings.isEmpty());
    QStringList ids;
    if (measured) {
        for (const SpeedRows::Finding& finding : findings)
            ids.append(finding.id);
    }
    // A finding that goes fades out as the new ones fade in.
    for (const QString& id : m_rows->keys()) {
        if (!ids.contains(id))
            FadeVeil::fadeOut(m_rows->row(id), this, MotionGate::Change::Kept);
    }
    m_rows->setKeys(ids);
    m_rows->setVisible(!ids.isEmpty());
    // Before the first measurement ids is empty, so no finding has a row and this loop sets
    // nothing.
    for (const SpeedRows::Finding& finding : findings) {
        // The static_cast holds because this column's factory only ever builds FindingRow.
        if (auto* row = static_cast<FindingRow*>(m_rows->row(finding.id)))
            row->set(finding, canQuit);
    }
}

// isHidden rather than isVisible, so these answers follow the card's own choices even while the
// card itself is not on screen.
QStringList FindingsCard::rowIds() const { return m_rows->keys(); }
QWidget* FindingsCard::row(const QString& id) const { return m_rows->row(id); }
bool FindingsCard::showsMeasuring() const { return !m_measuring->isHidden(); }
bool FindingsCard::showsAllClear() const { return !m_allClear->isHidden(); }

// A zero-margin card; the header, the rows and the status line each set their own 16 px margins.
AppsCard::AppsCard(Quit quit, QWidget* parent) : Card(0, parent), m_quit(std::move(quit))
{
    setObjectName(u"appsCard"_s);
    body()->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->addWidget(
        plainTextLabel(SpeedRows::appsTitle(), systemFont(15, QFont::DemiBold), Adaptive::Ink), 1);
    auto* columns = plainTextLabel(SpeedRows::appsColumns(), systemFont(11.5, QFont::DemiBold),
                                   Adaptive::InkSoft);
    columns->setWordWrap(false);
    header->addWidget(columns);
    body()->addLayout(header);
    m_rows = new KeyedColumn<qint32>([this](const qint32&, QWidget* parent) -> QWidget* {
        return new AppRow(m_quit, parent);
    });
    body()->addWidget(m_rows);
    m_measuring = softLine(SpeedRows::measuring(), 13);
    m_measuring->setObjectName(u"appsMeasuring"_s);
    m_measuring->setContentsMargins(16, 16, 16, 16);
    body()->addWidget(m_measuring);
}

// Shows at most kMostAppRows apps, in the order given. Each current row's y is recorded by pid
// before the keys change, so rows that move can slide from where they were.
void AppsCard::set(const QList<AppUsage>& apps, bool measured, bool canQuit, Anim anim)
{
    const QList<AppUsage> shown = apps.mid(0, SpeedRows::kMostAppRows);
    QHash<qint32, int> before;
    for (const qint32 pid : m_rows->keys())
        before.insert(pid, m_rows->row(pid)->y());
    QList<qint32> ids;
    ids.reserve(shown.size());
    for (const AppUsage& app : shown)
        ids.append(app.pid);
    m_rows->setKeys(ids);
    for (const AppUsage& app : shown) {
        if (auto* row = static_cast<AppRow*>(m_rows->row(app.pid)))
            row->set(app, canQuit);
    }
    // Once a sample is in, an empty one says so: "Measuring…" is only for
    // the wait before the first.
    m_sampled = measured;
    m_measuring->setText(measured ? SpeedRows::noOpenApps() : SpeedRows::measuring());
    // The status line shows only when no app came in; its text tells the wait before the first
    // sample apart from an empty sample.
    m_measuring->setVisible(apps.isEmpty());
    // An instant update, or a card that is not visible, skips the slide, and rows simply appear in
    // their new places.
    if (anim == Anim::Instant || !isVisible())
        return;
    // Rows that stay but change place slide from where they were.
    m_rows->layout()->activate();
    for (const qint32 pid : ids) {
        auto* row = static_cast<AppRow*>(m_rows->row(pid));
        const auto was = before.constFind(pid);
        // A new pid has no entry in before, so its row appears in place. A row that stayed, for
        // example at 48 and now at 96, slides from -48.
        if (row && was != before.constEnd() && *was != row->y())
            row->slideFrom(*was - row->y());
    }
}

QList<qint32> AppsCard::rowIds() const { return m_rows->keys(); }
QWidget* AppsCard::row(qint32 pid) const { return m_rows->row(pid); }
bool AppsCard::showsMeasuring() const
{
    // The same label serves for both "Measuring…" and "no open apps"; m_sampled tells which one it
    // is showing.
    return !m_measuring->isHidden() && !m_sampled;
}

bool AppsCard::showsNoApps() const
{
    return !m_measuring->isHidden() && m_sampled;
}

// A zero-margin card with a header, one row per item, an empty note, a divider and a footer.
StartItemsCard::StartItemsCard(AppModel& model, QWidget* parent) : Card(0, parent), m_model(model)
{
    setObjectName(u"startItemsCard"_s);
    body()->setSpacing(0);
    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(3);
    header->addWidget(
        plainTextLabel(SpeedRows::startTitle(), systemFont(15, QFont::DemiBold), Adaptive::Ink));
    header->addWidget(softLine(SpeedRows::startHeader(), 12.5));
    body()->addLayout(header);
    // Looks the key up among the model's launch items. If it is not there, the row is built from a
    // blank item whose plist is the key, so a row always exists; set() then gives it the real
    // item.
    m_rows = new KeyedColumn<QString>([this](const QString& id, QWidget* parent) -> QWidget* {
        for (const LaunchItem& item : m_model.launchItems()) {
            if (item.id() == id)
                return new StartRow(m_model, item, parent);
        }
        LaunchItem unknown;
        unknown.plist = id;
        return new StartRow(m_model, unknown, parent);
    });
    body()->addWidget(m_rows);
    m_empty = softLine(SpeedRows::startEmpty(), 13);
    m_empty->setObjectName(u"startEmpty"_s);
    m_empty->setContentsMargins(16, 16, 16, 16);
    body()->addWidget(m_empty);
    body()->addWidget(hairlineDivider());
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(12);
    footer->addWidget(softLine(SpeedRows::startFooter(), 12), 1);
    m_loginItems = new GhostButton(SpeedRows::loginItems(), u"arrow.up.right"_s);
    m_loginItems->setObjectName(u"loginItems"_s);
    footer->addWidget(m_loginItems);
    body()->addLayout(footer);
    connect(m_loginItems, &QAbstractButton::clicked, this,
            [] { SystemPanes::open(SystemPanes::Pane::LoginItems); });
}

void StartItemsCard::set(const QList<LaunchItem>& items, bool scanned)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const LaunchItem& item : items)
        ids.append(item.id());
    m_rows->setKeys(ids);
    // The app's own autostart entry is resolved once per update, and each row is told whether its
    // item is that entry.
    const QString own = OwnPaths::autostartEntry();
    for (const LaunchItem& item : items) {
        if (auto* row = static_cast<StartRow*>(m_rows->row(item.id())))
            row->launchRow()->setItem(item, LaunchRows::isOwn(item, own));
    }
    // The empty note waits for a finished scan, so before one the card shows neither rows nor the
    // note.
    m_empty->setVisible(scanned && items.isEmpty());
    // Rechecked on every update, so the button appears only while the login items pane can be
    // opened.
    m_loginItems->setVisible(SystemPanes::canOpen(SystemPanes::Pane::LoginItems));
}

QStringList StartItemsCard::rowIds() const { return m_rows->keys(); }

// Returns the inner launch row, not the StartRow wrapper with its divider.
QWidget* StartItemsCard::row(const QString& id) const
{
    auto* row = static_cast<StartRow*>(m_rows->row(id));
    return row ? row->launchRow() : nullptr;
}

bool StartItemsCard::showsEmpty() const { return !m_empty->isHidden(); }

// One line: the cleanup module icon, the title with its detail and busy bar, and the action
// button.
CachesCard::CachesCard(AppModel& model, QWidget* parent) : Card(18, parent), m_model(model)
{
    setObjectName(u"cachesCard"_s);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    body()->addLayout(row);
    row->addWidget(new ModuleIcon(Module::Cleanup, 44), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(
        plainTextLabel(SpeedRows::cachesTitle(), systemFont(15, QFont::DemiBold), Adaptive::Ink));
    m_detail = softLine({}, 12.5);
    m_detail->setObjectName(u"cachesDetail"_s);
    texts->addWidget(m_detail);
    m_busy = new BusyBar;
    m_busy->setObjectName(u"cachesBusy"_s);
    texts->addWidget(m_busy);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    m_button = new PrimaryButton({}, u"checklist"_s);
    m_button->setObjectName(u"cachesButton"_s);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    // Once a scan has happened, the button opens the cleanup module to review its results; before
    // that, it starts a junk scan.
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_model.scannedOnce())
            m_model.setModule(Module::Cleanup);
        else
            FutureReply::published(m_model.scanJunk());
    });
    // Any of these model changes redraws the card; the refresh() below sets the first state.
    connect(&m_model, &AppModel::scanningChanged, this, &CachesCard::refresh);
    connect(&m_model, &AppModel::scannedOnceChanged, this, &CachesCard::refresh);
    connect(&m_model, &AppModel::findingsChanged, this, &CachesCard::refresh);
    refresh();
}

// The button is disabled while the model is scanning so a second scan cannot start, and the busy
// bar shows for that same time.
void CachesCard::refresh()
{
    m_detail->setText(SpeedRows::cachesDetail(m_model.scannedOnce(), m_model.safeCacheBytes()));
    m_button->setTitle(SpeedRows::cachesButton(m_model.scannedOnce()));
    m_button->setEnabled(!m_model.scanning());
    m_busy->setVisible(m_model.scanning());
}
