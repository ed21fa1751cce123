#include "shell/main_window.h"

#include "design/components/confirm_move_sheet.h"
#include "design/components/fade_ghost.h"
#include "design/components/focus_place.h"
#include "design/components/kit_helpers.h"
#include "design/components/overlay_host.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "shell/celebration_sheet.h"
#include "shell/flight_layer.h"
#include "shell/onboarding_view.h"
#include "shell/root_view.h"
#include "shell/sidebar.h"
#include "shell/sidebar_rows.h"
#include "shell/tour_overlay.h"

#include <QtGui/QAccessible>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>

#include <utility>

namespace {

// The window as assistive technology meets it: its children are the layers a
// person can reach, so under the welcome, the tour or a sheet only that layer
// is heard, never the screens it covers.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(MainWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

    [[nodiscard]] QList<QWidget*> layers() const { return static_cast<const MainWindow*>(widget())->reachableLayers(); }

    int childCount() const override { return static_cast<int>(layers().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> reachable = layers();
        return index >= 0 && index < reachable.size() ? QAccessible::queryAccessibleInterface(reachable.at(index))
                                                      : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return static_cast<int>(layers().indexOf(qobject_cast<QWidget*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QList<QWidget*> reachable = layers();
        for (auto it = reachable.crbegin(); it != reachable.crend(); ++it) {
            const QRect area((*it)->mapToGlobal(QPoint(0, 0)), (*it)->size());
            if (area.contains(x, y))
                return QAccessible::queryAccessibleInterface(*it);
        }
        return nullptr;
    }
};

QAccessibleInterface* windowFactory(const QString&, QObject* object)
{
    auto* window = qobject_cast<MainWindow*>(object);
    return window ? new WindowAccessible(window) : nullptr;
}

} // namespace

MainWindow::MainWindow(AppModel& model, ScreenFactory factory, QWidget* parent, Content content)
    : QWidget(parent), m_model(model), m_factory(std::move(factory))
{
    // Before anything makes the window's interface (a title change does).
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tovalin"));
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    // paintEvent covers the window: no platform background under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_flight = new FlightLayer(
        model,
        [this] {
            if (!m_root)
                return QRectF();
            const QRect row = m_root->sidebar()->rowRect(Module::Quarantine);
            return QRectF(row.isEmpty() ? QRect() : QRect(m_flight->mapFrom(this, row.topLeft()), row.size()));
        },
        this);
    m_overlays = new OverlayHost(this);
    m_keeper = new FocusPlace::Keeper(this);
    // A toast under a sheet waits for it to close, whoever opened it: its
    // time runs only while it is in sight.
    connect(m_overlays, &OverlayHost::blockingChanged, &m_model, &AppModel::holdToast);
    if (content == Content::Now)
        rebuild();

    // Ctrl+, explicitly: the platform's Preferences key is empty on some desktops.
    auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    connect(settings, &QShortcut::activated, this, [this] { m_model.setModule(Module::Settings); });
    auto* quit = new QShortcut(QKeySequence::Quit, this);
    connect(quit, &QShortcut::activated, qApp, &QCoreApplication::quit);
    m_shortcuts = {settings, quit};
    connect(m_overlays, &OverlayHost::blockingChanged, this, &MainWindow::refreshShortcuts);
    connect(&m_model, &AppModel::onboardedChanged, this, &MainWindow::refreshFirstRun);
    connect(&m_model, &AppModel::tourChanged, this, &MainWindow::refreshFirstRun);
    // The tour points at the sidebar's rows: it comes with the content.
    if (m_root)
        refreshFirstRun();
    else
        m_firstRunPending = true;

    connect(&m_model, &AppModel::arrivalChanged, this, [this] {
        const std::optional<Arrival>& arrival = m_model.arrival();
        // Only a new arrival flies; clearing it does nothing.
        if (!arrival || arrival->id == m_lastArrival)
            return;
        m_lastArrival = arrival->id;
        m_flight->land(*arrival);
    });
    bindSheets();
}

MainWindow::~MainWindow()
{
    // The window going away closes what is open unanswered.
    m_overlays->dismissAll();
}

namespace {

// A first-run layer leaves with a fade. It may be the one whose button is
// being clicked, so it goes once control is back in the event loop.
void retire(QWidget* layer, const Curve& fade)
{
    new FadeGhost(layer, fade);
    layer->hide();
    layer->deleteLater();
}

} // namespace

OnboardingView* MainWindow::onboarding() const { return m_onboarding.data(); }

TourOverlay* MainWindow::tour() const { return m_tour.data(); }

QList<QWidget*> MainWindow::reachableLayers() const
{
    // Children in stacking order: raise() puts a layer last.
    QList<QWidget*> layers;
    for (QObject* child : children()) {
        auto* layer = qobject_cast<QWidget*>(child);
        if (!layer || layer->isWindow() || layer->isHidden())
            continue;
        const bool keepsKeyboard = layer == m_onboarding || layer == m_tour
                                   || (layer == m_overlays && m_overlays->blocking());
        if (keepsKeyboard)
            layers.clear();
        layers.append(layer);
    }
    return layers;
}

void MainWindow::rebuild()
{
    // The control with the keyboard, found again in the new content (the
    // language box that asked for the rebuild, by its object name).
    const std::optional<Kit::FocusMark> focus = Kit::focusInside(m_root);
    delete m_root;
    m_root = new RootView(m_model, m_factory, this);
    m_root->setGeometry(rect());
    m_root->show();
    m_root->lower();
    connect(m_root->sidebar(), &Sidebar::rowsMoved, m_flight, qOverload<>(&QWidget::update));
    connect(m_root->sidebar(), &Sidebar::rowsMoved, this, [this] {
        if (m_tour)
            m_tour->refreshRows();
    });
    stackLayers();
    Kit::restoreFocus(m_root, focus);
    if (std::exchange(m_firstRunPending, false))
        refreshFirstRun();
    emit rebuilt();
}

void MainWindow::present()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->setGeometry(rect());
    m_flight->setGeometry(rect());
    for (QWidget* layer : {static_cast<QWidget*>(m_onboarding.data()), static_cast<QWidget*>(m_tour.data()),
                           static_cast<QWidget*>(m_handOver.data())}) {
        if (layer)
            layer->setGeometry(rect());
    }
}

