/*
 * Drives the apps screen from start to end: AppsView's static filter, count and date texts, its
 * states, its list of reused rows and its accessibility tree, and the UninstallSheet opened from a
 * row. The AppsScreenTest fixture builds an AppModel whose app listing is a lambda over a fixed
 * list. An atomic flag can hold that listing back so the Reading state can be observed. The view
 * and an OverlayHost sit in an off-screen window. Scoped helpers stand in for Trash moves, running
 * apps, the dpkg status file and the PackageKit bus, so each uninstall is traced through recorded
 * calls.
 */
#include "design/components/buttons.h"
#include "design/components/focus_place.h"
#include "design/components/overlay_host.h"
#include "design/components/scan_cards.h"
#include "design/components/search_field.h"
#include "design/components/segmented_control.h"
#include "design/components/world_header.h"
#include "design/mascot/robot_view.h"
#include "engine/apps/apps_scanner.h"
#include "engine/prefs/prefs.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/machine_root.h"
#include "platform/package_kit.h"
#include "platform/trash.h"
#include "screens/apps/apps_view.h"
#include "screens/apps/uninstall_sheet.h"
#include "support/fake_apps.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <atomic>

namespace {

// The fixed clock for every model in this file; app() counts days back from it to set last-used
// dates.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);

// Makes a listed app: url and name from name, a bundle ID with spaces removed under an isApple or
// example prefix, and lastUsed only when a day count is given, so nullopt means no record of use.
InstalledApp app(const QString& name, std::optional<int> daysUnused, bool apple = false, qint64 bytes = 1000)
{
    InstalledApp a;
    a.url = QStringLiteral("/usr/share/applications/") + name + QStringLiteral(".desktop");
    a.name = name;
    a.bundleID = (apple ? QStringLiteral("com.apple.") : QStringLiteral("org.example.")) + QString(name).remove(u' ');
    a.bytes = bytes;
    if (daysUnused)
        a.lastUsed = kNow.addDays(-*daysUnused);
    a.isApple = apple;
    return a;
}

QStringList names(const QList<InstalledApp>& apps)
{
    QStringList out;
    for (const InstalledApp& a : apps)
        out.append(a.name);
    return out;
}

TEST(AppsShown, FiltersAndSearchesByName)
{
    // Traced against kNow: Old (91 days) and Text Edit (120) are unused, Recent (89) is not, and
    // Never has no date so it is not; Mail is an isApple app and is never shown, so the pill reads
    // 5 apps, 2 unused.
    const QList<InstalledApp> apps{app(QStringLiteral("Old"), 91), app(QStringLiteral("Recent"), 89),
                                   app(QStringLiteral("Never"), std::nullopt), app(QStringLiteral("Mail"), 300, true),
                                   app(QStringLiteral("mail client"), 2), app(QStringLiteral("Text Edit"), 120)};
    struct Case {
        const char* name;
        bool onlyUnused;
        QString query;
        QStringList expected;
    };
    // The query matches the name only, ignoring case, and is never trimmed: a lone space matches
    // the two names that contain one, a leading space before Old matches nothing, and the bundle
    // ID prefix matches nothing.
    const Case cases[] = {
        {"all", false, {}, {"Old", "Recent", "Never", "mail client", "Text Edit"}},
        {"unused", true, {}, {"Old", "Text Edit"}},
        {"capitals", false, QStringLiteral("MAIL"), {"mail client"}},
        {"lower case", false, QStringLiteral("old"), {"Old"}},
        {"a space", false, QStringLiteral(" "), {"mail client", "Text Edit"}},
        {"untrimmed", false, QStringLiteral(" Old"), {}},
        {"unused and query", true, QStringLiteral("edit"), {"Text Edit"}},
        {"only the name", false, QStringLiteral("org.example"), {}},
        {"long query", false, QString(10'000, u'x'), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(AppsView::shown(apps, c.onlyUnused, c.query, kNow)), c.expected) << c.name;
    EXPECT_EQ(AppsView::pill(apps, kNow), QStringLiteral("5 apps · 2 unused"));
    // With no apps there is no pill at all, rather than a count of zero.
    EXPECT_EQ(AppsView::pill({}, kNow), std::nullopt);
}

class AppsScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_window.resize(1000, 780);
        // WA_DontShowOnScreen lets show() run layout and painting without a visible window.
        m_window.setAttribute(Qt::WA_DontShowOnScreen);
    }
    void TearDown() override
    {
        m_view = nullptr;
        m_model.reset();
        Defaults::setStandard(nullptr);
        UiTest::TearDown();
    }
    // A model listing `apps` (when `hold` is set, only once it is released).
    AppModel& model(QList<InstalledApp> apps)
    {
        AppModel::Environment env;
        env.defaults = m_defaults;
        env.quarantineRoot = m_dir.filePath(QStringLiteral("quarantine"));
        env.clock = [] { return kNow; };
        // Runs on the loader's thread: while m_hold is set it polls every 2 ms, leaving early if
        // the load is stopped, then returns m_listing when the test filled it, else the list given
        // here.
        env.listApps = [this, apps](const std::stop_token& stop) {
            while (m_hold && !stop.stop_requested())
                QThread::msleep(2);
            return m_listing.isEmpty() ? apps : m_listing;
        };
        m_model = std::make_unique<AppModel>(env);
        // The host is made before the view, so raise() is needed to keep it stacked above the
        // view.
        m_host = new OverlayHost(&m_window);
        m_view = new AppsView(*m_model, &m_window);
        m_view->resize(m_window.size());
        m_host->raise();
        m_window.show();
        return *m_model;
    }
    void load()
    {
        // Starts a read and fails the test unless its future finishes within the wait.
        const QFuture<void> f = m_model->loadApps();
        ASSERT_TRUE(Waits::until([&] { return f.isFinished(); }));
    }
    UninstallSheet* sheet() const { return qobject_cast<UninstallSheet*>(m_view->sheet()); }
    // Opens a row's sheet by clicking its uninstallApp button and waits until the leftovers are
    // measured; returns null when the path has no row made.
    UninstallSheet* openSheet(const QString& path)
    {
        QWidget* row = m_view->row(path);
        if (!row)
            return nullptr;
        row->findChild<QAbstractButton*>(QStringLiteral("uninstallApp"))->click();
        UninstallSheet* s = sheet();
        if (s) {
            EXPECT_TRUE(Waits::until([&] { return s->measured(); }));
        }
        return s;
    }

    QTemporaryDir m_dir;
    // Atomic because the listing lambda reads it on the loader's thread while the test writes it.
    std::atomic<bool> m_hold{false};
    QList<InstalledApp> m_listing;
    std::unique_ptr<AppModel> m_model;
    // Keeps its keyboard as the app's window does.
    KeptWindow m_window;
    OverlayHost* m_host = nullptr;
    AppsView* m_view = nullptr;
};

TEST_F(AppsScreenTest, StartsOnTheStartCardAndReadsOnlyWhenAsked)
{
    // Mail is an isApple app, so after the read only Old is listed and the pill counts one app.
    AppModel& m = model({app(QStringLiteral("Old"), 91), app(QStringLiteral("Mail"), 1, true)});
    EXPECT_EQ(m_view->state(), AppsView::State::NotRead);
    EXPECT_FALSE(m.appsLoading());
    EXPECT_TRUE(m_view->pillText().isEmpty());

    // Holding the listing keeps the read in progress long enough to see the Reading state and the
    // searching pose.
    m_hold = true;
    m_view->findChild<QWidget*>(QStringLiteral("appsStart"))->findChild<PrimaryButton*>()->click();
    EXPECT_EQ(m_view->state(), AppsView::State::Reading);
    EXPECT_EQ(m_view->header()->robot()->pose(), Pose::Buscando);
    m_hold = false;
    ASSERT_TRUE(Waits::until([&] { return !m.appsLoading(); }));
    EXPECT_EQ(m_view->state(), AppsView::State::Listed);
    EXPECT_EQ(m_view->pillText(), QStringLiteral("1 app · 1 unused"));
    EXPECT_EQ(m_view->rowPaths(), QStringList{app(QStringLiteral("Old"), 91).url});

    // A second read: the scanning card over the old list, the pill kept.
    m_hold = true;
    const QFuture<void> again = m.loadApps();
    // A second read shows Reading again while the pill from the first read stays.
    EXPECT_EQ(m_view->state(), AppsView::State::Reading);
    EXPECT_EQ(m_view->pillText(), QStringLiteral("1 app · 1 unused"));
    // It finds nothing at all: back to the start card.
    m_listing = {};
    m_hold = false;
    ASSERT_TRUE(Waits::until([&] { return again.isFinished(); }));
}

TEST_F(AppsScreenTest, AnEmptyReadLandsOnTheStartCard)
{
    AppModel& m = model({});
    load();
    EXPECT_TRUE(m.apps().isEmpty());
    EXPECT_EQ(m_view->state(), AppsView::State::NotRead);
}

TEST_F(AppsScreenTest, FilterAndSearchKeepRowsByPath)
{
    // The markup-named app has zero bytes, and its name must come through as plain text.
    model({app(QStringLiteral("Old"), 91), app(QStringLiteral("Recent"), 3), app(QStringLiteral("Never"), std::nullopt),
           app(QStringLiteral("<b>Bold</b>"), 200, false, 0)});
    load();
    EXPECT_EQ(m_view->rowPaths().size(), 4);
    // rowsMade counts row widgets created so far; typing must reuse them, so the count is taken
    // before any search.
    const int made = m_view->rowsMade();
    QWidget* old = m_view->row(app(QStringLiteral("Old"), 91).url);

    // Matching ignores case, and the tagged name also contains old inside Bold, so OLD lists both
    // apps.
    m_view->search()->setText(QStringLiteral("OLD"));
    EXPECT_EQ(m_view->rowPaths(), (QStringList{app(QStringLiteral("Old"), 91).url,
                                               app(QStringLiteral("<b>Bold</b>"), 200).url}));
    m_view->search()->setText(QStringLiteral("RECENT"));
    EXPECT_EQ(m_view->rowPaths(), QStringList{app(QStringLiteral("Recent"), 3).url});
    m_view->search()->setText(QString());
    EXPECT_EQ(m_view->rowPaths().size(), 4);
    EXPECT_EQ(m_view->rowsMade(), made); // typing hides rows, it makes none
    m_view->search()->setText(QStringLiteral("zzz"));
    // With no match the empty state shows, while the search field stays visible so the query can
    // be cleared.
    EXPECT_TRUE(m_view->showsNothingHere());
    EXPECT_TRUE(m_view->search()->isVisible());
    m_view->search()->setText(QString());
    // Clearing the search gives back the very same widget for Old, since rows are kept by path.
    EXPECT_EQ(m_view->row(app(QStringLiteral("Old"), 91).url), old);

    // Texts as typed, never rich; no date reads "No record of use".
    QWidget* bold = m_view->row(app(QStringLiteral("<b>Bold</b>"), 200).url);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->accessibleName(), QStringLiteral("<b>Bold</b>"));
    EXPECT_EQ(AppsView::lastUsed(app(QStringLiteral("Never"), std::nullopt), kNow), QStringLiteral("No record of use"));
    // Any app with a date gets an Opened text, whatever its age.
    EXPECT_TRUE(AppsView::lastUsed(app(QStringLiteral("Old"), 61), kNow).startsWith(QStringLiteral("Opened ")));
}

// Two thousand apps: only about a viewport of rows exists; scrolling, typing
// and Tab reuse them, each at its own place and showing its own app.
TEST_F(AppsScreenTest, ALongListMakesOnlyTheRowsInView)
{
    QList<InstalledApp> apps;
    for (int i = 0; i < 2000; ++i)
        apps.append(app(QStringLiteral("App %1").arg(i, 4, 10, QLatin1Char('0')), std::nullopt));
    model(apps);
    load();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_view->rowPaths().size(), 2000);
    QWidget* first = m_view->row(apps[0].url);
    ASSERT_NE(first, nullptr);
    QWidget* column = first->parentWidget();
    const int height = first->height();
    ASSERT_GT(height, 20);
    // Rows that fit the viewport plus four of slack for rows partly in view; making more than this
    // would mean rows are not limited to the view.
    const int inView = m_view->scrollArea()->viewport()->height() / height + 4;
    EXPECT_LE(m_view->rowsMade(), inView);
    // The last app is far below the viewport, so it has no row widget.
    EXPECT_EQ(m_view->row(apps[1999].url), nullptr);
    // The column is as tall as every row, so the scroll bar spans them all.
    // Laid out, to the card around the column.
    const auto settled = [&](int rows) {
        return Waits::until([&] {
            return column->height() == rows * height &&
                   column->parentWidget()->height() == column->parentWidget()->sizeHint().height();
        });
    };
    EXPECT_TRUE(settled(2000));
    QScrollBar* bar = m_view->scrollArea()->verticalScrollBar();
    // The scroll range plus one viewport must cover every row's height, even though most rows have
    // no widget.
    EXPECT_GE(bar->maximum() + m_view->scrollArea()->viewport()->height(), 2000 * height);

