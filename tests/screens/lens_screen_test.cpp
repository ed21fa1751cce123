/*
 * Drives the Lens screen, a sunburst map of a folder tree with rows for the shown folder's
 * children, through a hand-built DiskNode tree and an AppModel whose mapFolder returns it.
 * Navigation lives in the model's lens stack. The static LensRows open, back and crumb rules
 * compute a new stack, or nullopt for no change, and rows, crumbs, keys and chart clicks all
 * change that stack, which the view then redraws. A latch handed to the model holds a map
 * mid-walk, so tests see the intro, measuring and mapped states in turn. Other tests check hover
 * tinting, accessible buttons, where focus lands after each move, and both languages.
 */
#include "design/components/accessible_buttons.h"
#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/components/world_header.h"
#include "design/mascot/robot_view.h"
#include "engine/junk/explainer.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/file_reveal.h"
#include "platform/home_layout.h"
#include "screens/lens/lens_rows.h"
#include "screens/lens/lens_view.h"
#include "screens/lens/lens_widgets.h"
#include "screens/lens/sunburst_chart.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>
#include <functional>
#include <latch>
#include <numbers>

namespace {

// A hand-made four-level tree under `top`:
//   top ─ deep (folder) ─ mid (folder) ─ low (folder) ─ end.bin
//       │               └ notes.txt
//       ├ leaf (folder without children)
//       ├ big.iso (file)
//       └ empty (0-byte folder with a child)
struct Tree {
    // Each node is kept so tests can compare it with rows, stack entries and the chart's root.
    DiskNodePtr root, deep, mid, low, notes, leaf, iso, empty;
};

Tree makeTree(const QString& top)
{
    Tree t;
    const auto at = [&top](const QString& rest) { return top + u'/' + rest; };
    // Built bottom-up, since each DiskNode is made with its children already in hand.
    t.low = DiskNode::make(at(QStringLiteral("deep/mid/low")), std::nullopt, 100, true,
                           {DiskNode::make(at(QStringLiteral("deep/mid/low/end.bin")), std::nullopt, 100, false)});
    t.mid = DiskNode::make(at(QStringLiteral("deep/mid")), std::nullopt, 400, true, {t.low});
    t.notes = DiskNode::make(at(QStringLiteral("deep/notes.txt")), std::nullopt, 200, false);
    t.deep = DiskNode::make(at(QStringLiteral("deep")), std::nullopt, 600, true, {t.mid, t.notes});
    t.leaf = DiskNode::make(at(QStringLiteral("leaf")), std::nullopt, 250, true);
    t.iso = DiskNode::make(at(QStringLiteral("big.iso")), std::nullopt, 150, false);
    // A zero-byte folder that still has a child, to check "0 KB" on a folder that opens.
    t.empty = DiskNode::make(at(QStringLiteral("empty")), std::nullopt, 0, true,
                             {DiskNode::make(at(QStringLiteral("empty/x")), std::nullopt, 0, false)});
    // 1000 is the sum of its children: 600 + 250 + 150 + 0.
    t.root = DiskNode::make(top, std::nullopt, 1000, true, {t.deep, t.leaf, t.iso, t.empty});
    return t;
}

QPointF polar(const QPointF& centre, double f, double r)
{
    // f is the fraction of a turn, measured clockwise from the top; y is subtracted because screen
    // y grows downward. f = 0.25 gives (x + r, y), straight right of the centre.
    const double a = f * 2 * std::numbers::pi;
    return {centre.x() + r * std::sin(a), centre.y() - r * std::cos(a)};
}

class LensScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Built under the home folder, so the mapped root counts as home.
        m_tree = makeTree(HomeLayout::home());
    }

    // A folder picked with "Choose folder…", outside the home folder.
    [[nodiscard]] DiskNodePtr pickedFolder() const
    {
        const QString path = m_dir.filePath(QStringLiteral("picked"));
        // A root named "picked" in the temporary folder; its children come from makeTree(path), so
        // their paths sit under it, with the same 1000 bytes as the home tree.
        return DiskNode::make(path, std::nullopt, 1000, true, makeTree(path).root->children());
    }

    // A model whose map returns `root`; while `hold` is set, maps wait on it.
    // Owned by the test, so the screen goes first.
    AppModel* model(DiskNodePtr root, std::shared_ptr<std::latch> hold = {}, bool walkNames = true)
    {
        AppModel::Environment env;
        env.defaults = m_defaults;
        env.quarantineRoot = m_dir.filePath(QStringLiteral("quarantine"));
        // A fixed clock, so anything dated does not depend on when the test runs.
        env.clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC); };
        // Ignores the path and the other arguments and returns the same root on every map.
        env.mapFolder = [root, hold, walkNames](const QString&, int, const LensScanner::Progress& progress,
                                                const std::stop_token&) {
            // With a hold, each map stops until the latch is counted down; walkNames decides
            // whether the walk first reports "Pictures", which lensStatus then shows.
            if (hold) {
                if (walkNames)
                    progress(QStringLiteral("Pictures"));
                hold->wait();
            }
            return root;
        };
        // The vector keeps each model alive until TearDown.
        m_models.push_back(std::make_unique<AppModel>(env));
        return m_models.back().get();
    }

    static void mapped(AppModel& m)
    {
        // An ASSERT in this void helper ends only the helper, not the calling test.
        const QFuture<void> done = m.map(HomeLayout::home());
        ASSERT_TRUE(Waits::until([&] { return done.isFinished(); }, 10000));
    }

    // The screen in a window of the gallery's size (the window lives until the test ends).
    LensView& show(AppModel& m)
    {
        // Replacing the host deletes the earlier host and its view, so one view is shown at a time
        // and a reference from an earlier show no longer holds.
        m_host = std::make_unique<QWidget>();
        m_host->setAttribute(Qt::WA_DontShowOnScreen);
        m_host->resize(916, 780);
        auto* view = new LensView(m, m_host.get());
        view->resize(m_host->size());
        m_host->show();
        // Lets the view lay out and take in the model's state before the checks.
        QApplication::processEvents();
        return *view;
    }

    void TearDown() override
    {
        // Host and view go before the models they read from.
        m_host.reset();
        m_models.clear();
        UiTest::TearDown();
    }

    static void moveTo(SunburstChart& chart, const QPointF& point)
    {
        // No buttons pressed: a plain hover move.
        QMouseEvent move(QEvent::MouseMove, point, chart.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
    }

    static QList<LensRow*> tinted(const LensView& view)
    {
        QList<LensRow*> out;
        for (LensRow* row : view.rows()) {
            if (row->tinted())
                out.append(row);
        }
        return out;
    }

    QTemporaryDir m_dir;
    Tree m_tree;
    std::unique_ptr<QWidget> m_host;
    std::vector<std::unique_ptr<AppModel>> m_models;
};

} // namespace

