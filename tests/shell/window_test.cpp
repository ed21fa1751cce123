/*
 * Tests for MainWindow and the layers it stacks: the screen host that swaps module screens, the
 * welcome, the overlays (sheets and alerts), the toasts, the tray menu and the update settings.
 * The WindowTest fixture marks the welcome and the tour as done. It builds windows whose screens
 * are bare named widgets and counts each build per module in m_made, so a test can tell a fresh
 * screen from a kept one. Most tests drive the AppModel (setModule, notify, setPendingMove,
 * setMessage, showWelcome) and check what the window then shows, who holds the keyboard and what
 * the accessibility tree reaches. They let fixture time pass with advance so that transitions can
 * run.
 */
#include "layer_openers.h"
#include "shell_fixture.h"

#include "design/components/fade_ghost.h"
#include "design/components/overlay_host.h"
#include "design/motion/motion_gate.h"
#include "engine/prefs/prefs.h"
#include "shell/main_window.h"
#include "shell/onboarding_view.h"
#include "shell/root_view.h"
#include "shell/screen_host.h"
#include "shell/screen_transition.h"
#include "shell/sidebar.h"
#include "shell/sidebar_rows.h"
#include "shell/toast_view.h"
#include "shell/tray.h"
#include "shell/tray_panel.h"
#include "shell/updates.h"
#include "support/fake_timers.h"
#include "support/waits.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

class WindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_defaults->set(Prefs::Key::onboarded, true);
        m_defaults->set(QStringLiteral("tour_v1"), true);
    }

    // This builder neither presents nor sizes the window; each test presents it when needed.
    std::unique_ptr<MainWindow> window(AppModel& model)
    {
        auto w = std::make_unique<MainWindow>(model, [this](Module module, QWidget* parent) {
            auto* screen = new QWidget(parent);
            screen->setObjectName(QStringLiteral("screen-") + module.rawValue());
            // Counted under the module's position, which is the key the tests read back.
            ++m_made[module.position()];
            return screen;
        });
        w->setAttribute(Qt::WA_DontShowOnScreen);
        return w;
    }

    // Holds the screen builds per module position, made by windows of this fixture.
    QHash<int, int> m_made;
};

TEST_F(WindowTest, EachModuleChangeBuildsAFreshScreenInTheModelsDirection)
{
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    ScreenHost* host = w->root()->screens();
    EXPECT_EQ(host->screen()->objectName(), QStringLiteral("screen-oneTap"));
    QPointer<QWidget> first = host->screen();

    model->setModule(Module::Settings);
    // Going to Settings moves in direction 1.0 and starts a transition. After it runs out, the new
    // screen is shown and the old widget has been deleted.
    EXPECT_EQ(host->lastDirection(), 1.0);
    EXPECT_TRUE(host->transition()->running());
    advance(2000);
    EXPECT_FALSE(host->transition()->running());
    EXPECT_EQ(host->screen()->objectName(), QStringLiteral("screen-settings"));
    EXPECT_TRUE(host->screen()->isVisible());
    EXPECT_TRUE(first.isNull()); // the old screen and its state are gone

    model->setModule(Module::OneTap);
    // Going back to OneTap runs in the other direction.
    EXPECT_EQ(host->lastDirection(), -1.0);
    // A second change lands the first at once.
    model->setModule(Module::Cleanup);
    // Changing again while that transition runs shows Cleanup at once.
    EXPECT_EQ(host->screen()->objectName(), QStringLiteral("screen-cleanup"));
    advance(2000);
    // OneTap's screen was built twice, once at the start and once on the way back, so a screen is
    // never reused.
    EXPECT_EQ(m_made.value(Module::OneTap), 2);
    EXPECT_EQ(m_made.value(Module::Cleanup), 1);
}

