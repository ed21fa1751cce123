/*
 * Tests for the clutter and cloud screens and the pure helpers behind them. ClutterRows is tested
 * directly for byte totals, pill and detail texts and when the action bar is enabled. The screen
 * tests build an AppModel whose scanClutter or scanCloud is replaced by a lambda. They await the
 * scan where needed, then read the screen's pill, bar, rows and cards. Ticks are made either by
 * clicking a row's box or by calling model->mark. The tests then check that the screen follows the
 * model.
 */
#include "design/components/buttons.h"
#include "design/components/fit_label.h"
#include "design/components/scan_cards.h"
#include "engine/prefs/text.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/ubiquity.h"
#include "support/fake_drive.h"
#include "screens/cloud/cloud_rows.h"
#include "screens/cloud/cloud_screen.h"
#include "screens/clutter/clutter_rows.h"
#include "screens/clutter/clutter_screen.h"
#include "screens/common/duplicates_view.h"
#include "screens/common/file_row.h"
#include "shell/shell_fixture.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

#include <semaphore>

using namespace Qt::StringLiterals;

namespace {

// Builds a LooseFile from a path, a size and an optional opened time; the remaining two fields are
// always nullopt and false here.
LooseFile loose(const QString& path, qint64 bytes, std::optional<QDateTime> opened = {})
{
    return LooseFile{path, bytes, opened, std::nullopt, false};
}

QString barText(const ActionBar* bar)
{
    return bar->summary()->text();
}

class ClutterScreenTest : public ShellTest {
protected:
    // Runs one clutter scan that returns `found` and waits for it to finish, so a screen built
    // afterwards starts from a finished scan rather than the start card.
    std::unique_ptr<AppModel> scanned(const ClutterScan& found)
    {
        AppModel::Environment env;
        // The lambda copies `found`, so the scan result does not depend on the caller's variable
        // staying alive.
        env.scanClutter = [found](const QStringList&, const QDateTime&, const std::stop_token&) { return found; };
        auto model = makeModel(env);
        EXPECT_TRUE(await(model->scanClutter()));
        return model;
    }
};

} // namespace

TEST(ClutterRows, selectedBytesCountsEachTickOnce)
{
    const QList<LooseFile> large{loose(u"/h/big.iso"_s, 600), loose(u"/h/both.dmg"_s, 700)};
    // both.dmg is listed in both lists with different sizes, so the test can tell which figure
    // gets counted.
    const QList<LooseFile> forgotten{loose(u"/h/both.dmg"_s, 9999), loose(u"/h/old.pdf"_s, 50)};
    const QList<DuplicateSet> duplicates{{u"/h/a.jpg"_s, {u"/h/a.jpg"_s, u"/h/b.jpg"_s}, 30, false}};
    struct Case {
        const char* name;
        QSet<QString> ticked;
        qint64 bytes;
    };
    // "all together" adds big.iso 600 + old.pdf 50 + b.jpg's bytesEach 30 + the stale path 0 =
    // 680.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"large and forgotten, the first figure once", {u"/h/both.dmg"_s}, 700},
        {"a copy adds its set's bytesEach", {u"/h/b.jpg"_s}, 30},
        {"a stale path adds nothing", {u"/h/gone"_s}, 0},
        {"all together", {u"/h/big.iso"_s, u"/h/old.pdf"_s, u"/h/b.jpg"_s, u"/h/gone"_s}, 680},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClutterRows::selectedBytes(c.ticked, large, forgotten, duplicates), c.bytes) << c.name;
    // max + 10 would overflow qint64, so the total is expected to stop at max.
    const QList<LooseFile> huge{loose(u"/h/1"_s, std::numeric_limits<qint64>::max()), loose(u"/h/2"_s, 10)};
    EXPECT_EQ(ClutterRows::selectedBytes({u"/h/1"_s, u"/h/2"_s}, huge, {}, {}), std::numeric_limits<qint64>::max());
}

TEST(ClutterRows, pillPluralsInBothLanguages)
{
    struct Case {
        qsizetype d, l;
        const char* english;
        const char* spanish;
    };
    const Case cases[] = {
        {0, 0, "0 duplicates · 0 large", "0 repetidos · 0 grandes"},
        {1, 1, "1 duplicate · 1 large", "1 repetido · 1 grande"},
        {2, 5, "2 duplicates · 5 large", "2 repetidos · 5 grandes"},
    };
    // Each case is checked in English inside its own scope, so that pin is released before the
    // Spanish pin is set.
    for (const Case& c : cases) {
        {
            const Text::LanguagePin english(false);
            EXPECT_EQ(ClutterRows::Texts::pill(c.d, c.l).toStdString(), c.english);
        }
        const Text::LanguagePin spanish(true);
        EXPECT_EQ(ClutterRows::Texts::pill(c.d, c.l).toStdString(), c.spanish);
    }
}