TEST_F(LensScreenTest, theOpenBackAndCrumbRulesChangeTheStackAsWritten)
{
    const Tree& t = m_tree;
    const LensRows::Stack one{t.root};
    // Opening a file or a folder with no children gives nullopt, leaving the stack as is. Opening
    // a grandchild from the root gives root then that node, not root, deep, mid. Back with one
    // entry, the last crumb and a crumb out of range also give nullopt; crumb 0 keeps only the
    // root.
    const struct {
        const char* name;
        std::optional<LensRows::Stack> got;
        std::optional<LensRows::Stack> expected;
    } cases[] = {
        {"open a file", LensRows::open(one, t.iso), std::nullopt},
        {"open a leaf folder", LensRows::open(one, t.leaf), std::nullopt},
        {"open a folder with children", LensRows::open(one, t.deep), LensRows::Stack{t.root, t.deep}},
        {"open an outer grandchild", LensRows::open(one, t.mid), LensRows::Stack{t.root, t.mid}},
        {"back with one entry", LensRows::back(one), std::nullopt},
        {"back with two", LensRows::back({t.root, t.deep}), one},
        {"crumb 0 of four", LensRows::crumb({t.root, t.deep, t.mid, t.low}, 0), one},
        {"the last crumb", LensRows::crumb({t.root, t.deep, t.mid, t.low}, 3), std::nullopt},
        {"a crumb out of range", LensRows::crumb(one, 5), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST_F(LensScreenTest, poseAndPillFollowTheThreeStatesAndMeasuringOverAMapKeepsThePill)
{
    // Count 1, so a single count_down releases the walk.
    auto hold = std::make_shared<std::latch>(1);
    auto m = model(m_tree.root, hold);
    LensView& view = show(*m);

    // Intro.
    EXPECT_EQ(view.header()->robot()->pose(), Pose::Buscando);
    EXPECT_EQ(view.pillText(), QString());
    EXPECT_TRUE(view.chooseButton()->isVisible());
    ASSERT_NE(view.stateCard(), nullptr);
    EXPECT_EQ(view.stateCard()->objectName(), QStringLiteral("lens-intro"));

    // Measuring the first map: no pill, no "Choose folder…".
    const QFuture<void> first = m->map(HomeLayout::home());
    // "Pictures" as the status means the walk is inside the hold.
    ASSERT_TRUE(Waits::until([&] { return m->lensStatus() == QStringLiteral("Pictures"); }, 5000));
    EXPECT_EQ(view.header()->robot()->pose(), Pose::Limpiando);
    EXPECT_EQ(view.pillText(), QString());
    EXPECT_FALSE(view.chooseButton()->isVisible());
    EXPECT_EQ(view.stateCard()->objectName(), QStringLiteral("lens-measuring"));
    // Releases the walk.
    hold->count_down();
    ASSERT_TRUE(Waits::until([&] { return first.isFinished(); }, 5000));

    // The map.
    const QString name = m_tree.root->name();
    EXPECT_EQ(view.header()->robot()->pose(), Pose::Idea);
    // The pill is the shown folder's name, " · ", then its byte size.
    EXPECT_EQ(view.pillText(), name + QStringLiteral(" · ") + Text::bytes(1000));
    EXPECT_TRUE(view.chart()->isVisible());
    EXPECT_EQ(view.stateCard(), nullptr);
    ASSERT_EQ(view.rows().size(), 4);

    // A 0-byte child reads "0 KB" in its row and, opened, in the pill.
    EXPECT_EQ(view.rows()[3]->bytesLabel()->text(), QStringLiteral("0 KB"));
    // Opened straight through the view; empty has a child, so it opens, and the pill reads its 0
    // bytes.
    view.openNode(m_tree.empty);
    EXPECT_EQ(view.pillText(), QStringLiteral("empty · 0 KB"));
}

TEST_F(LensScreenTest, theMeasuringCardNamesTheFolderBeforeTheWalkNamesAnything)
{
    auto hold = std::make_shared<std::latch>(1);
    // walkNames false: the walk holds without reporting a name, so the status stays empty.
    auto m = model(m_tree.root, hold, false);
    LensView& view = show(*m);
    const QFuture<void> run = m->map(HomeLayout::home());
    // One pass lets the view reach its measuring state.
    QApplication::processEvents();
    ASSERT_NE(view.stateCard(), nullptr);
    EXPECT_EQ(view.stateCard()->objectName(), QStringLiteral("lens-measuring"));
    QStringList shown;
    // Every label's text in the card is gathered; the check only needs one of them to match.
    for (const QLabel* label : view.stateCard()->findChildren<QLabel*>())
        shown << label->text();
    // With no status yet, the card names the root being mapped.
    const QString expected = QStringLiteral("Measuring ") + m_tree.root->name() + QStringLiteral("…");
    EXPECT_TRUE(shown.contains(expected)) << shown.join(u'|').toStdString();
    hold->count_down();
    ASSERT_TRUE(Waits::until([&] { return run.isFinished(); }, 5000));
}

TEST_F(LensScreenTest, aMapMeasuredOverAnOlderOneKeepsItsPillUntilTheNewRootArrives)
{
    auto hold = std::make_shared<std::latch>(1);
    auto m = model(m_tree.root, hold);
    LensView& view = show(*m);
    // The stack points at deep before the remap; while the new walk runs, the pill keeps
    // describing deep with its 600 bytes and the chart is hidden.
    m->setLensStack({m_tree.deep});
    const QFuture<void> again = m->map(HomeLayout::home());
    ASSERT_TRUE(Waits::until([&] { return !m->lensStatus().isEmpty(); }, 5000));
    EXPECT_EQ(view.header()->robot()->pose(), Pose::Limpiando);
    EXPECT_EQ(view.pillText(), QStringLiteral("deep · ") + Text::bytes(600));
    EXPECT_FALSE(view.chart()->isVisible());
    hold->count_down();
    ASSERT_TRUE(Waits::until([&] { return again.isFinished(); }, 5000));
    // Once the map ends, the chart shows the new root.
    EXPECT_EQ(view.chart()->root(), m_tree.root);
}

TEST_F(LensScreenTest, rowsCrumbsAndKeysWalkTheTree)
{
    auto m = model(m_tree.root);
    mapped(*m);
    LensView& view = show(*m);
    ASSERT_EQ(view.rows().size(), 4);

    // A file's and a leaf's rows do nothing; the folder's row opens it.
    QTest::mouseClick(view.rows()[2], Qt::LeftButton);
    QTest::mouseClick(view.rows()[1], Qt::LeftButton);
    EXPECT_EQ(m->lensStack().size(), 1);
    // Row 0 is deep; opened, it shows two rows with mid first.
    QTest::mouseClick(view.rows()[0], Qt::LeftButton);
    ASSERT_EQ(m->lensStack().size(), 2);
    ASSERT_EQ(view.rows().size(), 2);
    EXPECT_EQ(view.rows()[0]->node(), m_tree.mid);

    // Return on a focused row opens it; the crumbs follow the stack.
    view.rows()[0]->setFocus();
    QTest::keyClick(view.rows()[0], Qt::Key_Return);
    // Space opens as Return does: Return opened mid, Space opens low, making a stack of four.
    QTest::keyClick(view.rows()[0], Qt::Key_Space);
    ASSERT_EQ(m->lensStack().size(), 4);
    ASSERT_EQ(view.crumbs().size(), 4);
    // Only the last crumb is marked last.
    EXPECT_TRUE(view.crumbs()[3]->last());
    EXPECT_FALSE(view.crumbs()[0]->last());

    QTest::mouseClick(view.crumbs()[3], Qt::LeftButton); // the last crumb
    EXPECT_EQ(m->lensStack().size(), 4);
    // Backspace and Escape each step back once: from four entries to two.
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(m->lensStack().size(), 2);
    QTest::mouseClick(view.crumbs()[0], Qt::LeftButton);
    EXPECT_EQ(m->lensStack(), LensRows::Stack{m_tree.root});
    QTest::keyClick(&view, Qt::Key_Escape); // the mapped folder stays
    EXPECT_EQ(m->lensStack().size(), 1);

    // The disc asks for back; the outer ring hands over its grandchild.
    SunburstChart* chart = view.chart();
    // The square's centre is the disc's centre.
    const QPointF centre = chart->square().center();
    // At the root a centre click has nowhere to go back to.
    QTest::mouseClick(chart, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(m->lensStack().size(), 1);
    // At 0.2 of a turn on the outer ring the pointer is over mid, deep's child; opening it gives
    // root then mid, as the crumb rule for a grandchild says.
    QTest::mouseClick(chart, Qt::LeftButton, {}, polar(centre, 0.2, 0.42 * 440).toPoint());
    EXPECT_EQ(m->lensStack(), (LensRows::Stack{m_tree.root, m_tree.mid}));
    // One level in, the centre click goes back.
    QTest::mouseClick(chart, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(m->lensStack().size(), 1);
}

// The disc's "← back" is a button in the tree while the map is below the
// home folder, whatever the pointer hovers, and its Press goes back as a
// click on the disc does.
TEST_F(LensScreenTest, theDiscsBackIsAButtonAssistiveTechnologyPresses)
{
    AccessibleButtons::install();
    auto m = model(m_tree.root);
    mapped(*m);
    LensView& view = show(*m);
    // Opening deep puts the map below the home folder, so back is offered.
    QTest::mouseClick(view.rows()[0], Qt::LeftButton);
    ASSERT_EQ(m->lensStack().size(), 2);
    SunburstChart* chart = view.chart();
    QAbstractButton* back = chart->backButton();
    ASSERT_TRUE(back->isVisible());
    EXPECT_EQ(back->focusPolicy(), Qt::NoFocus) << "Backspace and Escape are the keyboard's way back";
    // The button sits inside the disc: its centre lies in the disc's rectangle.
    EXPECT_TRUE(chart->disc().toAlignedRect().contains(back->geometry().center()));
    // The inner ring at 0.2 of a turn is over deep.
    moveTo(*chart, polar(chart->square().center(), 0.2, 0.27 * 440));
    EXPECT_TRUE(back->isVisible()) << "hovering a slice hides the words, not the button";
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(back);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("← back"));
    EXPECT_EQ(iface->parent()->object(), chart);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing through the accessible interface steps back once, as a centre click does.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(m->lensStack().size(), 1);
    EXPECT_FALSE(chart->backButton()->isVisible()) << "the mapped folder is as far back as it goes";
}

TEST_F(LensScreenTest, thePointerTintsTheInnerRingsRowAndNamesItInTheDisc)
{
    // Not the home folder, so the disc shows a back line even at its root.
    const DiskNodePtr picked = pickedFolder();
    auto m = model(picked);
    mapped(*m);
    LensView& view = show(*m);
    SunburstChart* chart = view.chart();
    const QPointF centre = chart->square().center();
    // deep is the picked root's first child.
    const DiskNodePtr deep = picked->children()[0];

    // Not the home folder: "← back" while nothing is hovered.
    EXPECT_EQ(chart->discLines().value(2), QStringLiteral("← back"));
    // The inner ring at 0.2 of a turn: deep is hovered, its row alone is tinted, and the disc
    // shows its name and size in two lines.
    moveTo(*chart, polar(centre, 0.2, 0.27 * 440));
    EXPECT_EQ(view.hovered(), deep);
    ASSERT_EQ(tinted(view).size(), 1);
    EXPECT_EQ(tinted(view)[0]->node(), deep);
    EXPECT_EQ(chart->discLines(), (QStringList{QStringLiteral("deep"), Text::bytes(600)}));

    // The outer ring: a grandchild, so no row.
    moveTo(*chart, polar(centre, 0.2, 0.42 * 440));
    EXPECT_EQ(view.hovered()->name(), QStringLiteral("mid"));
    EXPECT_TRUE(tinted(view).isEmpty());

    // Repaints only when the node changes.
    const int repaints = chart->hoverRepaints();
    // 0.21 is still over mid, so the repaint count must not move.
    moveTo(*chart, polar(centre, 0.21, 0.42 * 440));
    EXPECT_EQ(chart->hoverRepaints(), repaints);

    // Leave clears the hover; the disc returns to the folder's name and the back line.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart, &leave);
    EXPECT_EQ(view.hovered(), nullptr);
    EXPECT_TRUE(tinted(view).isEmpty());
    EXPECT_EQ(chart->discLines().value(0), QStringLiteral("picked"));
    EXPECT_EQ(chart->discLines().value(2), QStringLiteral("← back"));
}

TEST_F(LensScreenTest, theHomeMapShowsNoBackAndRowsExplainKnownFolders)
{
    // A folder the Explainer knows, so its row gets a chip and an explanation.
    const QString cache = HomeLayout::cacheFolder();
    const DiskNodePtr known = DiskNode::make(cache, std::nullopt, 500, true);
    // The home path with a trailing slash still reads as home: no back in the disc.
    const DiskNodePtr home = DiskNode::make(HomeLayout::home() + QStringLiteral("/"), std::nullopt, 1000, true,
                                            {known, m_tree.iso});
    auto m = model(home);
    mapped(*m);
    LensView& view = show(*m);
    EXPECT_EQ(view.chart()->discLines().size(), 2); // the home folder: no "← back"
    EXPECT_FALSE(view.chart()->backButton()->isVisible()) << "nor one for assistive technology";
    // The chip and the text are both read from the same Explainer answer.
    const std::optional<Explainer::Answer> answer = Explainer::explain(cache);
    ASSERT_TRUE(answer.has_value());
    ASSERT_NE(view.rows()[0]->chip(), nullptr);
    EXPECT_EQ(view.rows()[0]->chip()->text(), SafetyChip::label(answer->safety));
    EXPECT_EQ(view.rows()[0]->explanation()->text(), answer->text);
    EXPECT_EQ(view.rows()[1]->chip(), nullptr);
    EXPECT_EQ(view.rows()[1]->explanation(), nullptr);

    // The magnifier reveals the child.
    QStringList shown;
    FileReveal::ScopedShower shower([&shown](const QStringList& paths) { shown += paths; });
    // Row 0 is the cache folder, 500 bytes against the file's 150.
    QTest::mouseClick(view.rows()[0]->revealButton(), Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{cache});
    EXPECT_EQ(view.rows()[0]->revealButton()->toolTip(), QStringLiteral("Show in the file manager"));
    EXPECT_EQ(m->lensStack().size(), 1); // the magnifier never opens
}

TEST_F(LensScreenTest, aNameThatIsNotValidTextIsMarkedAndCannotBeOpenedOrShown)
{
    const QString top = HomeLayout::home();
    // An empty path and a given name holding a replacement character, with the final flag set; its
    // child is built the same way.
    const DiskNodePtr odd = DiskNode::make(QString(), QStringLiteral("caf\uFFFD"), 400, true,
                                           {DiskNode::make(QString(), QStringLiteral("inner"), 400, false, {}, true)},
                                           true);
    const DiskNodePtr root = DiskNode::make(top, std::nullopt, 1000, true, {odd, m_tree.iso});
    auto m = model(root);
    mapped(*m);
    LensView& view = show(*m);
    LensRow* row = view.rows()[0];
    // The name is shown with a warning mark after it.
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("caf\uFFFD ⚠"));
    // A node marked this way gets no magnifier.
    EXPECT_EQ(row->revealButton(), nullptr);
    ASSERT_NE(row->explanation(), nullptr);
    EXPECT_EQ(row->explanation()->text(), LensRows::Texts::unreadable());
    // A click does not open it, though it has a child.
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(m->lensStack().size(), 1);

    SunburstChart* chart = view.chart();
    // 0.1 of a turn on the inner ring is over the odd node, the first child; the disc shows the
    // marked name.
    moveTo(*chart, polar(chart->square().center(), 0.1, 0.27 * 440));
    EXPECT_EQ(chart->discLines().value(0), QStringLiteral("caf\uFFFD ⚠"));
    QTest::mouseClick(chart, Qt::LeftButton, {}, polar(chart->square().center(), 0.1, 0.27 * 440).toPoint());
    EXPECT_EQ(m->lensStack().size(), 1);
}

TEST_F(LensScreenTest, leavingAndComingBackShowsTheSameLevelInBothLanguages)
{
    auto m = model(m_tree.root);
    mapped(*m);
    // The stack is set before the view exists, so the view starts at deep, and in Spanish.
    m->setLensStack({m_tree.root, m_tree.deep});
    setSpanish(true);
    LensView& view = show(*m);
    EXPECT_EQ(view.chart()->root(), m_tree.deep);
    EXPECT_EQ(view.chooseButton()->title(), QStringLiteral("Elegir carpeta…"));
    EXPECT_EQ(view.header()->titleLabel()->text(), QStringLiteral("Lupa"));
    EXPECT_EQ(view.chart()->discLines().value(2), QStringLiteral("← volver"));
    EXPECT_EQ(view.rows()[0]->revealButton()->toolTip(), QStringLiteral("Mostrar en el gestor de archivos"));
}

TEST_F(LensScreenTest, theMeasuringWordsNameTheFolderOnceThereIsOne)
{
    struct Case {
        bool spanish;
        QString status;
        QString shown;
    };
    // An empty or blank status falls back to the bare word; otherwise the folder's name goes
    // before the ellipsis.
    const Case cases[] = {
        {false, QString(), QStringLiteral("Measuring…")},
        {false, QStringLiteral("Pictures"), QStringLiteral("Measuring Pictures…")},
        {true, QStringLiteral("  "), QStringLiteral("Midiendo…")},
        {true, QStringLiteral("Fotos"), QStringLiteral("Midiendo Fotos…")},
    };
    for (const Case& c : cases) {
        setSpanish(c.spanish);
        EXPECT_EQ(LensRows::Texts::measuring(c.status), c.shown) << c.status.toStdString();
    }
}

// A folder that holds nothing says so where its rows would be, in either
// language; a folder with rows says nothing of the kind.
TEST_F(LensScreenTest, anEmptyFolderSaysItIsEmptyBesideItsChart)
{
    // Zero bytes and no children.
    const DiskNodePtr bare = DiskNode::make(m_dir.filePath(QStringLiteral("bare")), std::nullopt, 0, true, {});
    // Each language gets its own model and view.
    for (const auto& [spanish, words] : {std::pair{false, "This folder is empty."},
                                         std::pair{true, "Esta carpeta está vacía."}}) {
        SCOPED_TRACE(spanish);
        setSpanish(spanish);
        auto m = model(bare);
        mapped(*m);
        LensView& view = show(*m);
        auto* empty = view.findChild<QLabel*>(QStringLiteral("lens-empty"));
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->text(), QString::fromUtf8(words));
        EXPECT_TRUE(view.rows().isEmpty());

        // The second show replaces the host, so the first view is gone; in the new, full view the
        // label exists but stays hidden.
        auto full = model(m_tree.root);
        mapped(*full);
        LensView& mappedView = show(*full);
        EXPECT_FALSE(mappedView.findChild<QLabel*>(QStringLiteral("lens-empty"))->isVisible());
        EXPECT_EQ(mappedView.rows().size(), 4);
    }
}

// Return on a row goes into its folder and the keyboard goes with it, to the
// new folder's first row (to its crumb when it holds nothing); going back
// lands on the rows again, never on "Choose folder…".
TEST_F(LensScreenTest, theKeyboardFollowsTheMapIntoAFolderAndBack)
{
    auto m = model(m_tree.root);
    mapped(*m);
    LensView& view = show(*m);
    // Makes the window active, so focusWidget reports where focus is.
    QApplication::setActiveWindow(view.window());
    ASSERT_EQ(view.rows().size(), 4);

    // TabFocusReason, as if focus came from the keyboard.
    view.rows()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view.rows()[0], Qt::Key_Return);
    ASSERT_EQ(m->lensStack(), (LensRows::Stack{m_tree.root, m_tree.deep}));
    ASSERT_FALSE(view.rows().isEmpty());
    // Focus goes to the new folder's first row, not to the choose button.
    EXPECT_EQ(QApplication::focusWidget(), view.rows().first());
    EXPECT_NE(QApplication::focusWidget(), view.chooseButton());

    // Backspace is sent to the focused row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    ASSERT_EQ(m->lensStack(), LensRows::Stack{m_tree.root});
    EXPECT_EQ(QApplication::focusWidget(), view.rows().first());
    // Each row's magnifier is heard with the item it shows, Tab after the row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab goes from a row to its magnifier.
    EXPECT_EQ(QApplication::focusWidget(), view.rows().first()->revealButton());
    // The magnifier's accessible name carries the row's item.
    EXPECT_EQ(view.rows().first()->revealButton()->accessibleName(), QStringLiteral("Show deep in the file manager"));

    // A folder with nothing in it: the crumb that names it.
    QWidget* leafRow = view.rows()[1];
    ASSERT_EQ(view.rows()[1]->node(), m_tree.leaf);
    leafRow->setFocus(Qt::TabFocusReason);
    // The model changes the stack while the leaf row has focus; the rows go and focus moves to the
    // last crumb, which names the leaf.
    m->setLensStack({m_tree.root, m_tree.leaf});
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.rows().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), view.crumbs().last());

    // A crumb taken from the keyboard: the rows of the folder it names.
    view.crumbs().first()->setFocus(Qt::TabFocusReason);
    // Space on the first crumb goes back to the root, and focus lands on its first row.
    QTest::keyClick(view.crumbs().first(), Qt::Key_Space);
    ASSERT_EQ(m->lensStack(), LensRows::Stack{m_tree.root});
    EXPECT_EQ(QApplication::focusWidget(), view.rows().first());
}