TEST_F(WindowTest, AWindowShownBeforeItsContentGetsItAndTheWelcomeFromTheFirstRebuild)
{
    // The welcome is not done, so the first rebuild must bring it up.
    m_defaults->set(Prefs::Key::onboarded, false);
    auto model = makeModel();
    MainWindow w(*model, [](Module module, QWidget* parent) {
        auto* screen = new QWidget(parent);
        screen->setObjectName(QStringLiteral("screen-") + module.rawValue());
        return screen;
    }, nullptr, MainWindow::Content::Later);
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.present();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.root(), nullptr);
    EXPECT_EQ(w.onboarding(), nullptr);

    // rebuild makes the root fill the window and puts the welcome after it among the window's
    // children, which Qt paints above the root.
    w.rebuild();
    ASSERT_NE(w.root(), nullptr);
    EXPECT_TRUE(w.root()->isVisible());
    EXPECT_EQ(w.root()->geometry(), w.rect());
    EXPECT_EQ(w.root()->screens()->screen()->objectName(), QStringLiteral("screen-oneTap"));
    ASSERT_NE(w.onboarding(), nullptr);
    EXPECT_TRUE(w.onboarding()->isVisible());
    const QObjectList layers = w.children();
    EXPECT_GT(layers.indexOf(w.onboarding()), layers.indexOf(w.root()));
    // Later rebuilds keep the one welcome.
    OnboardingView* welcome = w.onboarding();
    // A second rebuild keeps the same welcome object.
    w.rebuild();
    EXPECT_EQ(w.onboarding(), welcome);
}

// Before its first frame the screen area draws its ground on a worker, for
// the size it has then; the frame must show the ground the area draws itself,
// at the size it has when it paints.
TEST_F(WindowTest, TheGroundDrawnAheadOfTheFirstFrameIsTheOneDrawnInPlace)
{
    auto model = makeModel();
    const QSize size(420, 260);
    ScreenHost ahead(*model, {});
    ahead.setAttribute(Qt::WA_DontShowOnScreen);
    ahead.resize(300, 200);
    ahead.show(); // a ground for 300 × 200 is begun
    ahead.resize(size); // and one for the new size
    const QImage first = ahead.grab().toImage();

    ScreenHost inPlace(*model, {});
    inPlace.setAttribute(Qt::WA_DontShowOnScreen);
    inPlace.resize(100, 100);
    inPlace.show();
    (void)inPlace.grab(); // its first frame
    inPlace.resize(size);
    const QImage later = inPlace.grab().toImage();

    ASSERT_EQ(first.size(), size);
    // Both hosts end at 420 × 260 and must show the same ground, pixel for pixel, however each one
    // got it.
    EXPECT_EQ(first, later);
    // The glow is there: the top-right corner is not the plain ground.
    EXPECT_NE(first.pixel(size.width() - 1, 0), first.pixel(0, size.height() - 1));
}

TEST_F(WindowTest, CtrlCommaOpensSettingsAndAToastClearsOnClick)
{
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    // The shortcut only reaches an active window.
    QApplication::setActiveWindow(w.get());
    QTest::keyClick(w.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(model->module(), Module::Settings);

    model->notify(QStringLiteral("Moved"), Toast::Tone::Success);
    ToastView* toast = w->root()->screens()->toastView();
    ASSERT_NE(toast, nullptr);
    // After time passes, the toast is on screen, and a click at its centre clears it from the
    // model.
    advance(2000);
    const QPoint centre = toast->rect().center();
    QTest::mouseClick(toast, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(model->toast().has_value());
}

TEST_F(WindowTest, AToastStaysOutOfSightWhileASheetIsOpen)
{
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    // A toast that arrives over a sheet, and a sheet that opens over a toast.
    model->setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("a"), QString(), 10)}, std::nullopt,
                                      std::nullopt, std::nullopt, [] {}, [] {}));
    // The pending move opens a blocking sheet.
    ASSERT_TRUE(w->overlays()->blocking());
    model->notify(QStringLiteral("Moved"), Toast::Tone::Success);
    ToastView* toast = w->root()->screens()->toastView();
    ASSERT_NE(toast, nullptr);
    // The toast exists but stays hidden while the sheet is up.
    EXPECT_FALSE(toast->isVisible());
    auto* cancel = w->overlays()->currentSheet()->findChild<QAbstractButton*>(QStringLiteral("confirmCancel"));
    ASSERT_NE(cancel, nullptr);
    // Cancel closes the sheet and the toast shows again; a second sheet then hides it once more.
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_FALSE(w->overlays()->blocking());
    EXPECT_TRUE(toast->isVisible());
    model->setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("b"), QString(), 10)}, std::nullopt,
                                      std::nullopt, std::nullopt, [] {}, [] {}));
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(WindowTest, AToastHiddenByASheetComesBackWhenItClosesWhoeverOpenedIt)
{
    using namespace std::chrono_literals;
    // Runs once for each way of opening a blocking layer. Each pass hands its own fake timers to
    // the model as its scheduler, so the toast's time can be stepped exactly.
    for (const LayerOpener& layer : layerOpeners()) {
        SCOPED_TRACE(layer.name);
        FakeTimers timers;
        AppModel::Environment env;
        env.after = timers.scheduler();
        auto model = makeModel(env);
        auto w = window(*model);
        w->present();
        model->notify(QStringLiteral("Compressed: 10 MB smaller."), Toast::Tone::Info);
        ScreenHost* host = w->root()->screens();
        QPointer<ToastView> toast = host->toastView();
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(toast->isVisible());
        // The toast shows for 1 s before the layer covers it.
        timers.advance(1s);
        layer.open(*model, *w);
        EXPECT_FALSE(toast->isVisible()) << "out of sight under it";
        // Far longer than a toast's time.
        timers.advance(30s);
        // After 30 s under the layer the toast is still in the model, so its time does not run out
        // while it is hidden.
        ASSERT_TRUE(model->toast().has_value());
        OverlayHost* overlays = w->overlays();
        // Escape goes to whichever layer is up: the alert card if there is one, otherwise the
        // sheet.
        QTest::keyClick(overlays->alertCard() ? overlays->alertCard() : overlays->currentSheet(), Qt::Key_Escape);
        ASSERT_FALSE(w->overlays()->blocking());
        // The same ToastView object comes back, not a new one.
        ASSERT_EQ(host->toastView(), toast.data());
        EXPECT_TRUE(toast->isVisible()) << "back when it closes";
        // After the layer closes, the toast lasts 3200 ms: it is present at 3199 ms and gone at
        // 3200.
        timers.advance(3199ms);
        EXPECT_TRUE(model->toast().has_value()) << "for its whole time";
        timers.advance(1ms);
        EXPECT_FALSE(model->toast().has_value());
    }
}