    // `app` is the `at`th row listed: its row shows it, at its place.
    const auto shows = [&](int app, int at) -> ::testing::AssertionResult {
        QWidget* row = m_view->row(apps[app].url);
        if (!row)
            return ::testing::AssertionFailure() << "no row for app " << app;
        if (row->accessibleName() != apps[app].name || !row->isVisibleTo(m_view))
            return ::testing::AssertionFailure() << "app " << app << "'s row shows "
                                                 << row->accessibleName().toStdString();
        if (row->geometry() != QRect(0, at * height, column->width(), height))
            return ::testing::AssertionFailure() << "app " << app << "'s row is at " << row->y();
        return ::testing::AssertionSuccess();
    };
    const auto scrollTo = [&](int value) {
        bar->setValue(value);
        QCoreApplication::processEvents();
    };
    // At the bottom the last app must sit 1999 row heights down, and the first app no longer has a
    // row.
    scrollTo(bar->maximum());
    EXPECT_TRUE(shows(1999, 1999));
    EXPECT_EQ(m_view->row(apps[0].url), nullptr);
    scrollTo(bar->maximum() / 2);
    // Index of the row at the viewport's top; that row may be cut off, so the one after it is
    // checked.
    const int top = column->mapFrom(m_view->scrollArea()->viewport(), QPoint(0, 0)).y() / height;
    EXPECT_TRUE(shows(top + 1, top + 1));
    EXPECT_LE(m_view->rowsMade(), inView);

