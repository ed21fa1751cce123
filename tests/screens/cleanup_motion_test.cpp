/*
 * Tests the cleanup screen's motion and related details: the values CleanupMotion::look produces,
 * the marks on rows in two languages, folding a group card on a fake clock, the ghost widgets that
 * picture a leaving card or row after a confirmed move, and where the place explanation sits and
 * how it sizes. The fixture builds models from findings, makes real files below the home directory
 * for moves, shows screens off screen at a fixed width of 916, and drives animation by moving a
 * fake clock and ticking the AnimationDriver. Tests that expect motion call runMotion after show,
 * and then step time only through advance.
 */
#include "cleanup_places.h"
#include "design/components/buttons.h"
#include "design/components/path_text.h"
#include "design/components/chips.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/prefs.h"
#include "model/app_model.h"
#include "model/pending_move.h"
#include "platform/defaults.h"
#include "screens/cleanup/cleanup_motion.h"
#include "screens/cleanup/cleanup_rows.h"
#include "screens/cleanup/cleanup_screen.h"
#include "screens/cleanup/cleanup_widgets.h"
#include "screens/common/symbol_button.h"
#include "support/temp_tree.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

class CleanupMotionTest : public UiTest {
protected:
    std::unique_ptr<AppModel> model(const QList<Finding>& found)
    {
        // Every model shares the fixture's defaults, so a pref set through m_defaults, such as the
        // language, reaches the screen built on it.
        return cleanupModel(found, m_defaults, m_dir.path());
    }
    // A file of `bytes` below the test's home, where moves are allowed.
    QString file(const QString& name, int bytes = 2048)
    {
        // The file is created with the given size; the returned path is what the tests use as a
        // finding's path and what the move acts on.
        m_home.sized(name, bytes);
        return m_home.path(name);
    }
    static void show(QWidget& screen, int height = 780)
    {
        // WA_DontShowOnScreen lets the screen lay out and paint without a visible window;
        // processEvents then lets the layout finish so heights read right after show are final.
        screen.setAttribute(Qt::WA_DontShowOnScreen);
        screen.resize(916, height);
        screen.show();
        QCoreApplication::processEvents();
    }
    // Motion on the fake clock from here on.
    void runMotion()
    {
        // Pins the clock to m_now, so animations started from here on measure time only through
        // advance and never through the real clock.
        setInstant(false);
        MotionClock::setFakeNow(m_now);
    }
    // Moves the fake clock forward, ticks the driver once so every running animation computes its
    // state for the new time, then lets layouts and paints run; advance(60) from the start sets
    // the clock to 5'000'060.
    void advance(qint64 ms)
    {
        m_now += ms;
        MotionClock::setFakeNow(m_now);
        AnimationDriver::instance().tick();
        QCoreApplication::processEvents();
    }
    static GroupCard* card(QWidget& screen, Place::Group group)
    {
        // Cards are found by object name "group-" plus the group's raw value; the result is null
        // when the screen has no card for that group, which the move test relies on.
        return screen.findChild<GroupCard*>(QStringLiteral("group-") + group.rawValue());
    }
    static QList<CleanupGhost*> ghosts(QWidget& screen, CleanupGhost::Kind kind)
    {
        QList<CleanupGhost*> out;
        // Hidden ghosts are skipped, so only ghosts that are still visible are counted.
        for (CleanupGhost* ghost : screen.findChildren<CleanupGhost*>()) {
            if (ghost->kind() == kind && !ghost->isHidden())
                out.append(ghost);
        }
        return out;
    }

    QTemporaryDir m_dir;
    // A random UUID in the folder name gives each test its own fresh tree below home.
    TempTree m_home{QDir::homePath() + QStringLiteral("/.cache/cleanup-motion-") + QUuid::createUuid().toString(QUuid::Id128)};
    // Starting value of the fake clock; only advance changes it.
    qint64 m_now = 5'000'000;
};

} // namespace