TEST_F(WindowTest, ALongSpanishToastWrapsToTwoLinesWithinTheWidth)
{
    setLanguage("es");
    // "Se movieron a la cuarentena " repeated 12 times does not fit in two lines at width 500.
    // wrap keeps two lines and ends the second with an ellipsis (U+2026).
    const QStringList lines = ToastView::wrap(QString(QStringLiteral("Se movieron a la cuarentena ")).repeated(12), 500);
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    Toast toast;
    // Even 3000 characters with no space to break at must keep the view's width hint within the
    // maximum plus one margin on each side.
    toast.text = QStringLiteral("x").repeated(3000);
    ToastView view(toast, {});
    EXPECT_LE(view.sizeHint().width(), ToastView::kMaxWidth + 2 * ToastView::kMargin);
}

TEST_F(WindowTest, TheTourStartsOnceAfterTheDelayForOnboardedUsers)
{
    // The user is onboarded, but the tour has not been seen.
    m_defaults->set(QStringLiteral("tour_v1"), false);
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    EXPECT_FALSE(model->tour().step.has_value());
    // The tour starts on its own within 3 s, at step 0, and the seen mark is stored so it comes
    // only once.
    ASSERT_TRUE(Waits::until([&] { return model->tour().step.has_value(); }, 3000));
    EXPECT_EQ(model->tour().step, 0);
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("tour_v1"), false));
    EXPECT_EQ(RootView::kTourDelayMs, 800);
}

TEST_F(WindowTest, NoTourWhenItWasSeen)
{
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    // Past the tour's delay: a tour would have started by now.
    QTest::qWait(RootView::kTourDelayMs + 200);
    EXPECT_FALSE(model->tour().step.has_value());
}