    // Typing lists other apps in the same rows, from the top of the list.
    m_view->search()->setText(QStringLiteral("App 19"));
    ASSERT_EQ(m_view->rowPaths().size(), 100);
    EXPECT_TRUE(settled(100));
    scrollTo(0);
    // Filtered rows start again at the top: app 1900 is now at row 0 and app 1903 at row 3.
    EXPECT_TRUE(shows(1900, 0));
    EXPECT_TRUE(shows(1903, 3));
    m_view->search()->setText(QString());
    EXPECT_TRUE(settled(2000));
    scrollTo(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(shows(i, i));
    EXPECT_LE(m_view->rowsMade(), inView);

    // Tab from the last row in view lands on the next row's button, which
    // scrolls into view.
    QApplication::setActiveWindow(&m_window);
    // Index of the last row wholly inside the viewport at scroll zero: the space below the
    // column's top divided by the row height, minus one.
    const int last = (m_view->scrollArea()->viewport()->height() - column->mapTo(m_view->scrollArea()->viewport(), QPoint(0, 0)).y()) / height - 1;
    ASSERT_GT(last, 0);
    ASSERT_NE(m_view->row(apps[last].url), nullptr);
    m_view->row(apps[last].url)->findChild<QAbstractButton*>(QStringLiteral("uninstallApp"))->setFocus(Qt::TabFocusReason);
    // Each Tab must reach the next row's button, even for a row that had no widget before the key,
    // and that row must end fully inside the viewport.
    for (int next = last + 1; next < last + 4; ++next) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* row = m_view->row(apps[next].url);
        ASSERT_NE(row, nullptr) << next;
        EXPECT_TRUE(row->isAncestorOf(QApplication::focusWidget())) << next;
        const QRect inViewport(row->mapTo(m_view->scrollArea()->viewport(), QPoint(0, 0)), row->size());
        EXPECT_TRUE(m_view->scrollArea()->viewport()->rect().contains(inViewport)) << next;
    }
    // Backtab goes back one row, from last + 3 to last + 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(m_view->row(apps[last + 2].url)->isAncestorOf(QApplication::focusWidget()));
}