TEST(ClutterRows, detailShortensOnlyALeadingHomeAndTellsWhenItWasOpened)
{
    const Text::LanguagePin english(false);
    const QString home = QDir::homePath();
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(ClutterRows::Texts::detail(loose(home + u"/Downloads/a.zip"_s, 1), now), u"~/Downloads"_s);
    // The home prefix is replaced by "~" only when a separator follows it, so home + "x" keeps its
    // full path.
    EXPECT_EQ(ClutterRows::Texts::detail(loose(home + u"x/Downloads/a.zip"_s, 1), now), home + u"x/Downloads"_s)
        << "a longer folder name that starts with home's is not home";
    EXPECT_EQ(ClutterRows::Texts::detail(loose(home + u"/a.zip"_s, 1, now.addMonths(-2)), now),
              u"~ · opened 2 months ago"_s);
    // An opened time three days after `now` is phrased as being in the future, not as the past.
    EXPECT_EQ(ClutterRows::Texts::detail(loose(u"/srv/a.zip"_s, 1, now.addDays(3)), now), u"/srv · opened in 3 days"_s);
    const Text::LanguagePin spanish(true);
    EXPECT_EQ(ClutterRows::Texts::detail(loose(home + u"/a.zip"_s, 1, now.addMonths(-2)), now),
              u"~ · abierto hace 2 meses"_s);
}

TEST(ClutterRows, aRightToLeftOrOverriddenFolderNeverReordersTheDetail)
{
    const Text::LanguagePin english(false);
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);
    // These four Hebrew letters make the folder right-to-left, and the expected text wraps the
    // folder in U+2068 and U+2069, the Unicode first-strong isolate and pop-directional-isolate
    // marks.
    const QString hebrew = QString(QChar(0x05E9)) + QChar(0x05DC) + QChar(0x05D5) + QChar(0x05DD);
    EXPECT_EQ(ClutterRows::Texts::detail(loose(u"/srv/"_s + hebrew + u"/a.zip"_s, 1, now.addDays(3)), now),
              QChar(0x2068) + u"/srv/"_s + hebrew + QChar(0x2069) + u" · opened in 3 days"_s);
    // U+202E is the Unicode right-to-left override. It is expected to be dropped from the folder,
    // leaving "/srv/piz", with no isolate marks.
    EXPECT_EQ(ClutterRows::Texts::detail(loose(u"/srv/"_s + QChar(0x202E) + u"piz/a.zip"_s, 1, now.addDays(3)), now),
              u"/srv/piz · opened in 3 days"_s)
        << "an override in a folder name would turn the sentence after it around";
}

TEST(ClutterRows, theBarActsOnlyWithTicksAndNothingRunning)
{
    // The arguments are whether anything is ticked, then whether a clutter scan, a move or a
    // hand-off runs; only the first combination enables the bar.
    EXPECT_TRUE(ClutterRows::barEnabled(true, false, false, false));
    EXPECT_FALSE(ClutterRows::barEnabled(false, false, false, false));
    EXPECT_FALSE(ClutterRows::barEnabled(true, true, false, false)) << "a clutter scan runs";
    EXPECT_FALSE(ClutterRows::barEnabled(true, false, true, false)) << "a move runs";
    EXPECT_FALSE(ClutterRows::barEnabled(true, false, false, true)) << "a hand-off runs";
}

TEST_F(ClutterScreenTest, beforeTheFirstScanOnlyTheStartCardAndNoScanStarts)
{
    bool scannedAtAll = false;
    AppModel::Environment env;
    env.scanClutter = [&scannedAtAll](const QStringList&, const QDateTime&, const std::stop_token&) {
        scannedAtAll = true;
        return ClutterScan{};
    };
    const auto model = makeModel(env);
    ClutterScreen screen(*model);
    // Spins the event loop briefly so that a scan started by a queued call would have had time to
    // run.
    QTest::qWait(20);
    EXPECT_FALSE(scannedAtAll);
    EXPECT_FALSE(model->clutterScanning());
    EXPECT_TRUE(screen.pillText().isEmpty());
    EXPECT_EQ(screen.bar(), nullptr);
    EXPECT_EQ(screen.findChildren<StartCard*>().size(), 1);
}

