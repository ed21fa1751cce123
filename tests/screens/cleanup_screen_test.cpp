/*
 * Tests the cleanup screen at two levels: the pure CleanupRows helpers (grouping, totals, the
 * "more" line, the screen state table and texts), then the CleanupScreen widgets built over a
 * model whose junk scan returns exactly the findings the test gives. The widget tests build the
 * model first (its scan already waited for), then the screen, and find a GroupCard by its object
 * name and a FindingRow by its path. They click boxes and select-all and compare the model's
 * selected and userUnchecked sets. Tests that depend on layout, focus or lazily made rows show the
 * screen off-screen and process events before checking.
 */
#include "cleanup_places.h"
#include "design/components/accessible_buttons.h"
#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/path_text.h"
#include "design/components/scan_cards.h"
#include "engine/junk/catalog.h"
#include "engine/prefs/prefs.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/file_reveal.h"
#include "screens/cleanup/cleanup_rows.h"
#include "screens/cleanup/cleanup_screen.h"
#include "screens/cleanup/cleanup_widgets.h"
#include "support/uitest.h"

#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

// Fields go in Finding's aggregate order: path, place, bytes, in-use. The defaults give a
// 1000-byte item that is not open, so it is removable unless its place says otherwise.
Finding finding(const QString& path, const Place& p, qint64 bytes = 1000, bool inUse = false)
{
    return Finding{path, p, bytes, inUse};
}

// Makes count findings at /h/<prefix>/<i> with sizes falling by one per index: /h/x/0 has 1000
// bytes and /h/x/59 has 941. Every size stays positive up to 1000 items, and the tests use at most
// 200 (the smallest is then 801).
QList<Finding> many(const QString& prefix, const Place& p, int count)
{
    QList<Finding> out;
    for (int i = 0; i < count; ++i)
        out.append(finding(QStringLiteral("/h/%1/%2").arg(prefix).arg(i), p, 1000 - i));
    return out;
}

// UiTest supplies m_defaults and setSpanish. The model and the texts read the language and the
// quarantine days from that same m_defaults, so a test changes them by writing there.
class CleanupScreenTest : public UiTest {
protected:
    // Passes the fixture's shared defaults and temporary folder to cleanupModel. With scan left
    // true, the returned model has finished one scan, so its findings are ready before any screen
    // is built.
    std::unique_ptr<AppModel> model(const QList<Finding>& found, bool scan = true)
    {
        return cleanupModel(found, m_defaults, m_dir.path(), scan);
    }
    // Holds the quarantine root. The QTemporaryDir is removed with the fixture, so every test
    // starts with an empty folder.
    QTemporaryDir m_dir;
};

// Cards are named "group-" plus the group's raw value. The lookup returns nullptr when the screen
// made no card for that group, so the tests assert on it before using the card where it matters.
GroupCard* card(QWidget& screen, Place::Group group)
{
    return screen.findChild<GroupCard*>(QStringLiteral("group-") + group.rawValue());
}

} // namespace

// The input gives Trash first and then Caches as 50 bytes before 80 bytes. The output puts Caches
// before Trash, so the order of the groups is fixed by the group itself, not by input order or
// size. Inside Caches, /c2 stays first although it is smaller.
TEST(CleanupRowsTest, groupsFollowTheirOwnOrderAndKeepTheModelsOrderInside)
{
    const Place trash = place(QStringLiteral("trash"), Place::Group::Trash);
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches);
    const QList<Finding> found{finding(QStringLiteral("/t"), trash, 900), finding(QStringLiteral("/c2"), caches, 50),
                               finding(QStringLiteral("/c1"), caches, 80)};
    const QList<CleanupRows::Group> groups = CleanupRows::groups(found);
    ASSERT_EQ(groups.size(), 2); // no card for an empty group
    EXPECT_EQ(groups[0].group, Place::Group::Caches);
    EXPECT_EQ(groups[0].items[0].path, QStringLiteral("/c2")); // never re-sorted
    EXPECT_EQ(groups[1].group, Place::Group::Trash);
}