// Reading the table: CardOut at 0.5 gives opacity 0.5 and scale 0.98, halfway between 1 and 0.96;
// RowOut at 1.0 slides 40 with trailing 1, and at 0.5 with trailing -1 slides -20, so the slide
// follows progress and the sign of trailing. With reduce set, opacity still fades but dx and scale
// stay put, and progress 3.0 gives the same look as 1.0. No case moves dy.
TEST(CleanupMotionLook, cardsScaleAtTheTopAndRowsSlideTrailingAndOnlyFadeUnderReduceMotion)
{
    using K = CleanupMotion::Kind;
    const struct {
        K kind;
        double progress;
        bool reduce;
        double trailing;
        double opacity, dx, scale;
    } cases[] = {
        {K::CardIn, 0.0, false, 1, 0.0, 0, 1},     {K::CardIn, 0.5, false, 1, 0.5, 0, 1},
        {K::CardOut, 0.0, false, 1, 1.0, 0, 1},    {K::CardOut, 1.0, false, 1, 0.0, 0, 0.96},
        {K::CardOut, 0.5, false, 1, 0.5, 0, 0.98}, {K::CardOut, 1.0, true, 1, 0.0, 0, 1},
        {K::RowIn, 0.25, false, 1, 0.25, 0, 1},    {K::RowOut, 1.0, false, 1, 0.0, 40, 1},
        {K::RowOut, 0.5, false, -1, 0.5, -20, 1},  {K::RowOut, 1.0, true, 1, 0.0, 0, 1},
        {K::RowOut, 3.0, false, 1, 0.0, 40, 1},
    };
    for (const auto& c : cases) {
        const ArriveModifier::Look look = CleanupMotion::look(c.kind, c.progress, c.reduce, c.trailing);
        // Each message prints the kind and progress, so a failure points to its row of the table.
        EXPECT_NEAR(look.opacity, c.opacity, 1e-9) << int(c.kind) << ' ' << c.progress;
        EXPECT_NEAR(look.dx, c.dx, 1e-9) << int(c.kind) << ' ' << c.progress;
        EXPECT_DOUBLE_EQ(look.dy, 0.0);
        EXPECT_NEAR(look.scale, c.scale, 1e-9) << int(c.kind) << ' ' << c.progress;
    }
}

TEST_F(CleanupMotionTest, marksDrawTheKitsSymbolsBeforeTheirWordsInBothLanguages)
{
    const Place regrows = place(QStringLiteral("caches"), Place::Group::Caches, Safety::Safe, true);
    const Place still = place(QStringLiteral("logs"), Place::Group::Caches);
    // The fourth field is true only for the first finding; per the case comment, being in use wins
    // over growing back.
    const auto m = model({{QStringLiteral("/h/open"), regrows, 10, true},
                          {QStringLiteral("/h/grows"), regrows, 9, false},
                          {QStringLiteral("/h/plain"), still, 8, false}});
    CleanupScreen screen(*m);
    GroupCard* group = card(screen, Place::Group::Caches);
    const struct {
        const char* path;
        const char* en;
        const char* es;
        const char* symbol;
        bool tip;
    } cases[] = {
        {"/h/open", "Open now", "Abierta ahora", "exclamationmark.circle", true}, // in use beats regrowing
        {"/h/grows", "Grows back", "Vuelve a crecer", "arrow.triangle.2.circlepath", false},
    };
    for (const auto& c : cases) {
        Pill* mark = group->row(QString::fromUtf8(c.path))->markView();
        EXPECT_FALSE(mark->isHidden());
        EXPECT_EQ(mark->text(), QString::fromUtf8(c.en));
        EXPECT_EQ(mark->style().symbol, QString::fromUtf8(c.symbol));
        EXPECT_TRUE(Icons::has(mark->style().symbol));
        EXPECT_EQ(mark->toolTip().contains(QStringLiteral("This app is open.")), c.tip);
        // The language is changed after the mark exists, so this checks that the mark updates its
        // text in place; it is switched back so the next case starts in English.
        m_defaults->set(Prefs::Key::language, QStringLiteral("es"));
        EXPECT_EQ(mark->text(), QString::fromUtf8(c.es));
        m_defaults->set(Prefs::Key::language, QStringLiteral("en"));
    }
    // A place without the regrowing flag, whose finding is not in use, shows no mark.
    EXPECT_TRUE(group->row(QStringLiteral("/h/plain"))->markView()->isHidden());
    // Only the open-now mark is checked for the warning accent colour.
    EXPECT_EQ(group->row(QStringLiteral("/h/open"))->markView()->style().text, Theme::accent(Accent::Warning));
}