// A screen reader hears the whole list, the rows not made too: each app by
// name, in order, with its "Uninstall…", and a filter changes what it hears.
TEST_F(AppsScreenTest, EveryAppIsAChildOfTheListThoseNotMadeToo)
{
    QList<InstalledApp> apps;
    // Names are padded to three digits and every app is at least 100 days old, so each has an
    // Opened description; App 49 later matches App 490 to App 499.
    for (int i = 0; i < 500; ++i)
        apps.append(app(QStringLiteral("App %1").arg(i, 3, 10, QLatin1Char('0')), 100 + i));
    model(apps);
    load();
    QCoreApplication::processEvents();
    QWidget* column = m_view->row(apps[0].url)->parentWidget();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(column);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Apps"));
    // The accessible list has all 500 children while fewer than 100 row widgets exist.
    ASSERT_EQ(list->childCount(), 500);
    ASSERT_LT(m_view->rowsMade(), 100);
    for (const int i : {0, 1, 250, 499}) {
        QAccessibleInterface* row = list->child(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->text(QAccessible::Name), apps[i].name) << i;
        EXPECT_EQ(list->indexOfChild(row), i);
        EXPECT_EQ(row->parent(), list);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
    }
    // A row not made: a list item of its own, the same each time, which
    // opens the app's sheet as the row's button would.
    ASSERT_EQ(m_view->row(apps[400].url), nullptr);
    // App 400 has no widget, so its interface is made on demand; asking twice must give the same
    // object.
    QAccessibleInterface* far = list->child(400);
    EXPECT_EQ(far, list->child(400));
    EXPECT_TRUE(far->text(QAccessible::Description).contains(QStringLiteral("Opened")));
    EXPECT_TRUE(far->state().offscreen);
    ASSERT_NE(far->actionInterface(), nullptr);
    EXPECT_EQ(far->actionInterface()->actionNames(), QStringList{QStringLiteral("Uninstall…")});
    // The id is kept so the test can check later that this interface is released when the list
    // changes.
    const QAccessible::Id farId = QAccessible::uniqueId(far);

    // A search lists other apps: what was made for the old list goes.
    m_view->search()->setText(QStringLiteral("App 49"));
    QCoreApplication::processEvents();
    // After the search the old interface's id no longer resolves, and only the ten matching apps
    // remain children.
    EXPECT_EQ(QAccessible::accessibleInterface(farId), nullptr);
    ASSERT_EQ(list->childCount(), 10);
    EXPECT_EQ(list->child(9)->text(QAccessible::Name), QStringLiteral("App 499"));
    EXPECT_EQ(list->child(10), nullptr);

    m_view->search()->setText(QString());
    QCoreApplication::processEvents();
    // The action on an item with no widget opens that app's sheet just as the row's button would.
    list->child(400)->actionInterface()->doAction(QStringLiteral("Uninstall…"));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(Waits::until([&] { return sheet()->measured(); }));
}

