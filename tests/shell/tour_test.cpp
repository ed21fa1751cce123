/*
 * Tests for the guided tour over the main window: how TourGeometry places the hole and card, the
 * order of modules the steps point at, and how the TourOverlay behaves for a user by key, click,
 * pointer, pixel and accessibility tree. Geometry and step tests call static functions directly.
 * The TourTest fixture builds a MainWindow whose screens are empty named widgets, starts the tour
 * through AppModel (startTour, nextTourStep, finishOnboarding) and checks the overlay the window
 * shows for it. Each check lets fixture time pass with advance before reading the overlay, so that
 * transitions and focus moves have run.
 */
#include "shell_fixture.h"

#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/tour_progress.h"
#include "shell/main_window.h"
#include "shell/onboarding_view.h"
#include "shell/root_view.h"
#include "shell/sidebar.h"
#include "shell/sidebar_rows.h"
#include "shell/tour_overlay.h"
#include "shell/tour_step.h"
#include "support/waits.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

// Keys each rect by the module's position, which is the form TourGeometry::hole takes its rows in.
// QHash::insert replaces an earlier pair for the same module with a later one.
QHash<int, QRectF> rows(std::initializer_list<std::pair<Module, QRectF>> list)
{
    QHash<int, QRectF> out;
    for (const auto& [module, rect] : list)
        out.insert(module.position(), rect);
    return out;
}