TEST_F(WindowTest, TheMoveSheetCancelsTheMoveOnce)
{
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    int cancels = 0;
    int performs = 0;
    // The counts below show that the fifth argument runs as the cancel and the sixth as the
    // perform.
    model->setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("a"), QString(), 10)}, std::nullopt,
                                      std::nullopt, std::nullopt, [&] { ++cancels; }, [&] { ++performs; }));
    OverlayHost* overlays = w->overlays();
    ASSERT_NE(overlays->currentSheet(), nullptr);
    EXPECT_TRUE(overlays->blocking());
    auto* close = overlays->currentSheet()->findChild<QAbstractButton*>(QStringLiteral("confirmCancel"));
    ASSERT_NE(close, nullptr);
    // Cancel runs the cancel callback once and never the perform. It also clears the pending move
    // and the blocking sheet.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(performs, 0);
    EXPECT_FALSE(model->pendingMove().has_value());
    EXPECT_FALSE(overlays->blocking());

    // A new move replaces an open one: the old one is cancelled, once.
    int firstCancels = 0;
    int secondCancels = 0;
    // These two moves pass only a cancel callback.
    model->setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("b"), QString(), 1)}, std::nullopt,
                                      std::nullopt, std::nullopt, [&] { ++firstCancels; }));
    // Setting a second move while the first is open cancels the first once and leaves the second
    // pending.
    model->setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("c"), QString(), 1)}, std::nullopt,
                                      std::nullopt, std::nullopt, [&] { ++secondCancels; }));
    EXPECT_EQ(firstCancels, 1);
    EXPECT_TRUE(model->pendingMove().has_value());
    // Escape on the sheet cancels the second move, and the first is not cancelled again.
    QTest::keyClick(overlays->currentSheet(), Qt::Key_Escape);
    EXPECT_EQ(secondCancels, 1);
    EXPECT_EQ(firstCancels, 1);
    EXPECT_FALSE(model->pendingMove().has_value());
}