TEST_F(CleanupMotionTest, theFoldPlaysOnTheClockKeptUnderReduceMotionAndLandsAtOnceWhenInstant)
{
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches);
    QList<Finding> found;
    for (int i = 0; i < 5; ++i)
        found.append({QStringLiteral("/h/%1").arg(i), p, 100 - i, false});
    const auto m = model(found);
    // Both passes make the same checks, so the fold plays on the clock with reduce motion set as
    // well as without it.
    for (const bool reduce : {false, true}) {
        CleanupScreen screen(*m);
        show(screen);
        runMotion();
        MotionGate::instance().setReduceMotionOverride(reduce);
        GroupCard* group = card(screen, Place::Group::Caches);
        auto* chevron = static_cast<SymbolButton*>(group->foldButton());
        const int openHeight = group->height();

        // The state changes at the click while the animation trails: folding is true and isOpen is
        // already false before any time passes.
        QTest::mouseClick(group->foldButton(), Qt::LeftButton);
        EXPECT_TRUE(group->folding()) << reduce;
        EXPECT_FALSE(group->isOpen());
        // At 60 ms the fold is under way: the chevron sits strictly between 0 and -90 degrees and
        // the card has begun to shrink.
        advance(60);
        EXPECT_LT(chevron->angle(), 0.0);
        EXPECT_GT(chevron->angle(), -90.0);
        EXPECT_LT(group->height(), openHeight);
        // 2000 ms is past the end of the fold, so the final state must hold: body hidden and the
        // card under a third of its open height.
        advance(2000);
        EXPECT_FALSE(group->folding());
        EXPECT_DOUBLE_EQ(chevron->angle(), -90.0);
        EXPECT_TRUE(group->body()->isHidden());
        const int foldedHeight = group->height();
        EXPECT_LT(foldedHeight, openHeight / 3);

        QTest::mouseClick(group->foldButton(), Qt::LeftButton);
        advance(60);
        EXPECT_GT(group->height(), foldedHeight);
        // Reversing mid-opening must end at exactly the folded height, not at a height taken from
        // the partly open card.
        QTest::mouseClick(group->foldButton(), Qt::LeftButton); // folds back from where it is
        advance(2000);
        EXPECT_EQ(group->height(), foldedHeight);
        QTest::mouseClick(group->foldButton(), Qt::LeftButton);
        advance(2000);
        EXPECT_TRUE(group->isOpen());
        EXPECT_FALSE(group->body()->isHidden());
        EXPECT_DOUBLE_EQ(chevron->angle(), 0.0);
        // After reopening, the card returns to its exact first height with all 5 rows.
        EXPECT_EQ(group->height(), openHeight);
        EXPECT_EQ(group->rowCount(), 5);
        // The override lives on a shared instance, so it is cleared to keep it from carrying into
        // the next pass and into other tests.
        MotionGate::instance().setReduceMotionOverride(false);
    }

    setInstant(true);
    CleanupScreen screen(*m);
    show(screen);
    GroupCard* group = card(screen, Place::Group::Caches);
    // In instant mode the click lands with no advance: no folding, body hidden and chevron at -90
    // at once.
    QTest::mouseClick(group->foldButton(), Qt::LeftButton);
    EXPECT_FALSE(group->folding());
    EXPECT_TRUE(group->body()->isHidden());
    EXPECT_DOUBLE_EQ(static_cast<SymbolButton*>(group->foldButton())->angle(), -90.0);
}

TEST_F(CleanupMotionTest, aConfirmedMovePlaysTheLeavingCardAndRowThenTheirPicturesGo)
{
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches);
    const Place trash = place(QStringLiteral("trash"), Place::Group::Trash);
    const QString kept = file(QStringLiteral("kept"));
    const QString row = file(QStringLiteral("row"));
    const QString whole = file(QStringLiteral("whole"));
    const auto m = model({{kept, caches, 2048, false}, {row, caches, 2048, false}, {whole, trash, 2048, false}});
    CleanupScreen screen(*m);
    show(screen);
    runMotion();
    // Ticking `whole` empties the trash card, which must leave, while ticking `row` removes only
    // one row from the caches card.
    m->setTicked({row, whole}, true);
    // The move does not happen until the pending move is confirmed.
    static_cast<void>(m->cleanSelected());
    ASSERT_TRUE(Waits::until([&] { return m->pendingMove().has_value(); }));
    m->pendingMove()->confirm();
    // Waits up to 20 s for the move to finish; on failure the model's message is printed.
    ASSERT_TRUE(Waits::until([&] { return m->findings().size() == 1; }, 20000)) << m->message().value_or(QString()).toStdString();

    EXPECT_EQ(card(screen, Place::Group::Trash), nullptr);
    EXPECT_EQ(card(screen, Place::Group::Caches)->rowCount(), 1);
    // The real card and row are gone at once, while one picture of each plays its exit.
    EXPECT_EQ(ghosts(screen, CleanupGhost::Kind::CardOut).size(), 1) << "the trash card's picture plays its exit";
    EXPECT_EQ(ghosts(screen, CleanupGhost::Kind::RowOut).size(), 1) << "so does the moved row's";
    advance(3000);
    // Sending the posted DeferredDelete events removes ghosts scheduled with deleteLater before
    // the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.findChildren<CleanupGhost*>().isEmpty());
}