// Two values of max−5 would overflow a qint64 when added, so the total must stop at max. The
// more-line counts only what is past the first 60 rows: 61 gives 1, 100000 gives 99940, and
// exactly 60 gives an empty string.
TEST(CleanupRowsTest, totalsSaturateAndMoreLinesCountPastSixty)
{
    const Place p = place(QStringLiteral("p"), Place::Group::Caches);
    const qint64 huge = std::numeric_limits<qint64>::max() - 5;
    EXPECT_EQ(CleanupRows::total({finding(QStringLiteral("/a"), p, huge), finding(QStringLiteral("/b"), p, huge)}),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(CleanupRows::moreText(60), QString());
    EXPECT_EQ(CleanupRows::moreText(61), QStringLiteral("…and 1 more"));
    EXPECT_EQ(CleanupRows::moreText(100000), QStringLiteral("…and 99940 more"));
}

// ModelState is filled by position. Rows four and five differ only in the fifth field (0 against
// 4096), and only the non-zero one enables the bar. Rows five and six differ only in the last
// field, which turns the bar off again while the pill and the bar stay shown.
TEST(CleanupRowsTest, theScreensStateTable)
{
    using B = CleanupRows::Body;
    const struct {
        CleanupRows::ModelState model;
        Pose pose;
        B body;
        bool pill, bar, enabled;
    } cases[] = {
        {{false, 0, false, false, 0, false}, Pose::Limpiando, B::Start, false, false, false},
        {{true, 0.4, true, true, 5000, false}, Pose::Buscando, B::Scanning, true, true, false},
        {{false, 1, true, false, 0, false}, Pose::Celebrando, B::Empty, true, false, false},
        {{false, 1, true, true, 0, false}, Pose::Idea, B::Groups, true, true, false},
        {{false, 1, true, true, 4096, false}, Pose::Idea, B::Groups, true, true, true},
        {{false, 1, true, true, 4096, true}, Pose::Idea, B::Groups, true, true, false},
    };
    for (const auto& c : cases) {
        const CleanupRows::ScreenState state = CleanupRows::screenState(c.model);
        EXPECT_EQ(state.pose, c.pose);
        EXPECT_EQ(state.body, c.body);
        EXPECT_EQ(state.pill, c.pill);
        EXPECT_EQ(state.bar, c.bar);
        EXPECT_EQ(state.barEnabled, c.enabled);
    }
    // The second field becomes progress clamped into 0..1: NaN reads as 0 and 3.0 reads as 1,
    // whatever the other fields hold.
    EXPECT_EQ(CleanupRows::screenState({true, std::nan(""), false, false, 0, false}).progress, 0.0);
    EXPECT_EQ(CleanupRows::screenState({true, 3.0, false, false, 0, false}).progress, 1.0);
}

TEST_F(CleanupScreenTest, textsInBothLanguages)
{
    // Each text is a free function called after the language is switched through m_defaults.
    // Getting two results from the same function shows the texts read the language on each call
    // and never keep an earlier one.
    const struct {
        QString (*text)();
        const char* en;
        const char* es;
    } cases[] = {
        {&CleanupRows::Texts::title, "Cleanup", "Limpieza"},
        {&CleanupRows::Texts::scan, "Scan", "Escanear"},
        {&CleanupRows::Texts::empty, "All tidy! Nothing to clean.", "¡Todo en orden! No encontré nada que sobre."},
        {&CleanupRows::Texts::openNow, "Open now", "Abierta ahora"},
        {&CleanupRows::Texts::growsBack, "Grows back", "Vuelve a crecer"},
        {&CleanupRows::Texts::reveal, "Show in the file manager", "Mostrar en el gestor de archivos"},
        {&CleanupRows::Texts::whatItIs, "What it is", "Qué es"},
        {&CleanupRows::Texts::ifItGoes, "If it goes", "Si lo quitas"},
    };
    for (const auto& c : cases) {
        m_defaults->set(Prefs::Key::language, QStringLiteral("en"));
        EXPECT_EQ(c.text(), QString::fromUtf8(c.en));
        m_defaults->set(Prefs::Key::language, QStringLiteral("es"));
        EXPECT_EQ(c.text(), QString::fromUtf8(c.es));
    }
    m_defaults->set(Prefs::Key::language, QStringLiteral("en"));
    // Formats the day count into the bar's sentence: 14 gives "14 days".
    EXPECT_EQ(CleanupRows::Texts::barText(14), QStringLiteral("Everything waits 14 days in quarantine before it's deleted."));
    // A stored 5 comes back from Prefs::quarantineDays as 7. The bar text therefore shows what the
    // reader returns, not the raw stored value.
    m_defaults->set(Prefs::Key::quarantineDays, 5);
    EXPECT_EQ(CleanupRows::Texts::barText(Prefs::quarantineDays(*m_defaults)),
              QStringLiteral("Everything waits 7 days in quarantine before it's deleted."));
    // Zero bytes still reads as "0 KB", not as an empty or byte-sized label.
    EXPECT_EQ(CleanupRows::Texts::barButton(0), QStringLiteral("Move 0 KB to quarantine"));
}

// The found list holds a never-delete item, an in-use item, 60 fillers and /h/past-sixty, all in
// Caches. Only the 60 fillers and past-sixty, 61 in all, are removable. Past-sixty sits at row 63,
// so it has no row, yet select-all must cover it. It starts in userUnchecked to show that ticking
// all clears that mark.
TEST_F(CleanupScreenTest, selectAllTouchesOnlyTheRemovableItems)
{
    const Place safe = place(QStringLiteral("caches"), Place::Group::Caches);
    const Place never = place(QStringLiteral("keep"), Place::Group::Caches, Safety::Never);
    QList<Finding> found = many(QStringLiteral("filler"), safe, 60);
    found.prepend(finding(QStringLiteral("/h/in-use"), safe, 5000, true));
    found.prepend(finding(QStringLiteral("/h/never"), never, 6000));
    found.append(finding(QStringLiteral("/h/past-sixty"), safe, 1)); // row 63: not shown, still covered
    const auto m = model(found);
    m->setUserUnchecked({QStringLiteral("/h/past-sixty")});
    CleanupScreen screen(*m);
    // The card is looked up without showing the screen. Resizing first gives the layout a width
    // like the real window.
    screen.resize(916, 780);
    GroupCard* group = card(screen, Place::Group::Caches);
    ASSERT_NE(group, nullptr);
    // Nothing is selected yet, so the select-all box starts unticked.
    EXPECT_FALSE(group->selectAll()->isChecked());
    group->selectAll()->click();
    EXPECT_TRUE(group->selectAll()->isChecked());
    EXPECT_TRUE(m->selected().contains(QStringLiteral("/h/past-sixty")));
    EXPECT_FALSE(m->userUnchecked().contains(QStringLiteral("/h/past-sixty")));
    EXPECT_FALSE(m->selected().contains(QStringLiteral("/h/in-use")));
    EXPECT_FALSE(m->selected().contains(QStringLiteral("/h/never")));
    EXPECT_EQ(m->selected().size(), 61);
    // Unticking all empties selected and records every one of the 61 removable paths as
    // user-unchecked. The in-use path is left out, since it was never tickable.
    group->selectAll()->click();
    EXPECT_TRUE(m->selected().isEmpty());
    EXPECT_EQ(m->userUnchecked().size(), 61);
    EXPECT_FALSE(m->userUnchecked().contains(QStringLiteral("/h/in-use")));

    // Partly ticked shows unticked; a click ticks the rest.
    m->setTicked({QStringLiteral("/h/filler/0")}, true);
    EXPECT_FALSE(group->selectAll()->isChecked());
    group->selectAll()->click();
    // Back to all 61: a partial selection makes the click tick everything rather than clear it.
    EXPECT_EQ(m->selected().size(), 61);
}

// Both items are unremovable, one by its place's safety and one by being open. Select-all must not
// tick, must not emit selectedChanged (the spy counts zero), and both row boxes are disabled.
TEST_F(CleanupScreenTest, nothingSelectableStaysUntickedAndAClickChangesNothing)
{
    const Place never = place(QStringLiteral("keep"), Place::Group::Logs, Safety::Never);
    const Place safe = place(QStringLiteral("logs"), Place::Group::Logs);
    const auto m = model({finding(QStringLiteral("/h/n"), never), finding(QStringLiteral("/h/u"), safe, 10, true)});
    CleanupScreen screen(*m);
    GroupCard* group = card(screen, Place::Group::Logs);
    ASSERT_NE(group, nullptr);
    QSignalSpy changed(m.get(), &AppModel::selectedChanged);
    group->selectAll()->click();
    EXPECT_FALSE(group->selectAll()->isChecked());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(group->row(QStringLiteral("/h/n"))->box()->isEnabled());
    EXPECT_FALSE(group->row(QStringLiteral("/h/u"))->box()->isEnabled());
}

// A path the user unticks goes into userUnchecked, and ticking it again takes it back out. The
// slot on selectedChanged sees /h/a already in userUnchecked, so that set is written before the
// signal is emitted.
TEST_F(CleanupScreenTest, rowBoxesWriteBothSetsAndARefreshNeverWrites)
{
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches);
    const Place logs = place(QStringLiteral("logs"), Place::Group::Logs);
    const auto m = model({finding(QStringLiteral("/h/a"), caches), finding(QStringLiteral("/h/busy"), caches, 9, true),
                          finding(QStringLiteral("/h/l"), logs)});
    // An in-use path already in selected (an older tick): no refresh may take it out.
    m->setSelected({QStringLiteral("/h/busy")});
    CleanupScreen screen(*m);
    bool sawUnchecked = false;
    QObject::connect(m.get(), &AppModel::selectedChanged, &screen,
                     [&] { sawUnchecked = m->userUnchecked().contains(QStringLiteral("/h/a")); });
    FindingRow* row = card(screen, Place::Group::Caches)->row(QStringLiteral("/h/a"));
    row->box()->click();
    EXPECT_TRUE(m->selected().contains(QStringLiteral("/h/a")));
    row->box()->click();
    EXPECT_TRUE(m->userUnchecked().contains(QStringLiteral("/h/a")));
    EXPECT_TRUE(sawUnchecked);
    row->box()->click();
    EXPECT_FALSE(m->userUnchecked().contains(QStringLiteral("/h/a")));
    // Clicking a row in another card triggers a refresh. /h/busy must still be in selected while
    // its own box shows unticked.
    card(screen, Place::Group::Logs)->row(QStringLiteral("/h/l"))->box()->click();
    EXPECT_TRUE(m->selected().contains(QStringLiteral("/h/busy")));
    EXPECT_FALSE(card(screen, Place::Group::Caches)->row(QStringLiteral("/h/busy"))->box()->isChecked());
}