TEST(TourGeometry, HoleAndCardFollowTheRowsAndTheWindow)
{
    // The two rows stand 3 apart (a ends at 140 and b starts at 143). A two-module step's hole is
    // their union, 12..252 by 100..183, grown by 6 on every side: (6, 94, 252, 95). A single
    // 40-high row grows the same way to 52 high.
    const QRectF a(12, 100, 240, 40);
    const QRectF b(12, 143, 240, 40);
    // Each case gives the modules of one step, the rows known, the window height, and the expected
    // hole and card top. A nullopt hole means none of the step's modules has a row, and then no
    // card is checked.
    struct Case {
        const char* name;
        QList<Module> modules;
        QHash<int, QRectF> rows;
        double height;
        std::optional<QRectF> hole;
        double cardTop;
    } cases[] = {
        {"step 2: clutter and media as one", TourStep::all().at(2).modules,
         rows({{Module::Clutter, a}, {Module::Media, b}}), 780, QRectF(6, 94, 252, 95), 31.5},
        {"step 3: speed and security", TourStep::all().at(3).modules,
         rows({{Module::Speed, a}, {Module::Security, b}}), 780, QRectF(6, 94, 252, 95), 31.5},
        {"step 5: apps and cloud", TourStep::all().at(5).modules, rows({{Module::Apps, a}, {Module::Cloud, b}}), 780,
         QRectF(6, 94, 252, 95), 31.5},
        {"one of two rows known", TourStep::all().at(5).modules, rows({{Module::Cloud, b}}), 780,
         QRectF(6, 137, 252, 52), 53},
        {"rows of other modules only", TourStep::all().at(0).modules, rows({{Module::Cloud, b}}), 780, std::nullopt,
         0},
        {"no rows", TourStep::all().at(2).modules, {}, 780, std::nullopt, 0},
        {"near the top", {Module::OneTap}, rows({{Module::OneTap, QRectF(12, 10, 240, 40)}}), 780,
         QRectF(6, 4, 252, 52), 20},
        {"near the bottom", {Module::Quarantine}, rows({{Module::Quarantine, QRectF(12, 660, 240, 40)}}), 700,
         QRectF(6, 654, 252, 52), 420},
        {"shorter than 300: the bottom bound wins", {Module::OneTap},
         rows({{Module::OneTap, QRectF(12, 10, 240, 40)}}), 250, QRectF(6, 4, 252, 52), -30},
        {"partly outside the window", {Module::Quarantine}, rows({{Module::Quarantine, QRectF(-50, 760, 240, 40)}}),
         780, QRectF(-56, 754, 252, 52), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> hole = TourGeometry::hole(c.modules, c.rows);
        EXPECT_EQ(hole, c.hole);
        if (hole) {
            // The expected tops fit a card placed 110 above the hole's centre, raised to at least
            // 20, then lowered to at most height − 280. The two-row hole centres at 141.5, which
            // gives 31.5. "Near the bottom" centres at 680, so 570 is cut to 700 − 280 = 420. At
            // height 250, the floor of 20 is overruled by 250 − 280 = −30.
            EXPECT_DOUBLE_EQ(TourGeometry::cardTop(*hole, c.height), c.cardTop);
            // Whatever the height, the card's left edge stands 30 to the right of the hole.
            EXPECT_DOUBLE_EQ(TourGeometry::cardOrigin(*hole, c.height).x(), hole->right() + 30);
        }
    }
}

TEST(TourSteps, SevenStepsInTheLanguageOfTheMoment)
{
    EXPECT_EQ(TourStep::all().size(), kTourStepCount);
    // The steps' module lists, joined in step order, must give exactly this list, with no module
    // repeated or left out. With the two-module steps at 2, 3 and 5 above, steps 0, 1, 4 and 6
    // each point at one module.
    const QList<Module> order = {Module::OneTap, Module::Cleanup, Module::Clutter, Module::Media, Module::Speed,
                                 Module::Security, Module::Lens, Module::Apps, Module::Cloud, Module::Quarantine};
    QList<Module> pointed;
    for (const TourStep& step : TourStep::all())
        pointed += step.modules;
    EXPECT_EQ(pointed, order);
}

class TourTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Marks the welcome as done and the tour as seen, so neither comes up on its own and each
        // test starts the tour itself.
        m_defaults->set(Prefs::Key::onboarded, true);
        m_defaults->set(QStringLiteral("tour_v1"), true);
    }

    // Builds and presents a window at the given size. Each module's screen is a bare widget named
    // "screen-" plus the module's raw value, so a test can find a screen by name without any real
    // content.
    std::unique_ptr<MainWindow> window(AppModel& model, QSize size = MainWindow::kDefaultSize)
    {
        auto w = std::make_unique<MainWindow>(model, [](Module module, QWidget* parent) {
            auto* screen = new QWidget(parent);
            screen->setObjectName(QStringLiteral("screen-") + module.rawValue());
            return screen;
        });
        // The window is laid out and can be grabbed without appearing on the screen.
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->resize(size);
        w->present();
        advance(100);
        return w;
    }

    // The tour started by the onboarding: with or without a scan after it.
    void startFromOnboarding(AppModel& model, bool scan)
    {
        // Clears the seen mark set in SetUp. The assert then requires that finishing the
        // onboarding starts the tour at step 0 and carries the scan choice in TourProgress.
        m_defaults->remove(QStringLiteral("tour_v1"));
        model.finishOnboarding(scan);
        ASSERT_EQ(model.tour(), (TourProgress{scan, 0}));
    }
};

TEST_F(TourTest, EscapeSkipsButNotOnTheLastStepAndReturnGoesOn)
{
    // Each step gets a fresh model and window, so each Escape starts from a tour just moved to
    // that step.
    for (int step = 0; step < kTourStepCount; ++step) {
        SCOPED_TRACE(step);
        auto model = makeModel();
        auto w = window(*model);
        startFromOnboarding(*model, true);
        for (int i = 0; i < step; ++i)
            model->nextTourStep();
        advance(1000);
        TourOverlay* tour = w->tour();
        ASSERT_NE(tour, nullptr);
        ASSERT_EQ(tour->index(), step);
        ASSERT_TRUE(tour->hole().has_value());
        // Escape on any step but the last ends the tour, and ending it early still runs the scan
        // the onboarding asked for. On the last step, Escape leaves the tour as it is.
        QTest::keyClick(tour, Qt::Key_Escape);
        const bool last = step == kTourStepCount - 1;
        EXPECT_EQ(model->tour().step.has_value(), last);
        EXPECT_EQ(model->autoScan(), !last); // the onboarding asked for a scan
        if (last) {
            // The last step has no Skip target, so only Return ends it there, again with the scan.
            EXPECT_TRUE(tour->skipRect().isEmpty());
            QTest::keyClick(tour, Qt::Key_Return);
            EXPECT_FALSE(model->tour().step.has_value());
            EXPECT_TRUE(model->autoScan());
        }
        advance(1000);
        // Either way, the overlay is removed once the tour is over.
        EXPECT_EQ(w->tour(), nullptr);
    }
}