void MainWindow::stackLayers()
{
    // Root, flight, the first-run layers, then sheets and the alert above all.
    m_flight->raise();
    if (m_onboarding)
        m_onboarding->raise();
    if (m_tour)
        m_tour->raise();
    if (m_handOver)
        m_handOver->raise();
    m_overlays->raise();
}

void MainWindow::refreshShortcuts()
{
    // Sheets, the onboarding and the tour keep the keyboard to themselves.
    const bool trapped = m_overlays->blocking() || m_onboarding || m_tour;
    for (QShortcut* shortcut : std::as_const(m_shortcuts))
        shortcut->setEnabled(!trapped);
}

void MainWindow::refreshFirstRun()
{
    const Curve fade = MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade);
    // Made fresh each time it is shown: "See the welcome again" starts at scene 0.
    if (!m_model.onboarded() && !m_onboarding) {
        // Over screens already on show (erasing the data, seeing the welcome
        // again) the two cross-fade: the screens' picture fades out over the
        // opaque onboarding, which takes clicks and keys from the start.
        const QPixmap before = isVisible() && fade.seconds > 0.0 ? contentPicture() : QPixmap();
        m_onboarding = new OnboardingView(m_model, this);
        m_onboarding->setGeometry(rect());
        m_onboarding->show();
        if (!before.isNull()) {
            delete m_handOver;
            m_handOver = new FadeGhost(this, before, rect(), fade);
        }
    }

    // The keyboard goes from a first-run layer that leaves straight to what
    // comes next: the tour's card, else what the tour was opened from, else
    // the screen's own row; never through whatever Qt would pick meanwhile.
    const auto holds = [this](const QWidget* layer) {
        const QWidget* focused = QApplication::focusWidget();
        return layer && (focused == layer || layer->isAncestorOf(focused));
    };
    const auto focusScreen = [this] {
        if (m_tourOpener && m_tourOpener->isVisible() && m_tourOpener->isEnabled()) {
            m_tourOpener->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (m_root) {
            if (QWidget* row = m_root->sidebar()->row(m_model.module()))
                row->setFocus(Qt::OtherFocusReason);
        }
    };
    const bool welcomeLeaves = m_model.onboarded() && m_onboarding;
    const std::optional<int> step = m_model.onboarded() ? m_model.tour().step : std::nullopt;
    if (step && !m_tour) {
        // What the keyboard was on when the tour came, to go back to after it.
        QWidget* focused = QApplication::focusWidget();
        m_tourOpener = focused && isAncestorOf(focused) && !holds(m_onboarding) ? focused : nullptr;
        TourOverlay::Hooks hooks;
        hooks.rowRect = [this](Module module) {
            if (!m_root || !m_tour)
                return QRectF();
            const QRect row = m_root->sidebar()->rowRect(module);
            return row.isEmpty() ? QRectF() : QRectF(QRect(m_tour->mapFrom(this, row.topLeft()), row.size()));
        };
        hooks.reveal = [this](const QList<Module>& modules) {
            if (m_root)
                m_root->sidebar()->revealRows(modules);
        };
        hooks.onNext = [this] { m_model.nextTourStep(); };
        hooks.onSkip = [this] { m_model.endTour(); };
        m_tour = new TourOverlay(std::move(hooks), this);
        m_tour->setGeometry(rect());
        m_tour->setIndex(*step);
        m_tour->show();
    } else if (step) {
        m_tour->setIndex(*step);
    } else if (m_tour) {
        const bool hadFocus = !QApplication::focusWidget() || holds(m_tour);
        if (hadFocus)
            focusScreen();
        retire(m_tour, fade);
        m_tour = nullptr;
        m_tourOpener = nullptr;
    }
    if (welcomeLeaves) {
        if (holds(m_onboarding) && !m_tour) {
            m_tourOpener = nullptr;
            focusScreen();
        }
        delete m_handOver; // gone at once if the welcome ends before it
        retire(m_onboarding, fade);
        m_onboarding = nullptr;
    }
    stackLayers();
    refreshShortcuts();
}