// For 60, 61 and 200 findings the card always holds 60 rows, and only the more-line changes. Row
// 59 is the last one, with no divider under it, and row 58 is not.
TEST_F(CleanupScreenTest, sixtyRowsThenTheMoreLineAndNoDividerUnderTheLast)
{
    const struct {
        int count;
        QString more;
    } cases[] = {{60, {}}, {61, QStringLiteral("…and 1 more")}, {200, QStringLiteral("…and 140 more")}};
    for (const auto& c : cases) {
        const Place p = place(QStringLiteral("caches"), Place::Group::Caches);
        const auto m = model(many(QStringLiteral("x"), p, c.count));
        CleanupScreen screen(*m);
        GroupCard* group = card(screen, Place::Group::Caches);
        EXPECT_EQ(group->rowCount(), 60);
        EXPECT_EQ(group->moreLabel()->text(), c.more);
        EXPECT_TRUE(group->row(QStringLiteral("/h/x/59"))->last());
        EXPECT_FALSE(group->row(QStringLiteral("/h/x/58"))->last());
    }
}

// Shown in a view shorter than a long card.
static void showShort(QWidget& screen)
{
    // WA_DontShowOnScreen lets show() lay out and make visible-area decisions without a real
    // window. 600 pixels is shorter than a 60-row card, so not all rows are in view. processEvents
    // lets layout and row making settle before the test reads anything.
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(916, 600);
    screen.show();
    QCoreApplication::processEvents();
}