TEST_F(TourTest, ReturnAdvancesAndTheLastStepEndsWithoutAScanUnlessAsked)
{
    // Runs once for each choice the onboarding can make.
    for (const bool scan : {false, true}) {
        SCOPED_TRACE(scan);
        auto model = makeModel();
        auto w = window(*model);
        startFromOnboarding(*model, scan);
        advance(1000);
        for (int step = 0; step < kTourStepCount; ++step) {
            ASSERT_NE(w->tour(), nullptr);
            EXPECT_EQ(w->tour()->index(), step);
            // Return on the last step ends the tour. With no skip, autoScan is set only when the
            // onboarding asked for a scan, and the tour leaves the module on OneTap.
            QTest::keyClick(w->tour(), Qt::Key_Return);
            advance(500);
        }
        EXPECT_FALSE(model->tour().step.has_value());
        EXPECT_EQ(model->autoScan(), scan);
        EXPECT_EQ(model->module(), Module::OneTap);
    }
}

TEST_F(TourTest, TheScrimTakesEveryClickTheHoleToo)
{
    auto model = makeModel();
    auto w = window(*model);
    model->startTour();
    model->nextTourStep(); // the cleanup row
    advance(1000);
    TourOverlay* tour = w->tour();
    ASSERT_NE(tour, nullptr);
    ASSERT_TRUE(tour->hole());
    // The hole's centre lies over the Cleanup row. childAt must still give the overlay, so the row
    // under the clear hole gets no click.
    const QPoint centre = tour->hole()->center().toPoint();
    EXPECT_EQ(w->childAt(centre), tour);
    QTest::mouseClick(tour, Qt::LeftButton, {}, centre);
    // Neither the module nor the selection changes from that click.
    EXPECT_EQ(model->module(), Module::OneTap);
    EXPECT_TRUE(model->selected().isEmpty());
    // The window's own shortcuts are off while the tour shows.
    for (QShortcut* shortcut : w->findChildren<QShortcut*>())
        EXPECT_FALSE(shortcut->isEnabled());
    // Next on the card moves one step.
    QTest::mouseClick(tour, Qt::LeftButton, {}, tour->nextRect().center().toPoint());
    EXPECT_EQ(model->tour().step, 2);
    // Skip from step 2 ends the tour at once.
    QTest::mouseClick(tour, Qt::LeftButton, {}, tour->skipRect().center().toPoint());
    EXPECT_FALSE(model->tour().step);
    advance(1000);
    // Once the overlay has gone, every shortcut is enabled again.
    for (QShortcut* shortcut : w->findChildren<QShortcut*>())
        EXPECT_TRUE(shortcut->isEnabled());
}