TEST_F(AppsScreenTest, UnusedFilterShowsOnlyOldApps)
{
    model({app(QStringLiteral("Old"), 91), app(QStringLiteral("Recent"), 89), app(QStringLiteral("Never"), std::nullopt)});
    load();
    // The click at three quarters of the width hits the right-hand part of the segmented control;
    // only Old (91 days) passes, not Recent (89) or Never.
    QTest::mouseClick(m_view->filter(), Qt::LeftButton, {},
                      QPoint(m_view->filter()->width() * 3 / 4, m_view->filter()->height() / 2));
    EXPECT_EQ(m_view->rowPaths(), QStringList{app(QStringLiteral("Old"), 91).url});
}

// An app with leftovers in the sandbox home: its support folder (personal
// data), a cache, and a preferences file that is a symbolic link.
struct Leftovers {
    // The app's folders where a Linux app keeps them: its data (personal),
    // its cache with a 300 KB file, and a configuration that is only a link.
    explicit Leftovers(const QString& id)
    {
        const QString home = QDir::homePath();
        support = home + QStringLiteral("/.local/share/") + id;
        cache = home + QStringLiteral("/.cache/") + id;
        link = home + QStringLiteral("/.config/") + id;
        QDir().mkpath(support);
        QDir().mkpath(cache);
        QDir().mkpath(home + QStringLiteral("/.config"));
        QFile big(cache + QStringLiteral("/blob"));
        big.open(QIODevice::WriteOnly);
        big.write(QByteArray(300'000, 'c'));
        big.close();
        // The .config entry is a symbolic link to the cache file, so measuring it must count the
        // link and not the 300,000 bytes behind it.
        QFile::link(cache + QStringLiteral("/blob"), link);
    }
    // Removes both folders and the link itself, not what it points at.
    ~Leftovers()
    {
        QDir(support).removeRecursively();
        QDir(cache).removeRecursively();
        QFile::remove(link);
    }
    QString support;
    QString cache;
    QString link;
};

TEST_F(AppsScreenTest, SheetTrashesTheAppAndOnlyTheTickedLeftovers)
{
    InstalledApp editor = app(QStringLiteral("Editor"), 10);
    editor.url = m_dir.filePath(QStringLiteral("Editor.desktop"));
    // Opening a QFile for writing creates the empty entry file on disk, which the uninstall is
    // then expected to move to the Trash.
    QFile(editor.url).open(QIODevice::WriteOnly);
    // Another app whose entry is still on the disk stays listed.
    InstalledApp viewer = app(QStringLiteral("Viewer"), 10);
    viewer.url = m_dir.filePath(QStringLiteral("Viewer.desktop"));
    QFile(viewer.url).open(QIODevice::WriteOnly);
    const Leftovers left(editor.bundleID);
    AppModel& m = model({editor, viewer});
    load();
    QStringList trashed;
    // Replaces moving to the Trash with a recorder that always succeeds, so the paths and their
    // order can be checked.
    const Trash::ScopedMover trash([&](const QString& path) {
        trashed << path;
        return Trash::Result{true, {}};
    });

    UninstallSheet* s = openSheet(editor.url);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(m_view->chosen(), editor);
    ASSERT_EQ(s->leftovers().size(), 3);
    EXPECT_TRUE(s->picked().isEmpty());
    for (QCheckBox* box : s->checkBoxes())
        EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(s->showsNoLeftovers());
    // Home is shown as ~; leftovers are listed as support, cache, then link, and none is ticked at
    // first.
    EXPECT_EQ(s->pathTexts().first(), QStringLiteral("~/.local/share/org.example.Editor"));
    QStringList sizes = s->sizeTexts();
    EXPECT_EQ(s->leftovers()[0].leftover.url, left.support);
    EXPECT_TRUE(s->leftovers()[0].leftover.personalData);
    // Index 2 is the link and index 1 the cache folder with its 300,000-byte file.
    EXPECT_EQ(sizes[2], QStringLiteral("0 KB")); // the link, not what it points at
    EXPECT_NE(sizes[1], QStringLiteral("0 KB"));

    // Only the cache is ticked, so the app's entry and that one leftover are moved, while the
    // support folder and the link stay.
    s->checkBoxes()[1]->click();
    EXPECT_EQ(s->pickedInOrder(), QStringList{left.cache});
    s->uninstallButton()->click();
    // While working, Uninstall is disabled so a second click cannot start another run.
    EXPECT_TRUE(s->working());
    EXPECT_FALSE(s->uninstallButton()->isEnabled());
    ASSERT_TRUE(Waits::until([&] { return m_view->sheet() == nullptr; }));
    EXPECT_EQ(trashed, (QStringList{editor.url, left.cache}));
    EXPECT_FALSE(m_view->chosen().has_value());
    // Viewer stays listed because its entry file still exists.
    EXPECT_EQ(names(m.apps()), QStringList{QStringLiteral("Viewer")});
    EXPECT_EQ(m_view->rowPaths(), QStringList{viewer.url});
    ASSERT_TRUE(m.toast().has_value());
}

TEST_F(AppsScreenTest, AnUninstalledAppsRowHandsTheKeyboardToTheNextAppOrTheOneBefore)
{
    const struct {
        const char* name;
        int uninstalled;
        int lands;
    } cases[] = {
        {"the first of three: the next", 0, 1},
        {"the last of three: the one before", 2, 1},
    };
    // Trash moves always succeed here, so only where the keyboard goes is under test.
    const Trash::ScopedMover trash([](const QString&) { return Trash::Result{true, {}}; });
    QApplication::setActiveWindow(&m_window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds view and model from scratch; in the first pass both pointers are null
        // and deleting them does nothing.
        delete m_view;
        delete m_host;
        m_model.reset();
        QList<InstalledApp> apps;
        for (const QString& name : {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}) {
            InstalledApp a = app(name, 10);
            // File names carry the case number, so each case's three entries are new files.
            a.url = m_dir.filePath(QStringLiteral("%1-%2.desktop").arg(c.uninstalled).arg(name));
            QFile(a.url).open(QIODevice::WriteOnly);
            apps.append(a);
        }
        model(apps);
        m_view->show(); // the window already shows: a view made after it waits for this
        load();
        const auto button = [&](int at) {
            return m_view->row(apps.at(at).url)->findChild<QAbstractButton*>(QStringLiteral("uninstallApp"));
        };
        // QPointer reads as null if the target button is deleted, rather than dangling.
        QPointer<QWidget> lands = button(c.lands);
        // By the keyboard: Space on the row's button, then on the sheet's.
        QAbstractButton* opener = button(c.uninstalled);
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Space);
        UninstallSheet* s = sheet();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(FocusPlace::named(QApplication::focusWidget())) << "the sheet opens on a named control";
        ASSERT_TRUE(Waits::until([&] { return s->uninstallButton()->isEnabled(); }));
        s->uninstallButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s->uninstallButton(), Qt::Key_Space);
        // While it works, the keyboard stays in the sheet (Cancel can stop it).
        ASSERT_TRUE(s->working());
        EXPECT_TRUE(s->isAncestorOf(QApplication::focusWidget()));
        // FocusTrail records each widget that focus passes through from here on.
        const FocusTrail trail;
        ASSERT_TRUE(Waits::until([&] { return m_view->sheet() == nullptr; }));
        // Removing the first of three lands on the next (index 1); removing the last lands on the
        // one before, also index 1.
        EXPECT_EQ(m_view->rowPaths().size(), 2);
        EXPECT_TRUE(Waits::until([&] { return QApplication::focusWidget() == lands.data(); }, 5000))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
        EXPECT_EQ(trail.stops(), QList<QWidget*>{lands.data()}) << "straight there, heard once";
    }
}