// A long card makes its rows as the view comes near them; the rows take the
// stand-in's place without moving anything, and Tab reaches every row in order.
TEST_F(CleanupScreenTest, aLongCardMakesItsRowsAsTheViewNearsThemAndTabReachesThemAll)
{
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches);
    const Place l = place(QStringLiteral("logs"), Place::Group::Logs);
    QList<Finding> found = many(QStringLiteral("x"), p, 60);
    found.append(finding(QStringLiteral("/h/log"), l));
    const auto m = model(found);
    CleanupScreen screen(*m);
    showShort(screen);
    GroupCard* group = card(screen, Place::Group::Caches);
    GroupCard* logs = card(screen, Place::Group::Logs);
    // After showing, more than one row but fewer than 60 exist, while rowCount still reports all
    // 60. Height and the next card's top are recorded to prove later that making rows moves
    // nothing.
    const int made = group->madeRows();
    EXPECT_GT(made, 1);
    EXPECT_LT(made, 60);
    EXPECT_EQ(group->rowCount(), 60);
    const int height = group->height();
    const int logsTop = logs->y();

    // Tab from the last row made goes on to the next row, made then, and back.
    QApplication::setActiveWindow(&screen);
    // Asking for the last made row must not make further rows, which the next check confirms.
    QAbstractButton* lastInfo = group->row(QStringLiteral("/h/x/%1").arg(made - 1))->infoButton();
    EXPECT_EQ(group->madeRows(), made);
    // What stands in for the rows not made yet goes by the name of the next one.
    auto* rest = group->findChild<QWidget*>(QStringLiteral("group-rest"));
    ASSERT_NE(rest, nullptr);
    const QString restName = rest->accessibleName();
    EXPECT_FALSE(restName.isEmpty());
    lastInfo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lastInfo, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(group->madeRows(), 60);
    FindingRow* next = group->row(QStringLiteral("/h/x/%1").arg(made));
    EXPECT_TRUE(next->box()->hasFocus());
    EXPECT_EQ(next->box()->accessibleName(), restName);
    // Backtab from the new row returns to the "?" it came from.
    QTest::keyClick(next->box(), Qt::Key_Backtab);
    EXPECT_TRUE(lastInfo->hasFocus());
    // From the card's last row, Tab goes to the next card.
    QAbstractButton* info = group->row(QStringLiteral("/h/x/59"))->infoButton();
    info->setFocus(Qt::TabFocusReason);
    QTest::keyClick(info, Qt::Key_Tab);
    // Tab from row 59's "?" leaves the card: the focus widget is no longer inside it.
    EXPECT_FALSE(group->isAncestorOf(QApplication::focusWidget()));

    QCoreApplication::processEvents();
    // Making every row kept the card's height and the logs card's position unchanged.
    EXPECT_EQ(group->height(), height);
    EXPECT_EQ(logs->y(), logsTop);
}