// The scrim is clear in the hole and dark outside. It and the card are
// pictures kept between frames: each must follow the hole, the pixel ratio,
// the pointer and the appearance.
TEST_F(TourTest, TheScrimIsClearInTheHoleAndDarkOutsideAndItsPicturesFollowEachChange)
{
    auto model = makeModel();
    auto w = window(*model);
    model->startTour();
    advance(1000);
    TourOverlay* tour = w->tour();
    ASSERT_NE(tour, nullptr);
    // Renders the overlay and its children into a white image at the given device pixel ratio. A
    // clear pixel then reads white, and a scrim pixel reads the scrim over white.
    const auto frame = [&](qreal ratio) {
        QImage image(tour->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        tour->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const auto at = [](const QImage& image, const QPointF& point) {
        // Reads the pixel under a logical point: at ratio 2, the point (10, 20) reads pixel (20,
        // 40).
        return QColor(image.pixel((point * image.devicePixelRatio()).toPoint()));
    };
    const QImage start = frame(1);
    const QPointF first = tour->hole()->center();
    EXPECT_EQ(at(start, first), QColor(Qt::white));
    // A corner far from the hole shows the scrim, with its red within 2 of 127 over white.
    EXPECT_NEAR(at(start, QPointF(tour->width() - 10, tour->height() - 10)).red(), 127, 2);
    // The card sits 30 to the right of the hole, 400 wide.
    EXPECT_DOUBLE_EQ(tour->cardRect().left(), tour->hole()->right() + 30);
    EXPECT_DOUBLE_EQ(tour->cardRect().width(), 400);
    model->nextTourStep();
    advance(1000);
    const QPointF second = tour->hole()->center();
    // The second step's hole must lie somewhere else, or the checks below would prove nothing.
    ASSERT_NE(first, second);
    // At both ratios the new hole is clear and the old one is dark, so a picture kept from the
    // first hole or the first ratio fails here.
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = frame(ratio);
        EXPECT_EQ(at(image, second), QColor(Qt::white));
        EXPECT_NEAR(at(image, first).red(), 127, 2);
        EXPECT_NEAR(at(image, QPointF(tour->width() - 10, tour->height() - 10)).red(), 127, 2);
    }
    // Hovering Next lightens it; the card turns dark with the appearance.
    const QPointF next = tour->nextRect().center() + QPointF(0, tour->nextRect().height() / 2 - 4);
    // A point on the card, 30 in from its left edge and 8 above its bottom.
    const QPointF card = tour->cardRect().topLeft() + QPointF(30, tour->cardRect().height() - 8);
    // Sends a plain pointer move with no button held, as hovering does.
    const auto move = [&](const QPointF& point) {
        QMouseEvent event(QEvent::MouseMove, point, tour->mapToGlobal(point), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(tour, &event);
    };
    const QImage still = frame(2);
    move(next);
    const QImage hovered = frame(2);
    EXPECT_GT(at(hovered, next).lightness(), at(still, next).lightness());
    move(QPointF(tour->width() - 5, tour->height() - 5));
    // Moving away must give back the exact still frame, so nothing of the hover stays in the kept
    // picture.
    EXPECT_EQ(frame(2), still);
    Theme::forceDark(true);
    const QImage dark = frame(2);
    // Dark is switched off again right after the frame is made, so later steps and tests use the
    // light appearance.
    Theme::forceDark(false);
    // The card point must be darker by more than 100 of lightness.
    EXPECT_LT(at(dark, card).lightness(), at(still, card).lightness() - 100);
}

TEST_F(TourTest, StepsScrollTheirRowsIntoSightInTheSmallestWindow)
{
    auto model = makeModel();
    auto w = window(*model, QSize(1040, 520));
    model->startTour();
    for (int step = 0; step < kTourStepCount; ++step) {
        advance(1000);
        SCOPED_TRACE(step);
        TourOverlay* tour = w->tour();
        ASSERT_NE(tour, nullptr);
        ASSERT_TRUE(tour->hole().has_value());
        // With the window this short, the first module of each step must still have a non-empty
        // row rect in the sidebar.
        const QRect row = w->root()->sidebar()->rowRect(TourStep::all().at(step).modules.first());
        EXPECT_FALSE(row.isEmpty());
        // The ring glides toward the hole. Once the glide stops, within 5 s, the ring must sit
        // exactly on the hole.
        EXPECT_TRUE(Waits::until([&] { return !tour->ringGliding(); }, 5000));
        EXPECT_EQ(tour->ringRect(), *tour->hole());
        model->nextTourStep();
    }
}

TEST_F(TourTest, WithoutRowsOnlyTheScrimShowsAndEscapeStillEndsTheLastStep)
{
    int skips = 0;
    int nexts = 0;
    // The overlay on its own. Its row lookup gives an empty rect for every module, the second
    // member is left empty, and the last two count Next and Skip calls.
    TourOverlay tour({[](Module) { return QRectF(); }, {}, [&] { ++nexts; }, [&] { ++skips; }});
    tour.setAttribute(Qt::WA_DontShowOnScreen);
    tour.resize(1180, 780);
    tour.show();
    // With no row there is no hole, and so no card to place.
    tour.setIndex(kTourStepCount - 1);
    EXPECT_FALSE(tour.hole());
    EXPECT_TRUE(tour.cardRect().isEmpty());
    // Return on the card-less last step calls no Next.
    QTest::keyClick(&tour, Qt::Key_Return);
    EXPECT_EQ(nexts, 0);
    // Escape there calls Skip exactly once.
    QTest::keyClick(&tour, Qt::Key_Escape);
    EXPECT_EQ(skips, 1);
}

// A screen reader finds Skip and Next as buttons on the card, and pressing
// them goes as a click does; after the tour the keyboard is on the screen's row.
TEST_F(TourTest, SkipAndNextArePressedThroughTheAccessibilityTreeAndFocusLandsOnTheRow)
{
    auto model = makeModel();
    auto w = window(*model);
    startFromOnboarding(*model, false);
    advance(1000);
    TourOverlay* tour = w->tour();
    ASSERT_NE(tour, nullptr);
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(tour);
    QAccessibleInterface* next = QAccessible::queryAccessibleInterface(tour->nextButton());
    QAccessibleInterface* skip = QAccessible::queryAccessibleInterface(tour->skipButton());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(skip, nullptr);
    // A non-negative index shows that both buttons are children of the overlay's interface.
    EXPECT_GE(card->indexOfChild(next), 0);
    EXPECT_GE(card->indexOfChild(skip), 0);
    EXPECT_EQ(next->role(), QAccessible::Button);
    EXPECT_EQ(next->text(QAccessible::Name), QStringLiteral("Next"));
    EXPECT_EQ(skip->text(QAccessible::Name), QStringLiteral("Skip"));
    EXPECT_FALSE(next->state().invisible);
    // Pressing Next through its action interface moves the tour one step, as a click does.
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    advance(500);
    ASSERT_NE(w->tour(), nullptr);
    EXPECT_EQ(w->tour()->index(), 1);
    // Return through steps 1 to 5 reaches the last step, index 6.
    for (int step = 1; step < kTourStepCount - 1; ++step) {
        QTest::keyClick(w->tour(), Qt::Key_Return);
        advance(500);
    }
    ASSERT_NE(w->tour(), nullptr);
    EXPECT_TRUE(w->tour()->skipButton()->isHidden()) << "the last step has no Skip";
    EXPECT_EQ(w->tour()->nextButton()->accessibleName(), QStringLiteral("Let's go"));
    // QApplication::focusWidget reports focus only inside the active window, so the window is made
    // active and the overlay focused before the last press.
    QApplication::setActiveWindow(w.get());
    w->tour()->setFocus();
    QAccessible::queryAccessibleInterface(w->tour()->nextButton())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    advance(1000);
    EXPECT_EQ(w->tour(), nullptr);
    EXPECT_FALSE(model->tour().step.has_value());
    // The sidebar row of the module the tour ended on gets the keyboard.
    EXPECT_EQ(QApplication::focusWidget(), w->root()->sidebar()->row(model->module()));
}

// Skip and Next take the keyboard: Tab goes between them and never leaves the
// card. Each step comes with buttons of its own and the keyboard moves onto
// them once (Skip stays on Skip, else Next), so a screen reader says the step's
// title and body, which the buttons carry; Return and Escape keep their keys
// from either button, and after the tour the keyboard is on the screen's row.
TEST_F(TourTest, SkipAndNextTakeTheKeyboardAndEachStepIsHeardAsItComes)
{
    // Runs in English and in Spanish; the button names and the step text must follow the language.
    for (const bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "es" : "en");
        setLanguage(spanish ? "es" : "en");
        auto model = makeModel();
        auto w = window(*model);
        QApplication::setActiveWindow(w.get());
        // As after the welcome: the keyboard was on nothing that stays.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        startFromOnboarding(*model, false);
        advance(1000);
        TourOverlay* tour = w->tour();
        ASSERT_NE(tour, nullptr);
        // The overlay is heard as a modal dialog.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(tour)->role(), QAccessible::Dialog);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(tour)->state().modal);
        const QList<TourStep> steps = TourStep::all();
        // Checks that the keyboard is on `button` and that its description is the step's heard
        // text. That text starts with the step's label and holds its title and body.
        const auto heardOn = [&](QAbstractButton* button, int step) {
            SCOPED_TRACE(step);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), button);
            const QString description = button->accessibleDescription();
            EXPECT_EQ(description, TourOverlay::stepHeard(step, kTourStepCount, steps.at(step)));
            EXPECT_TRUE(description.contains(steps.at(step).title));
            EXPECT_TRUE(description.contains(steps.at(step).body));
            EXPECT_TRUE(description.startsWith(TourOverlay::stepLabel(step, kTourStepCount)));
        };
        heardOn(tour->nextButton(), 0);
        EXPECT_EQ(tour->nextButton()->accessibleName(), Text::pick("Next", "Siguiente"));
        EXPECT_EQ(tour->skipButton()->accessibleName(), Text::pick("Skip", "Omitir"));

        // Tab between the two, both ways, never out of the card.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), tour->skipButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), tour->nextButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), tour->skipButton());

        QList<QWidget*> moves;
        // Records every widget that gets the keyboard, so the test can count how often focus moves
        // on a step change.
        const QMetaObject::Connection heard =
            QObject::connect(qApp, &QApplication::focusChanged, [&moves](QWidget*, QWidget* now) { moves.append(now); });
        // Return on Skip goes on (Return is Next's key); the keyboard stays on Skip.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        advance(500);
        ASSERT_EQ(tour->index(), 1);
        heardOn(tour->skipButton(), 1);
        // There is exactly one focus move, onto the new step's Skip, with no other widget in
        // between.
        EXPECT_EQ(moves, QList<QWidget*>{tour->skipButton()});
        // Space on Next presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Cleared after the Tab, so only the move that the step change causes is counted.
        moves.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        advance(500);
        ASSERT_EQ(tour->index(), 2);
        heardOn(tour->nextButton(), 2);
        EXPECT_EQ(moves, QList<QWidget*>{tour->nextButton()});
        // From step 2 on, Return on Next reaches each step with the keyboard on Next.
        for (int step = 3; step < kTourStepCount; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            advance(500);
            ASSERT_EQ(tour->index(), step);
            heardOn(tour->nextButton(), step);
        }
        // The last step: no Skip, Tab stays on "Let's go", Escape does nothing.
        EXPECT_TRUE(tour->skipButton()->isHidden());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), tour->nextButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Escape on the last step leaves the tour up.
        ASSERT_NE(w->tour(), nullptr);
        moves.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        advance(1000);
        // Disconnected inside the loop, because the lambda holds a reference to `moves`, which
        // ends with this pass.
        QObject::disconnect(heard);
        EXPECT_EQ(w->tour(), nullptr);
        QWidget* row = w->root()->sidebar()->row(model->module());
        EXPECT_EQ(QApplication::focusWidget(), row);
        // The row has a name for a screen reader to say.
        EXPECT_FALSE(row->accessibleName().isEmpty());
        EXPECT_EQ(moves, QList<QWidget*>{row}) << "from the card straight to the row";
    }
    // Sets the language back to English for the tests that follow.
    setLanguage("en");
}