TEST_F(LensScreenTest, eachOpenBackOrCrumbMovesTheKeyboardOnceToTheNewFolder)
{
    auto m = model(m_tree.root);
    mapped(*m);
    LensView& view = show(*m);
    QApplication::setActiveWindow(view.window());
    // Each from the keyboard: the new folder's first row is heard, and no
    // old row or crumb on the way as they go.
    const struct {
        const char* name;
        std::function<QWidget*()> from;
        Qt::Key key;
        LensRows::Stack stack;
    } cases[] = {
        {"a row opened", [&] { return static_cast<QWidget*>(view.rows().first()); }, Qt::Key_Return,
         {m_tree.root, m_tree.deep}},
        {"a row opened again", [&] { return static_cast<QWidget*>(view.rows().first()); }, Qt::Key_Return,
         {m_tree.root, m_tree.deep, m_tree.mid}},
        {"back", [&] { return static_cast<QWidget*>(view.rows().first()); }, Qt::Key_Backspace,
         {m_tree.root, m_tree.deep}},
        {"the first crumb", [&] { return static_cast<QWidget*>(view.crumbs().first()); }, Qt::Key_Space,
         {m_tree.root}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* from = c.from();
        from->setFocus(Qt::TabFocusReason);
        // Records each widget focus passes through from here on.
        const FocusTrail trail;
        QTest::keyClick(from, c.key);
        ASSERT_EQ(m->lensStack(), c.stack);
        // Lets any queued focus move land before the checks.
        QCoreApplication::processEvents();
        ASSERT_FALSE(view.rows().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), view.rows().first());
        // A single stop: focus went straight to the new first row.
        EXPECT_EQ(trail.stops(), QList<QWidget*>{view.rows().first()});
    }
}

// A folder picked by hand is as far back as the map goes: the disc offers
// assistive technology no "← back" there (its painted line stays, as a click
// on it changes nothing); one level in, the way back is offered again.
TEST_F(LensScreenTest, aPickedFolderOffersNoBackThatDoesNothing)
{
    AccessibleButtons::install();
    const DiskNodePtr picked = pickedFolder();
    auto m = model(picked);
    mapped(*m);
    LensView& view = show(*m);
    SunburstChart* chart = view.chart();
    // At the picked root the button is hidden and its accessible interface reports invisible,
    // while the painted back line stays.
    EXPECT_FALSE(chart->backButton()->isVisible());
    QAccessibleInterface* back = QAccessible::queryAccessibleInterface(chart->backButton());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->state().invisible);
    EXPECT_EQ(chart->discLines().value(2), QStringLiteral("← back"));

    // One level in, the button shows; Backspace goes back to the root and hides it again.
    QTest::mouseClick(view.rows()[0], Qt::LeftButton);
    ASSERT_EQ(m->lensStack().size(), 2);
    EXPECT_TRUE(chart->backButton()->isVisible());
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_FALSE(chart->backButton()->isVisible());
}