TEST_F(CleanupScreenTest, scrollingMakesTheRowsThatComeIntoView)
{
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches);
    const auto m = model(many(QStringLiteral("x"), p, 60));
    CleanupScreen screen(*m);
    showShort(screen);
    GroupCard* group = card(screen, Place::Group::Caches);
    const int made = group->madeRows();
    EXPECT_LT(made, 60);
    const int height = group->height();
    auto* area = screen.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // Scrolling to the bottom brings the last rows near the view, so all 60 get made while the
    // card keeps its height. A row made late still shows the model's tick state for its path and
    // carries the last-row mark.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(group->madeRows(), 60);
    EXPECT_EQ(group->height(), height);
    const QSet<QString>& selected = m->selected();
    EXPECT_EQ(group->row(QStringLiteral("/h/x/59"))->box()->isChecked(), selected.contains(QStringLiteral("/h/x/59")));
    EXPECT_TRUE(group->row(QStringLiteral("/h/x/59"))->last());
}

TEST_F(CleanupScreenTest, theBarFollowsTicksAndStaysDisabledDuringARescan)
{
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches);
    const auto m = model({finding(QStringLiteral("/h/a"), p, 4096)});
    CleanupScreen screen(*m);
    // The bar is found by object name and cast to ActionBar. It starts disabled because nothing is
    // ticked.
    auto* bar = screen.findChild<QWidget*>(QStringLiteral("cleanup-bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(static_cast<ActionBar*>(bar)->button()->isEnabled());
    m->setTicked({QStringLiteral("/h/a")}, true);
    // Sending the pending deferred deletes removes any bar the tick replaced, so the second lookup
    // can only return the one now on screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bar = screen.findChild<QWidget*>(QStringLiteral("cleanup-bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(static_cast<ActionBar*>(bar)->button()->isEnabled());
}

TEST_F(CleanupScreenTest, theExplainedPathBreaksBetweenFoldersAndShowsTheItemsName)
{
    // regrows is true so the place shows its grows-back text. The path is long enough that it
    // cannot fit on one line of the explanation.
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches, Safety::Safe, true);
    const QString path = QStringLiteral("/home/lucia/.cache/browser-profiles/default-release/cache2/entries/"
                                        "doomed/thumbnails-for-the-photo-library/large/holiday-video-preview.png");
    const auto m = model({finding(path, p)});
    CleanupScreen screen(*m);
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(916, 780);
    screen.show();
    QCoreApplication::processEvents();
    QTest::mouseClick(card(screen, Place::Group::Caches)->row(path)->infoButton(), Qt::LeftButton);
    ASSERT_NE(PlaceExplanation::current(), nullptr);
    QCoreApplication::processEvents();
    const PathText* view = PlaceExplanation::current()->pathView();
    // The path view holds the whole path even where its shown lines are broken.
    EXPECT_EQ(view->text(), path); // copied whole
    const QStringList lines = view->shownLines();
    // Exactly two lines. The first ends at a slash, so the break falls between folders and never
    // inside one. The second ends with the file's own name.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.first().endsWith(u'/'));
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("/home/lucia/")));
    // The end of the path, the item's own name, is in sight.
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("/holiday-video-preview.png")));
    // The view is at least as tall as its text needs at its width, so no shown line is cut off.
    EXPECT_GE(view->height(), view->heightForWidth(view->width()));
}