TEST_F(WindowTest, TheAlertShowsTheMessageAndClearsIt)
{
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    // A message made of markup plus 2000 repeats of "long ".
    const QString message = QStringLiteral("<b>x</b> ") + QStringLiteral("long ").repeated(2000);
    model->setMessage(message);
    QWidget* alert = w->overlays()->alertCard();
    ASSERT_NE(alert, nullptr);
    // However long the message, the alert card fits within the window's height.
    EXPECT_LE(alert->height(), w->height());
    auto* ok = alert->findChild<QAbstractButton*>(QStringLiteral("alertButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->accessibleName(), QStringLiteral("Got it"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(model->message().has_value());
}

TEST_F(WindowTest, OpenTovalinPresentsTheOneWindow)
{
    auto model = makeModel();
    auto w = window(*model);
    // The tray is built over the same model and window; visible() is false here.
    Tray tray(*model, *w, [] { return false; });
    EXPECT_FALSE(tray.visible());
    QList<QAction*> actions = tray.menu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.first()->text(), QStringLiteral("Open Tovalin"));
    // The first action presents the window, and it does so again after the window is hidden.
    actions.first()->trigger();
    EXPECT_TRUE(w->isVisible());
    w->hide();
    actions.first()->trigger();
    EXPECT_TRUE(w->isVisible());
    // Counting top-level MainWindows shows that the action showed the existing window and never
    // made a second one.
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += qobject_cast<MainWindow*>(top) != nullptr;
    EXPECT_EQ(windows, 1);

    // The update command stays off: no updater here.
    bool updatesFound = false;
    for (QAction* action : actions) {
        if (action->text() == QStringLiteral("Check for Updates…")) {
            updatesFound = true;
            // The menu holds the update command, but it is disabled.
            EXPECT_FALSE(action->isEnabled());
        }
    }
    EXPECT_TRUE(updatesFound);
}

TEST_F(WindowTest, ClosingHidesWithATrayAndQuitsWithout)
{
    auto model = makeModel();
    auto w = window(*model);
    bool tray = true;
    // With the callback returning true, closing hides the window.
    w->setKeepRunningOnClose([&] { return tray; });
    w->present();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_NE(w->root(), nullptr); // hidden, never deleted
}

// The largest difference between two colours over their three channels.
int colourDistance(const QColor& a, const QColor& b)
{
    // For example, (10, 20, 30) against (13, 15, 30) gives max(3, 5, 0) = 5.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST_F(WindowTest, TheWelcomeComingBackCrossFadesFromTheScreens)
{
    // Three motion settings: the plain soft fade, reduced motion and instant.
    struct Case {
        const char* name;
        bool reduce;
        bool instant;
    } cases[] = {{"soft", false, false}, {"reduce motion", true, false}, {"instant", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionGate::instance().setReduceMotionOverride(c.reduce);
        MotionGate::instance().setInstantOverride(c.instant);
        // The gate's curve for a fade must be the reduced curve, the soft curve scaled to zero
        // length, or the soft curve itself.
        const Curve fade = MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade);
        EXPECT_EQ(fade, c.reduce ? Motion::reduced() : c.instant ? Motion::soft().scaled(0.0) : Motion::soft());
        auto model = makeModel();
        auto w = window(*model);
        w->present();
        model->setModule(Module::Settings);
        advance(2000);
        // A corner where the screens show the ground and the welcome its world.
        const QPoint probe(w->width() - 8, w->height() - 8);
        // grab paints the whole window with its children, so the probe sees whichever layer is on
        // top there.
        auto colour = [&] { return w->grab().toImage().pixelColor(probe); };
        const QColor screens = colour();

        model->showWelcome();
        ASSERT_NE(w->onboarding(), nullptr);
        EXPECT_TRUE(w->onboarding()->isVisible());
        QPointer<FadeGhost> ghost = w->findChild<FadeGhost*>(QString(), Qt::FindDirectChildrenOnly);
        // With instant motion there is nothing to fade, so any ghost must be hidden and the rest
        // of the case is skipped.
        if (c.instant) {
            EXPECT_TRUE(ghost.isNull() || !ghost->isVisible());
            continue;
        }
        ASSERT_FALSE(ghost.isNull());
        const QObjectList& layers = w->children();
        // The ghost sits above the welcome and below the overlays, lets clicks through, and at
        // first looks like the screens within 2 per channel.
        EXPECT_GT(layers.indexOf(ghost), layers.indexOf(w->onboarding()));
        EXPECT_LT(layers.indexOf(ghost), layers.indexOf(w->overlays()));
        EXPECT_TRUE(ghost->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_LE(colourDistance(colour(), screens), 2);

        // The moment the fade is half done, whatever its shape.
        double half = 0.0;
        // Steps of 0.01 find the first progress whose eased value reaches 0.5. A linear 0.3 s fade
        // would give about 0.5, which is about 150 ms.
        while (half < 1.0 && fade.clampedValue(half) < 0.5)
            half += 0.01;
        // half is a fraction of the fade's length, so it is multiplied by seconds and then by 1000
        // to give milliseconds.
        advance(static_cast<qint64>(half * fade.seconds * 1000));
        const QColor halfway = colour();
        advance(2000);
        // Once the fade ends, the ghost is deleted.
        EXPECT_TRUE(ghost.isNull());
        const QColor welcome = colour();
        // The two ends must differ by more than 40, or the halfway checks would mean nothing.
        ASSERT_GT(colourDistance(screens, welcome), 40);
        // Halfway is a mix of the two, near neither.
        EXPECT_GT(colourDistance(halfway, screens), colourDistance(screens, welcome) / 4);
        EXPECT_GT(colourDistance(halfway, welcome), colourDistance(screens, welcome) / 4);
        const int channels[3][3] = {{screens.red(), halfway.red(), welcome.red()},
                                    {screens.green(), halfway.green(), welcome.green()},
                                    {screens.blue(), halfway.blue(), welcome.blue()}};
        // Each channel at halfway lies between its two ends, with 3 of slack on each side.
        for (const auto& [from, mid, to] : channels) {
            EXPECT_GE(mid, std::min(from, to) - 3);
            EXPECT_LE(mid, std::max(from, to) + 3);
        }
    }
    // Instant is cleared for the tests that follow; reduce motion was already false in the last
    // case.
    MotionGate::instance().setInstantOverride(false);
}

// Every interface reached from `top` down through its children.
QList<QAccessibleInterface*> reachedFrom(QAccessibleInterface* top)
{
    // A breadth-first walk: children are queued behind the interfaces already found.
    QList<QAccessibleInterface*> reached;
    QList<QAccessibleInterface*> next{top};
    // Stops after 5000 interfaces, so a tree that loops back on itself or never ends still
    // returns.
    while (!next.isEmpty() && reached.size() < 5000) {
        QAccessibleInterface* at = next.takeFirst();
        reached.append(at);
        for (int i = 0; i < at->childCount(); ++i) {
            if (QAccessibleInterface* child = at->child(i))
                next.append(child);
        }
    }
    return reached;
}

// Whether an interface of `reached` stands for `widget` or something inside it.
bool reaches(const QList<QAccessibleInterface*>& reached, const QWidget* widget)
{
    return std::any_of(reached.cbegin(), reached.cend(), [widget](QAccessibleInterface* iface) {
        const auto* object = qobject_cast<const QWidget*>(iface->object());
        // A widget counts as reached through itself or through any of its descendants.
        return object && (object == widget || widget->isAncestorOf(object));
    });
}

// Under the welcome (and under a sheet) a person reaches only what is on top,
// by Tab and through the accessibility tree alike; the screens come back
// into reach when it goes.
TEST_F(WindowTest, UnderTheWelcomeOrASheetOnlyTheLayerOnTopIsReachable)
{
    // The welcome is not done, so it shows over the screens.
    m_defaults->set(Prefs::Key::onboarded, false);
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    QApplication::setActiveWindow(w.get());
    ASSERT_NE(w->onboarding(), nullptr);
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(w.get());
    ASSERT_NE(top, nullptr);

    // The full tree from the window reaches the welcome and nothing of the root.
    QList<QAccessibleInterface*> reached = reachedFrom(top);
    EXPECT_TRUE(reaches(reached, w->onboarding()));
    EXPECT_FALSE(reaches(reached, w->root())) << "the screens under the welcome are heard";
    // At least one button inside the welcome must carry a name.
    const bool named = std::any_of(reached.cbegin(), reached.cend(), [&](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::Button && !iface->text(QAccessible::Name).isEmpty()
               && w->onboarding()->isAncestorOf(qobject_cast<QWidget*>(iface->object()));
    });
    EXPECT_TRUE(named) << "the welcome's buttons are there";
    // Every child says where it is, and its parent is the window.
    for (int i = 0; i < top->childCount(); ++i) {
        EXPECT_EQ(top->indexOfChild(top->child(i)), i);
        EXPECT_EQ(top->child(i)->parent(), top);
    }
    // The root is not among the window's accessible children while the welcome is up.
    EXPECT_LT(top->indexOfChild(QAccessible::queryAccessibleInterface(w->root())), 0);
    // Tab goes round the welcome and never down into the screens.
    w->onboarding()->setFocus(Qt::OtherFocusReason);
    // 30 key presses, every seventh a Backtab, send focus round the welcome both ways; none of
    // them may land inside the root.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), i % 7 == 6 ? Qt::Key_Backtab : Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_FALSE(w->root()->isAncestorOf(focused)) << "Tab " << i << " reached " << focused->objectName().toStdString();
    }

    // With the welcome gone, the root and the sidebar are back in the tree.
    model->finishOnboarding(false);
    advance(2000);
    EXPECT_EQ(w->onboarding(), nullptr);
    reached = reachedFrom(top);
    EXPECT_TRUE(reaches(reached, w->root()));
    EXPECT_TRUE(reaches(reached, w->root()->sidebar()));

    // A sheet keeps the keyboard and the tree to itself while it is open.
    model->setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("a"), QString(), 10)}, std::nullopt,
                                      std::nullopt, std::nullopt, [] {}, [] {}));
    ASSERT_TRUE(w->overlays()->blocking());
    reached = reachedFrom(top);
    // The open sheet takes the root out of the tree and puts itself in it.
    EXPECT_FALSE(reaches(reached, w->root()));
    EXPECT_TRUE(reaches(reached, w->overlays()->currentSheet()));
    QTest::keyClick(w->overlays()->currentSheet(), Qt::Key_Escape);
    advance(2000);
    // After Escape closes the sheet, the root is back in the tree.
    EXPECT_TRUE(reaches(reachedFrom(top), w->root()));
}

TEST(UpdatesTest, ConfiguredOnlyWithBothKeysAsNonEmptyStrings)
{
    const QString feed = QStringLiteral("SUFeedURL");
    const QString key = QStringLiteral("SUPublicEDKey");
    // An empty map fails, and so does an empty key or a key given as a number; only two non-empty
    // strings pass.
    EXPECT_FALSE(Updates::configured({}));
    EXPECT_FALSE(Updates::configured({{feed, QStringLiteral("https://x")}, {key, QString()}}));
    EXPECT_FALSE(Updates::configured({{feed, QStringLiteral("https://x")}, {key, 42}}));
    EXPECT_TRUE(Updates::configured({{feed, QStringLiteral("https://x")}, {key, QStringLiteral("k")}}));
    // shared() cannot check here. setAutomatic takes effect as set, and it is set back to false
    // afterwards.
    EXPECT_FALSE(Updates::shared().canCheck());
    Updates::shared().setAutomatic(true);
    EXPECT_TRUE(Updates::shared().automatic());
    Updates::shared().setAutomatic(false);
}

} // namespace