TEST_F(AppsScreenTest, TheSheetSaysItIsLookingForLeftoversUntilTheyAreMeasured)
{
    InstalledApp editor = app(QStringLiteral("Editor"), 10);
    const Leftovers left(editor.bundleID);
    AppModel& m = model({editor});
    load();
    // The sheet is built directly, without the view, once per language; setSpanish is reset after
    // the loop.
    for (const bool spanish : {false, true}) {
        setSpanish(spanish);
        UninstallSheet s(m, editor);
        auto* bar = s.findChild<BusyBar*>(QStringLiteral("leftoversMeasuring"));
        ASSERT_NE(bar, nullptr);
        ASSERT_FALSE(s.measured());
        EXPECT_TRUE(bar->isVisibleTo(&s));
        // With no progress value the bar shows activity without a known end.
        EXPECT_FALSE(bar->progress().has_value()) << "its end is unknown";
        EXPECT_FALSE(s.showsNoLeftovers()) << "nothing is claimed before it is measured";
        QStringList words;
        for (const QLabel* label : bar->parentWidget()->findChildren<QLabel*>())
            words << label->text();
        // The only label beside the bar is the looking text, so no leftover count is claimed
        // before measuring ends.
        EXPECT_EQ(words, QStringList{spanish ? QStringLiteral("Buscando sus restos…")
                                             : QStringLiteral("Looking for its leftovers…")});
        ASSERT_TRUE(Waits::until([&] { return s.measured(); }));
        EXPECT_FALSE(bar->isVisibleTo(&s));
        EXPECT_EQ(s.leftovers().size(), 3);
    }
    setSpanish(false);
}