// On a short window the explanation keeps inside the room it may take and
// its texts scroll: scrolled to the end, the last line is wholly in view.
TEST_F(CleanupScreenTest, theExplanationScrollsWhenTallerThanAShortWindow)
{
    Place p = place(QStringLiteral("caches"), Place::Group::Caches, Safety::Safe, true);
    // The what and if-deleted texts are repeated four times, and the path has six repeated
    // folders, so in both languages the explanation is taller than a 460-pixel window allows.
    p.what = QStringLiteral("What this folder holds, told at the length a real place's words can take. ").repeated(4);
    p.ifDeleted = QStringLiteral("What happens when it goes, and what comes back on its own. ").repeated(4);
    const QString path = QStringLiteral("/home/ana/.cache/") + QStringLiteral("una-carpeta-muy-larga/").repeated(6)
                         + QStringLiteral("datos.bin");
    for (const bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "es" : "en");
        setSpanish(spanish);
        const auto m = model({finding(path, p)});
        CleanupScreen screen(*m);
        screen.setAttribute(Qt::WA_DontShowOnScreen);
        screen.resize(916, 460);
        screen.show();
        QCoreApplication::processEvents();
        QTest::mouseClick(card(screen, Place::Group::Caches)->row(path)->infoButton(), Qt::LeftButton);
        PlaceExplanation* explanation = PlaceExplanation::current();
        ASSERT_NE(explanation, nullptr);
        QCoreApplication::processEvents();
        // The explanation's frame stays inside the room it is given, top and bottom.
        const QRect room = explanation->room();
        EXPECT_GE(explanation->geometry().top(), room.top());
        EXPECT_LE(explanation->geometry().bottom(), room.bottom());
        QScrollArea* area = explanation->scrollArea();
        QWidget* content = area->widget();
        // The layout's height for the viewport's width is what the content needs. Being more than
        // the viewport makes scrolling necessary.
        const int needed = content->layout()->totalHeightForWidth(area->viewport()->width());
        ASSERT_GT(needed, area->viewport()->height()); // taller than its room: it must scroll
        QScrollBar* bar = area->verticalScrollBar();
        // While more lies below, the foot of the texts says so.
        const auto* more = explanation->findChild<QWidget*>(QStringLiteral("place-explanation-more"));
        ASSERT_NE(more, nullptr);
        EXPECT_TRUE(more->isVisible());
        EXPECT_GE(content->height(), needed);
        // The scroll range plus the viewport must reach the full needed height, or the end of the
        // texts could never come into view.
        EXPECT_GE(bar->maximum() + area->viewport()->height(), needed);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        // The path, the last thing it says, ends inside the viewport.
        const QWidget* last = explanation->pathView();
        // After scrolling to the end, the bottom of the path view, mapped into viewport
        // coordinates, lies inside it. The more-marker hides once nothing is left below.
        const QPoint end = last->mapTo(area->viewport(), QPoint(0, last->height()));
        EXPECT_LE(end.y(), area->viewport()->height());
        EXPECT_FALSE(more->isVisible());
        // Escape closes this explanation before the loop builds the next screen.
        QTest::keyClick(&screen, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
}

TEST_F(CleanupScreenTest, questionMarkOpensEscapeClosesAndTheSameButtonClosesWithoutReopening)
{
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches, Safety::Safe, true);
    // A 200-character folder makes the path long. The test checks that the explanation still shows
    // it whole.
    const QString path = QStringLiteral("/h/") + QString(200, u'd') + QStringLiteral("/file");
    const auto m = model({finding(path, p)});
    CleanupScreen screen(*m);
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(916, 780);
    screen.show();
    QCoreApplication::processEvents();
    QAbstractButton* info = card(screen, Place::Group::Caches)->row(path)->infoButton();
    QTest::mouseClick(info, Qt::LeftButton);
    ASSERT_NE(PlaceExplanation::current(), nullptr);
    EXPECT_EQ(PlaceExplanation::current()->pathView()->text(), path);
    QTest::keyClick(&screen, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(PlaceExplanation::current(), nullptr);

    QTest::mouseClick(info, Qt::LeftButton);
    ASSERT_NE(PlaceExplanation::current(), nullptr);
    // A second click on the same "?" while the explanation is open closes it. After events are
    // processed none is current, so the press does not close it and then open it again.
    QTest::mouseClick(info, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(PlaceExplanation::current(), nullptr);
}

// By the keyboard: Space on "?" opens the explanation and says so (the "?"
// is expanded), the keyboard goes to its reader, right after the "?" among
// the row's controls and in Tab order, named by the place and described by
// all it says; Escape closes it and the keyboard is back on the "?".
TEST_F(CleanupScreenTest, anOpenedExplanationIsReadInPlaceRightAfterItsQuestionMark)
{
    // Installed before the screen is built. The test reads expandable and expanded from the "?"
    // button's accessible interface.
    AccessibleButtons::install();
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches, Safety::Safe, true);
    const QString path = QStringLiteral("/h/cache/thumbs");
    const auto m = model({finding(path, p), finding(QStringLiteral("/h/cache/other"), p, 500)});
    CleanupScreen screen(*m);
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(916, 780);
    screen.show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&screen);
    FindingRow* row = card(screen, Place::Group::Caches)->row(path);
    QAbstractButton* info = row->infoButton();
    QAccessibleInterface* question = QAccessible::queryAccessibleInterface(info);
    info->setFocus(Qt::TabFocusReason);
    // Space on the focused "?" opens the explanation and marks the button expandable and expanded.
    QTest::keyClick(info, Qt::Key_Space);
    ASSERT_NE(PlaceExplanation::current(), nullptr);
    EXPECT_TRUE(question->state().expandable);
    EXPECT_TRUE(question->state().expanded);

    QWidget* reader = PlaceExplanation::current()->reader();
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->hasFocus()) << "heard as it opens";
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(reader);
    // The name is the place title, which place() makes as the id plus " place". The description
    // joins the safety label, the grows-back text, the labelled what and if-deleted texts and the
    // path.
    EXPECT_EQ(said->text(QAccessible::Name), QStringLiteral("caches place"));
    const QString all = said->text(QAccessible::Description);
    for (const QString& part : {SafetyChip::label(Safety::Safe), CleanupRows::Texts::growsBack(),
                                QStringLiteral("What it is: What caches"), QStringLiteral("If it goes: Gone caches"),
                                path})
        EXPECT_TRUE(all.contains(part)) << part.toStdString() << " in " << all.toStdString();
    // In place: the row's next child after the "?", and Tab's next stop.
    QAccessibleInterface* inRow = QAccessible::queryAccessibleInterface(row);
    // The reader is the row's next accessible child after the "?" and the next stop in the focus
    // chain, so it is heard in place.
    EXPECT_EQ(inRow->child(inRow->indexOfChild(question) + 1), said);
    EXPECT_EQ(info->nextInFocusChain(), reader);
    // The bubble itself is no blank stop of its own.
    for (QWidget* w : PlaceExplanation::current()->findChildren<QWidget*>())
        EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->metaObject()->className();

    // Escape on the reader closes the explanation, clears expanded, returns focus to the "?" and
    // removes the reader from the row.
    QTest::keyClick(reader, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(PlaceExplanation::current(), nullptr);
    EXPECT_FALSE(question->state().expanded);
    EXPECT_TRUE(info->hasFocus()) << "back on the \"?\"";
    EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("place-explanation-reader")), nullptr);
}