TEST_F(ClutterScreenTest, nothingFoundShowsZeroCountsAndADisabledBar)
{
    const auto model = scanned(ClutterScan{});
    ClutterScreen screen(*model);
    EXPECT_EQ(screen.pillText(), u"0 duplicates · 0 large"_s);
    ASSERT_TRUE(screen.bar());
    EXPECT_FALSE(screen.bar()->button()->isEnabled());
    EXPECT_EQ(screen.bar()->button()->title(), u"Move 0 KB to quarantine"_s);
    EXPECT_TRUE(screen.duplicatesView()->showsEmpty());
    screen.setTab(ClutterRows::Tab::Large);
    // Two empty cards are expected on the Large tab: one for the empty duplicates view and one for
    // the empty large list.
    EXPECT_EQ(screen.findChildren<EmptyCard*>().size(), 2);
}

TEST_F(ClutterScreenTest, twoHundredRowsOfTwoHundredFiftyAndTicksFollowTheModel)
{
    ClutterScan found;
    // 250 files of 1,000,000,000 bytes each; only the first 200 get rows.
    for (int i = 0; i < 250; ++i)
        found.large << loose(u"/nowhere/big%1.iso"_s.arg(i), 1'000'000'000);
    const auto model = scanned(found);
    ClutterScreen screen(*model);
    screen.setTab(ClutterRows::Tab::Large);
    const QList<QWidget*> rows = screen.fileRows();
    ASSERT_EQ(rows.size(), 200);
    auto* row = static_cast<FileRow*>(rows.first());
    EXPECT_EQ(row->name(), u"big0.iso"_s);
    EXPECT_EQ(row->detail(), u"/nowhere"_s);
    row->box()->click();
    EXPECT_TRUE(model->isMarked(u"/nowhere/big0.iso"_s, false));
    EXPECT_TRUE(screen.bar()->button()->isEnabled());
    // One ticked file of 1,000,000,000 bytes is titled "1 GB".
    EXPECT_EQ(screen.bar()->button()->title(), u"Move 1 GB to quarantine"_s);
    screen.setTab(ClutterRows::Tab::Duplicates);
    screen.setTab(ClutterRows::Tab::Large);
    // The tick lives in the model, so rows rebuilt after switching tabs come back checked.
    EXPECT_TRUE(static_cast<FileRow*>(screen.fileRows().first())->box()->isChecked()) << "ticks outlive the tab";
}

TEST_F(ClutterScreenTest, twoTicksInTheCloudDriveSwitchTheBarText)
{
    // Installs a provider that reports any path containing "cloud" as a current item in the cloud
    // drive and every other path as unknown.
    const Ubiquity::ScopedProvider provider(Ubiquity::Provider{
        [](const QString& path) -> std::optional<Ubiquity::Item> {
            if (path.contains(u"cloud"_s))
                return Ubiquity::Item{true, Ubiquity::Download::current, std::nullopt};
            return std::nullopt;
        },
        [](const QString&) -> std::optional<Ubiquity::Upload> { return std::nullopt; },
        [](const QString&) { return false; }});
    ClutterScan found;
    found.large = {loose(u"/cloud/a.mov"_s, 10), loose(u"/cloud/b.mov"_s, 10), loose(u"/local/c.mov"_s, 10)};
    const auto model = scanned(found);
    ClutterScreen screen(*model);
    model->mark(u"/cloud/a.mov"_s, true, false);
    model->mark(u"/local/c.mov"_s, true, false);
    // Only a.mov of the two marked files is in the cloud drive, so the count is 1.
    EXPECT_TRUE(barText(screen.bar()).startsWith(u"1 of what's marked is in your cloud drive"_s));
    model->mark(u"/cloud/b.mov"_s, true, false);
    EXPECT_TRUE(barText(screen.bar()).startsWith(u"2 of what's marked is in your cloud drive"_s));
    model->mark(u"/cloud/a.mov"_s, false, false);
    model->mark(u"/cloud/b.mov"_s, false, false);
    // c.mov is still marked but is local, so the cloud sentence gives way to the other text.
    EXPECT_TRUE(barText(screen.bar()).startsWith(u"Everything waits"_s));
}

TEST_F(ClutterScreenTest, theBarIsDisabledWhileAClutterScanRuns)
{
    std::binary_semaphore release(0);
    ClutterScan found;
    found.large = {loose(u"/nowhere/a.iso"_s, 10)};
    AppModel::Environment env;
    std::atomic<int> scans{0};
    // The first scan returns at once. Every later scan blocks on `release`, which keeps the second
    // scan running while the bar is checked.
    env.scanClutter = [&](const QStringList&, const QDateTime&, const std::stop_token&) {
        if (++scans > 1)
            release.acquire();
        return found;
    };
    const auto model = makeModel(env);
    ASSERT_TRUE(await(model->scanClutter()));
    ClutterScreen screen(*model);
    model->mark(u"/nowhere/a.iso"_s, true, false);
    ASSERT_TRUE(screen.bar());
    EXPECT_TRUE(screen.bar()->button()->isEnabled());
    const QFuture<void> second = model->scanClutter();
    ASSERT_TRUE(model->clutterScanning());
    // Marks the same file again while the second scan runs; the bar is read after this call.
    model->mark(u"/nowhere/a.iso"_s, true, false);
    ASSERT_TRUE(screen.bar());
    EXPECT_FALSE(screen.bar()->button()->isEnabled());
    EXPECT_FALSE(screen.bar()->secondary()->isEnabled());
    // Lets the blocked scan return so `second` can finish before the semaphore and model go out of
    // scope.
    release.release();
    ASSERT_TRUE(await(second));
}

TEST_F(ClutterScreenTest, cloudStatesThroughTheFakeDrive)
{
    const Text::LanguagePin english(false);
    // Held for the whole test; the test below, which has no fake drive, gets the no-drive screen
    // instead.
    const FakeCloudDrive drive;
    QList<CloudFile> files;
    AppModel::Environment env;
    // `files` is captured by reference, so each later assignment changes what the next scanCloud
    // returns.
    env.scanCloud = [&files](const std::stop_token&) { return files; };
    const auto model = makeModel(env);
    CloudScreen screen(*model);
    EXPECT_TRUE(screen.pillText().isEmpty());
    EXPECT_EQ(screen.bar(), nullptr);

    ASSERT_TRUE(await(model->scanCloud()));
    EXPECT_EQ(screen.pillText(), u"0 files · 0 KB"_s);
    EXPECT_EQ(screen.bar(), nullptr);
    EXPECT_EQ(screen.findChildren<EmptyCard*>().size(), 1);

    const QString folder = u"/fixture/Library/Mobile Documents/com~apple~CloudDocs"_s;
    // 2,000,000,000 + 60,000,000 = 2,060,000,000 bytes, shown in the pill as "2.06 GB".
    files = {CloudFile{folder + u"/film.mov"_s, 2'000'000'000, std::nullopt},
             CloudFile{folder + u"/Projects/deck.key"_s, 60'000'000, std::nullopt}};
    ASSERT_TRUE(await(model->scanCloud()));
    EXPECT_EQ(screen.pillText(), u"2 files · 2.06 GB"_s);
    const QList<QWidget*> rows = screen.fileRows();
    ASSERT_EQ(rows.size(), 2);
    // A file directly in the drive's folder shows "Cloud drive"; a file in a subfolder shows that
    // subfolder's name.
    EXPECT_EQ(static_cast<FileRow*>(rows.at(0))->detail(), u"Cloud drive"_s);
    EXPECT_EQ(static_cast<FileRow*>(rows.at(1))->detail(), u"Projects"_s);
    ASSERT_TRUE(screen.bar());
    EXPECT_FALSE(screen.bar()->button()->isEnabled());
    EXPECT_EQ(screen.bar()->button()->title(), u"Remove 0 KB download"_s);
    static_cast<FileRow*>(rows.at(0))->box()->click();
    EXPECT_TRUE(screen.bar()->button()->isEnabled());
    EXPECT_EQ(screen.bar()->button()->title(), u"Remove 2 GB download"_s);

    // Leaves only the film, so the next scan shows the singular "1 file" and its 2,000,000,000
    // bytes as "2 GB".
    files = {files.first()};
    ASSERT_TRUE(await(model->scanCloud()));
    EXPECT_EQ(screen.pillText(), u"1 file · 2 GB"_s);
}

TEST_F(ClutterScreenTest, withoutACloudDriveTheCloudScreenSaysThereIsNothingToFree)
{
    // Runs once per language, and each pass builds its own model and screen.
    for (const bool spanish : {false, true}) {
        const Text::LanguagePin pin(spanish);
        AppModel::Environment env;
        env.scanCloud = [](const std::stop_token&) {
            return QList<CloudFile>{{u"/fixture/film.mov"_s, 2'000'000'000, std::nullopt}};
        };
        const auto model = makeModel(env);
        CloudScreen screen(*model);
        // Nothing to start, and a scan asked for elsewhere changes nothing here.
        ASSERT_TRUE(await(model->scanCloud()));
        EXPECT_TRUE(screen.pillText().isEmpty());
        EXPECT_EQ(screen.bar(), nullptr);
        EXPECT_TRUE(screen.fileRows().isEmpty());
        EXPECT_TRUE(screen.findChildren<StartCard*>().isEmpty());
        ASSERT_EQ(screen.findChildren<EmptyCard*>().size(), 1);
        QStringList texts;
        for (const QLabel* label : screen.findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(CloudRows::Texts::noDrive())) << spanish;
        EXPECT_TRUE(texts.contains(CloudRows::Texts::subtitle(false))) << spanish;
        // No label may contain the drive's brand name, in either language.
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(u"iCloud"_s)) << text.toStdString();
    }
}