// The sheet grows to the list once it is measured, and no further: no
// empty space under a short list, no row scrolled out of sight.
TEST_F(AppsScreenTest, TheSheetIsAsTallAsTheLeftoversItLists)
{
    InstalledApp editor = app(QStringLiteral("Editor"), 10);
    const Leftovers left(editor.bundleID);
    model({editor});
    load();
    UninstallSheet* s = openSheet(editor.url);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->checkBoxes().size(), 3);
    auto* scroll = s->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The height the list needs at the viewport's width; while below kListMax the scroll area must
    // take exactly that height, leaving nothing to scroll.
    const int rows = scroll->widget()->heightForWidth(scroll->viewport()->width());
    ASSERT_GT(rows, 0);
    EXPECT_LT(rows, UninstallSheet::kListMax);
    EXPECT_EQ(scroll->height(), rows) << "the list is as tall as its rows";
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    QWidget* card = s->parentWidget();
    // Laid out again once the requests posted up the chain are through.
    EXPECT_TRUE(Waits::until([&] { return card->height() == card->heightForWidth(card->width()); }, 2000))
        << card->height() << " for " << card->heightForWidth(card->width()) << ": the sheet follows its list";
    for (QCheckBox* box : s->checkBoxes())
        EXPECT_TRUE(box->isVisibleTo(card));
}

TEST_F(AppsScreenTest, ARunningAppStaysAndTheSheetCloses)
{
    InstalledApp editor = app(QStringLiteral("Editor"), 10);
    editor.url = m_dir.filePath(QStringLiteral("Editor.desktop"));
    AppModel& m = model({editor});
    load();
    // The editor is reported running, so the uninstall is expected to stop before anything is
    // moved.
    FakeRunningApps running{{editor.bundleID}};
    QStringList trashed;
    const Trash::ScopedMover trash([&](const QString& path) {
        trashed << path;
        return Trash::Result{true, {}};
    });
    UninstallSheet* s = openSheet(editor.url);
    ASSERT_NE(s, nullptr);
    // No Leftovers are made in this test, so the measured sheet shows none.
    EXPECT_TRUE(s->showsNoLeftovers());
    s->uninstallButton()->click();
    ASSERT_TRUE(Waits::until([&] { return m_view->sheet() == nullptr; }));
    EXPECT_TRUE(trashed.isEmpty());
    EXPECT_EQ(m.message(), QStringLiteral("Quit Editor first and try again."));
    EXPECT_EQ(names(m.apps()), QStringList{QStringLiteral("Editor")});
}

TEST_F(AppsScreenTest, CancelWhileWorkingLetsTheUninstallFinish)
{
    InstalledApp editor = app(QStringLiteral("Editor"), 10);
    editor.url = m_dir.filePath(QStringLiteral("Editor.desktop"));
    AppModel& m = model({editor});
    load();
    std::atomic<bool> release{false};
    // The mover blocks until release is set, holding the uninstall in its working state while
    // Cancel is pressed.
    const Trash::ScopedMover trash([&](const QString&) {
        while (!release)
            QThread::msleep(2);
        return Trash::Result{true, {}};
    });
    UninstallSheet* s = openSheet(editor.url);
    ASSERT_NE(s, nullptr);
    s->uninstallButton()->click();
    EXPECT_TRUE(s->cancelButton()->isEnabled());
    // Cancel closes the sheet and clears the choice but does not stop the removal already under
    // way.
    s->cancelButton()->click();
    ASSERT_TRUE(Waits::until([&] { return m_view->sheet() == nullptr; }));
    EXPECT_FALSE(m_view->chosen().has_value());
    release = true;
    // Once the mover is let go the uninstall completes, the app leaves the list and a toast
    // appears.
    ASSERT_TRUE(Waits::until([&] { return m.apps().isEmpty(); }));
    EXPECT_TRUE(m.toast().has_value());
}

TEST_F(AppsScreenTest, AppleAppsCannotBeUninstalledAndEscapeCloses)
{
    const InstalledApp mail = app(QStringLiteral("Mail"), 1, true);
    model({mail, app(QStringLiteral("Old"), 91)});
    load();
    // Choosing an app opens its sheet without clicking a row.
    m_view->choose(mail);
    UninstallSheet* s = sheet();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->showsAppleWarning());
    EXPECT_FALSE(s->uninstallButton()->isEnabled());
    // Nothing shows as missing before the measuring is in.
    EXPECT_FALSE(s->measured() && !s->showsNoLeftovers());
    QTest::keyClick(s, Qt::Key_Escape);
    ASSERT_TRUE(Waits::until([&] { return m_view->sheet() == nullptr; }));
    EXPECT_FALSE(m_view->chosen().has_value());
}