// Escape skips from either button, and the keyboard goes back to where it was
// when the tour came (a button of the screen), else to the screen's row.
TEST_F(TourTest, AfterTheTourTheKeyboardGoesBackToWhereItWas)
{
    auto model = makeModel();
    auto w = window(*model);
    QApplication::setActiveWindow(w.get());
    // Finds the oneTap screen by the name the fixture's factory gives it.
    QWidget* screen = w->root()->findChild<QWidget*>(QStringLiteral("screen-oneTap"));
    ASSERT_NE(screen, nullptr);
    // The button is a child of the screen and is deleted by hand further down.
    auto* opener = new QPushButton(QStringLiteral("See the tour again"), screen);
    opener->show();
    opener->setFocus(Qt::TabFocusReason);
    model->startTour();
    advance(1000);
    ASSERT_NE(w->tour(), nullptr);
    // When the tour comes, it takes the keyboard from the opener onto Next.
    EXPECT_EQ(QApplication::focusWidget(), w->tour()->nextButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->tour()->skipButton());
    // Escape from Skip skips, just as it does from Next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(1000);
    EXPECT_EQ(w->tour(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), opener);

    // Its opener gone meanwhile: the screen's row.
    model->startTour();
    advance(1000);
    ASSERT_NE(w->tour(), nullptr);
    // The opener is deleted while the tour shows, so the widget the tour remembered no longer
    // exists when the tour ends.
    delete opener;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(1000);
    EXPECT_EQ(QApplication::focusWidget(), w->root()->sidebar()->row(model->module()));
}