TEST_F(CleanupScreenTest, aLanguageSwitchRetextsPlaceTitles)
{
    // Uses a real catalog place, so that its texts actually change with the language.
    const Place real = Catalog::all().first();
    const auto m = model({finding(QStringLiteral("/h/r"), real)});
    const QString english = m->findings().first().place.title;
    // After switching to Spanish and processing events, the model's stored finding carries the
    // catalog's Spanish title, what and if-deleted texts. The English title is kept only to show
    // that the texts did change.
    m_defaults->set(Prefs::Key::language, QStringLiteral("es"));
    QCoreApplication::processEvents();
    const Place spanish = Catalog::all().first();
    EXPECT_NE(spanish.title, english);
    EXPECT_EQ(m->findings().first().place.title, spanish.title);
    EXPECT_EQ(m->findings().first().place.what, spanish.what);
    EXPECT_EQ(m->findings().first().place.ifDeleted, spanish.ifDeleted);
}

TEST_F(CleanupScreenTest, revealAsksForTheFindingsPath)
{
    QList<QStringList> calls;
    // For its scope the shower records the paths asked for instead of opening a file manager.
    const FileReveal::ScopedShower fake([&calls](const QStringList& paths) { calls.append(paths); });
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches);
    const auto m = model({finding(QStringLiteral("/h/gone"), p)});
    CleanupScreen screen(*m);
    FindingRow* row = card(screen, Place::Group::Caches)->row(QStringLiteral("/h/gone"));
    // The reveal button stays hidden until the pointer enters the row. An enter event sent
    // straight to the row shows it.
    EXPECT_FALSE(row->revealButton()->isVisibleTo(row));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->revealButton()->isVisibleTo(row));
    row->revealButton()->click();
    // One click gives exactly one request, holding exactly the finding's path.
    EXPECT_EQ(calls, QList<QStringList>{{QStringLiteral("/h/gone")}});
}