QPixmap MainWindow::contentPicture() const
{
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Theme::color(Adaptive::Ground));
    if (m_root && !size().isEmpty())
        m_root->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void MainWindow::paintEvent(QPaintEvent*)
{
    // The ground under everything, whatever the platform's palette says.
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(Adaptive::Ground));
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // Qt asks here too when the control with the keyboard is hidden or
    // turned off: it goes to the place that control stood instead.
    return m_keeper->handOff() || QWidget::focusNextPrevChild(next);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_keepRunning && m_keepRunning()) {
        event->ignore();
        hide();
        return;
    }
    m_overlays->dismissAll();
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::bindSheets()
{
    connect(&m_model, &AppModel::pendingMoveChanged, this, &MainWindow::openMoveSheet);
    connect(&m_model, &AppModel::celebrationChanged, this, &MainWindow::openCelebration);
    connect(&m_model, &AppModel::messageChanged, this, &MainWindow::openAlert);
}

void MainWindow::openMoveSheet()
{
    const std::optional<PendingMove>& move = m_model.pendingMove();
    if (!move)
        return;
    const PendingMove pending = *move;
    ConfirmMoveSheet::Request request{{}, pending.headline, pending.note, pending.action, pending.leftOut};
    request.lines.reserve(pending.lines.size());
    for (const PendingMove::Line& line : pending.lines)
        request.lines.append({line.name, line.detail, line.bytes});
    // Close first (only a property that still holds this request), then act:
    // the move and its flight happen while the sheet is gone.
    auto clear = [this, id = pending.id] {
        if (m_model.pendingMove() && m_model.pendingMove()->id == id)
            m_model.setPendingMove(std::nullopt);
    };
    auto* sheet = new ConfirmMoveSheet(std::move(request),
                                       {[clear, pending] {
                                            clear();
                                            pending.confirm();
                                        },
                                        [clear, pending] {
                                            clear();
                                            pending.cancel();
                                        }});
    m_overlays->present(QStringLiteral("move"), sheet, sheet->unanswered());
}

void MainWindow::openCelebration()
{
    const std::optional<Arrival>& celebration = m_model.celebration();
    if (!celebration)
        return;
    const QUuid id = celebration->id;
    auto* sheet = new CelebrationSheet(m_model, celebration->bytes, celebration->batchID);
    m_overlays->present(QStringLiteral("celebration"), sheet, [this, id] {
        if (m_model.celebration() && m_model.celebration()->id == id)
            m_model.setCelebration(std::nullopt);
    });
}

void MainWindow::openAlert()
{
    const std::optional<QString>& message = m_model.message();
    if (!message)
        return;
    const QString text = *message;
    m_overlays->alert(text, [this, text] {
        if (m_model.message() == text)
            m_model.setMessage(std::nullopt);
    });
}