// From the welcome's last button straight onto the tour's Next, once.
TEST_F(TourTest, TheKeyboardGoesFromTheWelcomeStraightToTheTour)
{
    // With neither mark set, the welcome comes up.
    m_defaults->remove(Prefs::Key::onboarded);
    m_defaults->remove(QStringLiteral("tour_v1"));
    auto model = makeModel();
    auto w = window(*model);
    QApplication::setActiveWindow(w.get());
    OnboardingView* welcome = w->onboarding();
    ASSERT_NE(welcome, nullptr);
    // Three steps forward reach the page that holds the widget named onboardingAnalyze.
    for (int i = 0; i < 3; ++i)
        welcome->stepForward();
    advance(2000);
    QWidget* analyze = welcome->findChild<QWidget*>(QStringLiteral("onboardingAnalyze"));
    ASSERT_NE(analyze, nullptr);
    analyze->setFocus(Qt::TabFocusReason);
    QList<QWidget*> moves;
    const QMetaObject::Connection heard =
        QObject::connect(qApp, &QApplication::focusChanged, [&moves](QWidget*, QWidget* now) { moves.append(now); });
    // Space presses it. The tour that follows must get the keyboard in a single move, with nothing
    // focused in between.
    QTest::keyClick(analyze, Qt::Key_Space);
    advance(2000);
    QObject::disconnect(heard);
    ASSERT_NE(w->tour(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), w->tour()->nextButton());
    EXPECT_EQ(moves, QList<QWidget*>{w->tour()->nextButton()});
}