// A sheet for GIMP, a Debian package's app, over dpkg's status `status`,
// with no PackageKit to reach: the warning it shows, and Uninstall stays off
// under a footer that promises nothing.
class PackageSheetTest : public AppsScreenTest {
protected:
    // Writes the given dpkg status file into a temporary machine root, points the PackageKit bus
    // at a socket path that is not there, and opens the package app's sheet; then checks the
    // warning text, that Uninstall stays off and that the note promises no removal, and closes the
    // sheet with Escape.
    void expectWarning(const QByteArray& statusText, const char* warning)
    {
        QTemporaryDir machine;
        QDir().mkpath(machine.filePath(QStringLiteral("var/lib/dpkg")));
        QFile status(machine.filePath(QStringLiteral("var/lib/dpkg/status")));
        ASSERT_TRUE(status.open(QIODevice::WriteOnly));
        status.write(statusText);
        status.close();
        const MachineRoot::Scoped root(machine.path());
        const PackageKit::ScopedBus noBus(QStringLiteral("unix:path=/nonexistent/tovalin-test-bus"));
        InstalledApp gimp = app(QStringLiteral("GIMP"), 10);
        gimp.origin = InstalledApp::Origin::package;
        gimp.package = QStringLiteral("gimp");
        model({gimp});
        load();
        m_view->choose(gimp);
        UninstallSheet* s = sheet();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->uninstallButton()->isEnabled()) << "not before the plan is in";
        // Uninstall must stay off both before planned() turns true and after, since both statuses
        // here make removal impossible.
        ASSERT_TRUE(Waits::until([&] { return s->planned(); }));
        EXPECT_TRUE(s->showsRemovalWarning());
        EXPECT_EQ(s->removalWarningText(), QString::fromUtf8(warning));
        EXPECT_FALSE(s->uninstallButton()->isEnabled());
        EXPECT_EQ(s->noteText(), QStringLiteral("Nothing of it is removed from here."))
            << "the footer promises no removal under a warning that nothing is removed";
        QTest::keyClick(s, Qt::Key_Escape);
        ASSERT_TRUE(Waits::until([&] { return m_view->sheet() == nullptr; }));
    }
};

TEST_F(PackageSheetTest, APackageOthersNeedIsNamedAndStays)
{
    // A second installed package whose Depends line names the app's package makes it needed by
    // others, so the warning names that package.
    expectWarning("Package: gimp\nStatus: install ok installed\n\n"
                  "Package: gimp-plugin-registry\nStatus: install ok installed\nDepends: gimp (>= 2)\n",
                  "Other installed software needs it: gimp-plugin-registry. Removing it would remove that too, so it "
                  "stays.");
}

TEST_F(PackageSheetTest, WithoutPackageKitTheCommandIsNamed)
{
    // Only the app's package is installed and PackageKit cannot be reached, so the warning names
    // the terminal command instead.
    expectWarning("Package: gimp\nStatus: install ok installed\n",
                  "PackageKit isn't available here, so nothing of the package is removed from this app. In a "
                  "terminal: sudo apt remove gimp");
}

// Only a home at the very start followed by a separator is shortened: a path holding the home
// further in, or a sibling folder whose name starts with the home's last part, is shown whole.
TEST(UninstallPaths, OnlyALeadingHomeIsShortened)
{
    EXPECT_EQ(UninstallSheet::shownPath(QStringLiteral("/home/ann/Library/x"), QStringLiteral("/home/ann")),
              QStringLiteral("~/Library/x"));
    EXPECT_EQ(UninstallSheet::shownPath(QStringLiteral("/data/home/ann/x"), QStringLiteral("/home/ann")),
              QStringLiteral("/data/home/ann/x"));
    EXPECT_EQ(UninstallSheet::shownPath(QStringLiteral("/home/anna/x"), QStringLiteral("/home/ann")),
              QStringLiteral("/home/anna/x"));
}

} // namespace

// Every row has an "Uninstall…": a screen reader hears which app each one
// removes, while the button still shows its one word.
TEST_F(AppsScreenTest, EachUninstallButtonNamesItsApp)
{
    // The name a screen reader hears carries the app's name in each language, and two rows must
    // differ.
    const struct {
        bool spanish;
        const char* name;
    } cases[] = {{false, "Uninstall Firefox…"}, {true, "Desinstalar Firefox…"}};
    for (const auto& c : cases) {
        setSpanish(c.spanish);
        const QList<InstalledApp> apps{app(QStringLiteral("Firefox"), 300), app(QStringLiteral("GIMP"), 200)};
        model(apps);
        m_view->show(); // the window may already show: a new child does not by itself
        load();
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_view->row(apps[0].url) && m_view->row(apps[1].url));
        auto* firefox = m_view->row(apps[0].url)->findChild<QAbstractButton*>(QStringLiteral("uninstallApp"));
        auto* gimp = m_view->row(apps[1].url)->findChild<QAbstractButton*>(QStringLiteral("uninstallApp"));
        ASSERT_TRUE(firefox && gimp);
        EXPECT_EQ(firefox->accessibleName(), QString::fromUtf8(c.name));
        EXPECT_NE(gimp->accessibleName(), firefox->accessibleName());
        // View and host are deleted and the model reset so the next language starts on a fresh
        // screen.
        delete m_view;
        delete m_host;
        m_view = nullptr;
        m_model.reset();
    }
}