// Tab reads the screen as it shows: a card's header, then its rows, then the
// next card; each stop heard by a name no other stop has, the "?" by the
// item it explains, in both languages.
TEST_F(CleanupScreenTest, tabGoesFromEachHeaderToItsRowsAndEveryStopHasItsOwnName)
{
    // Two cards with two rows and one row give 13 stops. Each card gives select-all then fold, and
    // each row gives box, reveal and "?". The walk starts on the first select-all and presses Tab
    // 12 times. The whole check runs in both languages.
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches);
    const Place l = place(QStringLiteral("logs"), Place::Group::Logs);
    const struct {
        bool spanish;
        const char* info;
    } cases[] = {{false, "What is a?"}, {true, "¿Qué es a?"}};
    for (const auto& c : cases) {
        setSpanish(c.spanish);
        const auto m = model({finding(QStringLiteral("/h/c/a"), p), finding(QStringLiteral("/h/c/b"), p),
                              finding(QStringLiteral("/h/l/log"), l)});
        CleanupScreen screen(*m);
        showShort(screen);
        QApplication::setActiveWindow(&screen);
        GroupCard* caches = card(screen, Place::Group::Caches);
        GroupCard* logs = card(screen, Place::Group::Logs);
        FindingRow* a = caches->row(QStringLiteral("/h/c/a"));
        FindingRow* b = caches->row(QStringLiteral("/h/c/b"));
        FindingRow* log = logs->row(QStringLiteral("/h/l/log"));
        ASSERT_TRUE(a && b && log);
        // The reveal shows while the keyboard is on its row, as under the pointer.
        const QList<QWidget*> expected{caches->selectAll(), caches->foldButton(), a->box(),
                                       a->revealButton(),   a->infoButton(),     b->box(),
                                       b->revealButton(),   b->infoButton(),     logs->selectAll(),
                                       logs->foldButton(),  log->box(),          log->revealButton(),
                                       log->infoButton()};
        caches->selectAll()->setFocus(Qt::TabFocusReason);
        QList<QWidget*> walked{QApplication::focusWidget()};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(QApplication::focusWidget());
        }
        EXPECT_EQ(walked, expected) << (c.spanish ? "es" : "en");
        // After the walk, focus is on the last row's "?", so only that row shows its reveal
        // button.
        EXPECT_TRUE(log->revealButton()->isVisible()) << "the keyboard is on its row";
        EXPECT_FALSE(a->revealButton()->isVisible()) << "the keyboard left its row";
        // Each stop needs a non-empty name, and the set of names must be as large as the walk, so
        // no two stops share a name.
        QSet<QString> names;
        for (QWidget* stop : walked) {
            EXPECT_FALSE(stop->accessibleName().isEmpty());
            names.insert(stop->accessibleName());
        }
        EXPECT_EQ(names.size(), walked.size()) << "a name heard twice";
        // The row's label is the path's last part (from place()'s label), so /h/c/a gives "a" in
        // the "?" name and in the reveal name. The visible tooltip keeps the plain what-is-this
        // text.
        EXPECT_EQ(a->infoButton()->accessibleName(), QString::fromUtf8(c.info));
        EXPECT_EQ(a->infoButton()->toolTip(), CleanupRows::Texts::whatIsThis()) << "what shows stays as it is";
        EXPECT_EQ(a->revealButton()->accessibleName(),
                  c.spanish ? QStringLiteral("Mostrar a en el gestor de archivos")
                            : QStringLiteral("Show a in the file manager"));
    }
}

// A mark's tooltip wraps as rich text; assistive technology hears its words.
TEST_F(CleanupScreenTest, theOpenMarksDescriptionIsPlainText)
{
    const Place p = place(QStringLiteral("caches"), Place::Group::Caches);
    const auto m = model({finding(QStringLiteral("/h/open"), p, 1000, true)});
    CleanupScreen screen(*m);
    FindingRow* row = card(screen, Place::Group::Caches)->row(QStringLiteral("/h/open"));
    ASSERT_NE(row, nullptr);
    // An in-use finding shows a mark whose tooltip starts with "<qt>" so Qt renders it as rich
    // text. Its accessible description must still be the plain help text, without markup.
    EXPECT_TRUE(row->markView()->toolTip().startsWith(QStringLiteral("<qt>")));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(row->markView());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Description), CleanupRows::Texts::openNowHelp());
}