TEST_F(CleanupMotionTest, aLeavingCardTallerThanTheViewIsPicturedOnlyWhereItShows)
{
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches);
    const Place trash = place(QStringLiteral("trash"), Place::Group::Trash);
    QList<Finding> found{{file(QStringLiteral("kept")), caches, 2048, false}};
    QStringList moved;
    // 80 rows make the trash card taller than the 500-pixel screen, as the assert below confirms.
    for (int i = 0; i < 80; ++i) {
        moved.append(file(QStringLiteral("thrown%1").arg(i)));
        found.append({moved.last(), trash, 2048, false});
    }
    const auto m = model(found);
    CleanupScreen screen(*m);
    show(screen, 500);
    runMotion();
    ASSERT_GT(card(screen, Place::Group::Trash)->height(), screen.height()) << "the card runs past the view";
    m->setTicked(moved, true);
    static_cast<void>(m->cleanSelected());
    ASSERT_TRUE(Waits::until([&] { return m->pendingMove().has_value(); }));
    m->pendingMove()->confirm();
    ASSERT_TRUE(Waits::until([&] { return m->findings().size() == 1; }, 20000)) << m->message().value_or(QString()).toStdString();

    const QList<CleanupGhost*> leaving = ghosts(screen, CleanupGhost::Kind::CardOut);
    ASSERT_EQ(leaving.size(), 1);
    // The ghost is cut to the part of the card on screen: more than nothing, but never taller than
    // the screen.
    EXPECT_GT(leaving.first()->height(), 0);
    EXPECT_LE(leaving.first()->height(), screen.height());
}

TEST_F(CleanupMotionTest, nothingPlaysWhenMotionIsInstant)
{
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches);
    const QString kept = file(QStringLiteral("kept"));
    const QString gone = file(QStringLiteral("gone"));
    const auto m = model({{kept, caches, 2048, false}, {gone, caches, 2048, false}});
    // runMotion is never called, so there is no fake clock to advance and no ghost must appear.
    CleanupScreen screen(*m);
    show(screen);
    m->setTicked({gone}, true);
    static_cast<void>(m->cleanSelected());
    ASSERT_TRUE(Waits::until([&] { return m->pendingMove().has_value(); }));
    m->pendingMove()->confirm();
    ASSERT_TRUE(Waits::until([&] { return m->findings().size() == 1; }, 20000));
    EXPECT_TRUE(screen.findChildren<CleanupGhost*>().isEmpty());
}

TEST_F(CleanupMotionTest, theExplanationFitsItsTextsAndNeverCoversTheBar)
{
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches, Safety::Safe, true);
    QList<Finding> found;
    for (int i = 0; i < 12; ++i)
        found.append({QStringLiteral("/h/%1").arg(i), p, 100 - i, false});
    const auto m = model(found);
    m->setTicked({QStringLiteral("/h/0")}, true);

    // Room enough: as tall as its texts, with no empty band under the path.
    {
        CleanupScreen screen(*m);
        show(screen);
        // The info button opens the explanation, which PlaceExplanation::current then returns.
        card(screen, Place::Group::Caches)->row(QStringLiteral("/h/0"))->infoButton()->click();
        PlaceExplanation* popover = PlaceExplanation::current();
        ASSERT_NE(popover, nullptr);
        QCoreApplication::processEvents();
        // pathBottom is the bottom edge of the path view in the popover's coordinates; the space
        // left below it must be 18 pixels, give or take 2.
        const int pathBottom = popover->pathView()->mapTo(popover, QPoint(0, popover->pathView()->height())).y();
        EXPECT_LE(popover->height() - pathBottom, 18 + 2);
        EXPECT_GE(popover->height() - pathBottom, 18 - 2);
        // A maximum of 0 means all the texts fit with nothing to scroll.
        EXPECT_EQ(popover->scrollArea()->verticalScrollBar()->maximum(), 0);
        QTest::keyClick(&screen, Qt::Key_Escape);
    }
    // A short window: it stays above the bar and its texts scroll.
    {
        CleanupScreen screen(*m);
        // 330 pixels is too short to hold the whole explanation.
        show(screen, 330);
        QWidget* bar = screen.findChild<QWidget*>(QStringLiteral("cleanup-bar"));
        ASSERT_NE(bar, nullptr);
        card(screen, Place::Group::Caches)->row(QStringLiteral("/h/0"))->infoButton()->click();
        PlaceExplanation* popover = PlaceExplanation::current();
        ASSERT_NE(popover, nullptr);
        QCoreApplication::processEvents();
        const int barTop = bar->mapTo(&screen, QPoint(0, 0)).y();
        // The popover must end at or above the bar's top and start at or below the top of the
        // screen, so its texts scroll instead.
        EXPECT_LE(popover->geometry().bottom(), barTop);
        EXPECT_GE(popover->geometry().top(), 0);
        EXPECT_GT(popover->scrollArea()->verticalScrollBar()->maximum(), 0);
        QTest::keyClick(&screen, Qt::Key_Escape);
    }
}