TEST_F(TourTest, TheCardSpeaksTheLanguageOfTheMoment)
{
    auto model = makeModel();
    auto w = window(*model);
    model->startTour();
    model->nextTourStep();
    model->nextTourStep();
    advance(1000);
    TourOverlay* tour = w->tour();
    ASSERT_NE(tour, nullptr);
    // Step 2 is heard as "3 of 7", with the names of its two modules joined.
    EXPECT_EQ(tour->accessibleName(), QStringLiteral("3 of 7: My clutter, Photos & videos"));
    setLanguage("es");
    advance(100);
    ASSERT_NE(w->tour(), nullptr);
    // After the language changes, the overlay the window shows carries the Spanish name.
    EXPECT_EQ(w->tour()->accessibleName(), QStringLiteral("3 de 7: Mi desorden y Fotos y videos"));
    // accent(true) gives the brand's cyan and accent(false) gives its blue.
    EXPECT_EQ(TourOverlay::accent(true), Brand::cyan());
    EXPECT_EQ(TourOverlay::accent(false), Brand::blue());
}

TEST_F(TourTest, TheOnboardingShowsUntilFinishedAndIsMadeFreshEachTime)
{
    m_defaults->remove(Prefs::Key::onboarded);
    m_defaults->remove(QStringLiteral("tour_v1"));
    auto model = makeModel();
    auto w = window(*model);
    // The QPointer turns null once the view is deleted, which the test checks after finishing.
    QPointer<OnboardingView> first = w->onboarding();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(w->tour(), nullptr);
    first->stepForward();
    advance(2000);
    QTest::keyClick(first, Qt::Key_Escape); // nothing: the onboarding has no Escape
    EXPECT_FALSE(model->onboarded());
    // finish(true) asks for the scan, which shows up as autoScan after the tour ends.
    first->finish(true);
    advance(2000);
    // The finished welcome is deleted, not just hidden.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(w->tour(), nullptr); // the tour follows the first onboarding
    model->endTour();
    advance(1000);
    EXPECT_TRUE(model->autoScan());
    EXPECT_EQ(w->tour(), nullptr);
}

} // namespace
