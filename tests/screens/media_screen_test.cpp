/*
 * Exercises the media screen from two sides: the pure helpers in MediaRows (byte totals, whether
 * the bar is enabled, texts in English and Spanish, header pose, progress clamping) and the
 * MediaView widget driven through its cards, rows, sheets and keyboard. The fixture builds an
 * AppModel from an environment whose clutter scan and video compressor are lambdas that block on
 * semaphores. A test can therefore hold a scan or a compression open while it inspects the screen,
 * then release it. Each widget test calls model() first, optionally waiting for a first scan, then
 * show(), which parents the view and an OverlayHost to an offscreen window. TearDown frees both
 * gates before that window is destroyed.
 */
#include "design/components/accessible_buttons.h"
#include "design/components/buttons.h"
#include "design/components/overlay_host.h"
#include "design/components/scan_cards.h"
#include "design/components/segmented_control.h"
#include "design/components/world_header.h"
#include "design/mascot/robot_view.h"
#include "engine/prefs/prefs.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/file_reveal.h"
#include "screens/common/duplicates_view.h"
#include "screens/media/compress_sheet.h"
#include "screens/media/file_list.h"
#include "screens/media/media_rows.h"
#include "screens/media/media_view.h"
#include "screens/media/similar_card.h"
#include "support/uitest.h"
#include "fixture_world.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

using MediaRows::Tab;

// Builds a LooseFile from a path and size; the added date stays empty unless one is given.
LooseFile loose(const QString& path, qint64 bytes, std::optional<QDateTime> added = std::nullopt)
{
    LooseFile file;
    file.url = path;
    file.bytes = bytes;
    file.added = std::move(added);
    return file;
}

// Builds a MediaFile for a photo, defaulting to 12,000,000 pixels, which photoDetail shows as
// "12.0 MP"-style text.
MediaFile photo(const QString& path, qint64 bytes, qint64 pixels = 12'000'000)
{
    MediaFile file;
    file.url = path;
    file.bytes = bytes;
    file.pixels = pixels;
    return file;
}

// Builds a look-alike group of `count` photos named IMG_0.jpg upward in `folder`, all of the same
// size. The first file is the one kept, so count must be at least one for first() to be valid.
SimilarGroup group(const QString& folder, int count, qint64 bytes = 2'000'000)
{
    SimilarGroup g;
    for (int i = 0; i < count; ++i)
        g.files.append(photo(QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i), bytes));
    // With three 1,000-byte photos, the two not kept make the card's "Up to 2 KB" saving.
    g.keep = g.files.first().url;
    return g;
}

// A report with a look-alike group, a duplicate set whose copy is also a
// heavy video, heavy videos and screenshots.
MediaReport report()
{
    // The photo and video counts feed the pill text only; they are independent of the lengths of
    // the lists below.
    MediaReport r;
    r.photos = 14;
    r.videos = 3;
    // Three 1,000-byte photos in one group, the first one kept.
    r.similar = {group(QStringLiteral("/h/Pictures/trip"), 3, 1'000)};
    r.heavyVideos = {loose(QStringLiteral("/h/Videos/a.mov"), 500'000'000),
                     loose(QStringLiteral("/h/Videos/b.mov"), 200'000'000)};
    r.screenshots = {loose(QStringLiteral("/h/Pictures/Screenshot 1.png"), 40'000)};
    // The duplicate's non-kept copy b.mov is also the 200,000,000-byte heavy video, but
    // selectedBytes is expected to count it at bytesEach, 190,000,000, and only once.
    DuplicateSet set;
    set.keep = QStringLiteral("/h/Videos/b copy.mov");
    set.files = {QStringLiteral("/h/Videos/b copy.mov"), QStringLiteral("/h/Videos/b.mov")};
    set.bytesEach = 190'000'000;
    r.duplicates = {set};
    return r;
}

// Fixture for tests that need a model and a shown screen; the gates and m_holdScan let a test
// pause the fake scan and compressor at a known point.
class MediaScreenTest : public UiTest {
protected:

    // A model whose clutter scan finds `found`; the compressor waits for
    // release() and answers `compressed`.
    std::unique_ptr<AppModel> model(const MediaReport& found, bool scan = true)
    {
        // Every service the model uses comes from here, so no real folders are scanned and no
        // video is actually compressed.
        AppModel::Environment env;
        env.defaults = m_defaults;
        // The quarantine lives inside the per-test temporary directory.
        env.quarantineRoot = m_dir.filePath(QStringLiteral("quarantine"));
        // A fixed clock keeps any date-dependent text stable.
        env.clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC); };
        // `found` is copied into the lambda, so each scan returns the same report. m_holdScan and
        // m_blocked are read when the scan runs, so a test may set them after model() and before
        // the scan it starts.
        env.scanClutter = [found, this](const QStringList&, const QDateTime&, const std::stop_token&) {
            // Blocks the scan until the test releases m_scanGate, which keeps clutterScanning()
            // true meanwhile.
            if (m_holdScan)
                m_scanGate.acquire();
            ClutterScan scan;
            scan.media = found;
            scan.blocked = m_blocked;
            return scan;
        };
        // Reports 40 % progress at once, then waits for the gate and always ends in a cannotRead
        // failure, so every finished compression yields the "couldn't compress" toast.
        env.compress = [this](const QString&, const VideoCompressor::Progress& progress, const std::stop_token&) {
            progress(0.4);
            m_compressGate.acquire();
            return VideoCompressor::Outcome(VideoCompressor::Failure::cannotRead());
        };
        auto made = std::make_unique<AppModel>(env);
        // Starts the first scan and waits until it is both done and no longer running; a timeout
        // is recorded as a failed expectation, not an abort.
        if (scan) {
            Q_UNUSED(made->scanClutter());
            EXPECT_TRUE(Waits::until([&] { return made->clutterDone() && !made->clutterScanning(); }));
        }
        return made;
    }

    // The screen in a window with its overlay host, shown offscreen.
    MediaView* show(AppModel& model)
    {
        // WA_DontShowOnScreen lets the window be shown, with real layout and focus, without
        // appearing on the display.
        m_window = std::make_unique<QWidget>();
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->resize(916, 780);
        // The view and the host are children of the window, so resetting m_window deletes both and
        // leaves m_view and m_host dangling.
        m_view = new MediaView(model, m_window.get());
        m_view->resize(m_window->size());
        m_host = new OverlayHost(m_window.get());
        m_window->show();
        // Lets pending layout and show events run before the test reads geometry or children.
        QCoreApplication::processEvents();
        return m_view;
    }

    // Grants far more permits than any test needs, so a scan or compression still blocked on a
    // gate can return. Only then is the window destroyed and the base teardown run.
    void TearDown() override
    {
        m_compressGate.release(100);
        m_scanGate.release(100);
        m_window.reset();
        UiTest::TearDown();
    }

    // Removed with its contents when the fixture ends.
    QTemporaryDir m_dir;
    QStringList m_blocked;
    // Read inside the scan lambda each time a scan runs; false lets scans return at once.
    std::atomic<bool> m_holdScan = false;
    // Both semaphores start with no permits, so the first acquire waits for a release().
    QSemaphore m_scanGate;
    QSemaphore m_compressGate;
    // Owns the window that holds the view and the overlay host.
    std::unique_ptr<QWidget> m_window;
    MediaView* m_view = nullptr;
    OverlayHost* m_host = nullptr;
};

} // namespace

// Each case is a selection and the total the bar should move, checked against the shared report().
TEST(MediaRowsTest, selectedBytesCountsEachPathOnceWithTheLastListsSize)
{
    const MediaReport r = report();
    const QString kept = r.similar.first().keep;
    // The anonymous struct lets the table pair a selection with its expected total.
    const struct {
        QSet<QString> selected;
        qint64 bytes;
    } cases[] = {
        {{}, 0},
        // A heavy video that is also a duplicate copy: the set's bytesEach, once.
        {{QStringLiteral("/h/Videos/b.mov")}, 190'000'000},
        {{QStringLiteral("/h/Videos/a.mov"), QStringLiteral("/h/Videos/b.mov")}, 690'000'000},
        // The kept look-alike photo, marked from another tab, counts its own size.
        {{kept}, 1'000},
        // A path no list holds any longer adds nothing.
        {{QStringLiteral("/h/gone.png"), QStringLiteral("/h/Pictures/Screenshot 1.png")}, 40'000},
    };
    // A kept photo still counts when selected, and a path found in no list counts zero.
    for (const auto& c : cases)
        EXPECT_EQ(MediaRows::selectedBytes(r, c.selected), c.bytes);
    // Two sizes just under the qint64 maximum: their plain sum would overflow, and the total is
    // expected to stop at the maximum.
    MediaReport huge;
    huge.heavyVideos = {loose(QStringLiteral("/a"), std::numeric_limits<qint64>::max() - 1),
                        loose(QStringLiteral("/b"), std::numeric_limits<qint64>::max() - 1)};
    EXPECT_EQ(MediaRows::selectedBytes(huge, {QStringLiteral("/a"), QStringLiteral("/b")}),
              std::numeric_limits<qint64>::max());
}

// A path no list holds is still shown in the move list, even though the bar reads zero bytes.
TEST_F(MediaScreenTest, aStalePathAddsNothingButIsStillMoved)
{
    const auto m = model(report());
    // The stale path sits in the temporary directory and is never created, so no report list
    // contains it.
    const QString stale = m_dir.filePath(QStringLiteral("gone.png"));
    m->mark(stale, true, true);
    MediaView* view = show(*m);
    // One marked path is enough for the bar to exist, whatever its size.
    ASSERT_TRUE(view->bar());
    EXPECT_EQ(view->bar()->button()->title(), QStringLiteral("Move 0 KB to quarantine"));
    view->bar()->button()->click();
    // Clicking the bar prepares a pending move instead of moving at once; its single line is named
    // by the file's name.
    ASSERT_TRUE(Waits::until([&] { return m->pendingMove().has_value(); }));
    ASSERT_EQ(m->pendingMove()->lines.size(), 1);
    EXPECT_EQ(m->pendingMove()->lines.first().name, QStringLiteral("gone.png"));
}

// BarInput reads, in order: something marked, a copy to another disk running, a scan running, a
// move running, a marked video compressing. Only the first true with all others false enables the
// bar.
TEST(MediaRowsTest, theBarIsEnabledOnlyForAStableSelection)
{
    using In = MediaRows::BarInput;
    const struct {
        In input;
        bool enabled;
    } cases[] = {
        {{false, false, false, false, false}, false}, // nothing marked
        {{true, false, false, false, false}, true},
        {{true, true, false, false, false}, false},   // a copy to another disk runs
        {{true, false, true, false, false}, false},   // a new scan: its lists bring moved files back
        {{true, false, false, true, false}, false},   // a move runs
        {{true, false, false, false, true}, false},   // a marked video is being compressed
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaRows::barEnabled(c.input), c.enabled);
    // anyCompressing is true when any of the given paths is a key of the progress map; paths
    // absent from it do not count.
    const QMap<QString, double> compressing{{QStringLiteral("/v.mov"), 0.3}};
    EXPECT_TRUE(MediaRows::anyCompressing({QStringLiteral("/v.mov"), QStringLiteral("/x")}, compressing));
    EXPECT_FALSE(MediaRows::anyCompressing({QStringLiteral("/x")}, compressing));
}

// Walks the bar's enabled state through marking, a compression of the marked video and a new scan.
TEST_F(MediaScreenTest, theBarFollowsScansMovesAndCompressions)
{
    const auto m = model(report());
    MediaView* view = show(*m);
    ASSERT_TRUE(view->bar());
    // Nothing is marked yet, so the bar shows but is disabled, reading zero bytes.
    EXPECT_FALSE(view->bar()->button()->isEnabled());
    EXPECT_EQ(view->bar()->button()->title(), QStringLiteral("Move 0 KB to quarantine"));

    m->mark(QStringLiteral("/h/Videos/a.mov"), true, true);
    EXPECT_TRUE(view->bar()->button()->isEnabled());
    EXPECT_TRUE(view->bar()->secondary()->isEnabled());

    // Compresses the video that is marked. The fake compressor stops after 40 % on the gate, so
    // the compression stays running while the bar is checked.
    Q_UNUSED(m->compressVideo(report().heavyVideos.first()));
    EXPECT_FALSE(view->bar()->button()->isEnabled()) << "a marked video being compressed";
    // The released compressor fails, the entry leaves compressing(), and the bar is enabled again.
    m_compressGate.release();
    ASSERT_TRUE(Waits::until([&] { return m->compressing().isEmpty(); }));
    EXPECT_TRUE(view->bar()->button()->isEnabled());

    // Holds the next scan on the gate so the screen can be read while it runs.
    m_holdScan = true;
    Q_UNUSED(m->scanClutter());
    ASSERT_TRUE(m->clutterScanning());
    ASSERT_TRUE(view->bar()) << "the bar stays during a new scan";
    EXPECT_FALSE(view->bar()->button()->isEnabled());
    // The pill keeps its text from the previous report during the scan.
    EXPECT_FALSE(view->pillText().isEmpty());
    // Releases the held scan and waits for it to finish, so the test does not end with the scan
    // still running.
    m_scanGate.release();
    ASSERT_TRUE(Waits::until([&] { return !m->clutterScanning(); }));
}

// Each text is a lambda, so it is built after setSpanish has switched the language.
TEST_F(MediaScreenTest, textsInBothLanguages)
{
    namespace T = MediaRows::Texts;
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
    const struct {
        std::function<QString()> text;
        const char* en;
        const char* es;
    } cases[] = {
        {[] { return T::pill(1, 0); }, "1 photo · 0 videos", "1 foto · 0 videos"},
        {[] { return T::pill(0, 1); }, "0 photos · 1 video", "0 fotos · 1 video"},
        {[] { return T::pill(2, 2); }, "2 photos · 2 videos", "2 fotos · 2 videos"},
        {[] { return T::groups(1); }, "1 group of look-alike photos", "1 grupo de fotos parecidas"},
        {[] { return T::groups(12); }, "12 groups of look-alike photos", "12 grupos de fotos parecidas"},
        {[] { return T::groupsOverflow(150); }, "", ""},
        {[] { return T::groupsOverflow(151); }, "…and 1 more group. Review these and search again.",
         "…y 1 grupo más. Revisa estos y vuelve a buscar."},
        {[] { return T::filesOverflow(300); }, "", ""},
        {[] { return T::filesOverflow(301); }, "…and 1 more.", "…y 1 más."},
        {[] { return T::filesOverflow(100'000); }, "…and 99700 more.", "…y 99700 más."},
        {[] { return T::marked(1); }, "1 marked", "1 marcada"},
        {[] { return T::marked(3); }, "3 marked", "3 marcadas"},
        {[] { return T::alike(12); }, "· 12 alike", "· 12 parecidas"},
        {[] { return T::upTo(0); }, "Up to 0 KB", "Hasta 0 KB"},
        {[] { return T::segment(Tab::Similar, 12); }, "Look-alike (12)", "Parecidas (12)"},
        {[] { return T::segment(Tab::Videos, 0); }, "Heavy videos (0)", "Videos pesados (0)"},
        {[] { return T::badge(MediaRows::Badge::KeptByYou); }, "STAYS · your pick", "SE QUEDA · la elegiste"},
        {[] { return T::badge(MediaRows::Badge::Marked); }, "GOES TO QUARANTINE", "IRÁ A CUARENTENA"},
        {[] { return T::photoDetail(12'200'000, 3'100'000); }, "12.2 MP · 3.1 MB", "12.2 MP · 3,1 MB"},
        {[] { return T::photoDetail(0, 0); }, "0 KB", "0 KB"},
        {[] { return T::barButton(0); }, "Move 0 KB to quarantine", "Mover 0 KB a la cuarentena"},
        {[] { return T::steps(7).at(2); }, "If it doesn't save at least 20 %, I discard it and touch nothing.",
         "Si no ahorra al menos un 20 %, la descarto y no toco nada."},
        {[] { return T::reveal(); }, "Show in the file manager", "Mostrar en el gestor de archivos"},
        {[] { return T::compressingStatus(0); }, "Compressing… 0 %", "Comprimiendo… 0 %"},
        {[] { return T::compressingStatus(0.29); }, "Compressing… 29 %", "Comprimiendo… 29 %"},
        {[] { return T::compressingStatus(0.999); }, "Compressing… 99 %", "Comprimiendo… 99 %"},
        {[] { return T::compressingStatus(1); }, "Compressing… 100 %", "Comprimiendo… 100 %"},
        {[] { return T::compressingStatus(std::nan("")); }, "Compressing… 0 %", "Comprimiendo… 0 %"},
        {[] { return T::detail(loose(QStringLiteral("/h/Pictures/a.png"), 1), QStringLiteral("/h")); },
         "Pictures", "Imágenes"},
    };
    // The same table runs once in English and once in Spanish. Worked limits: 150 groups and 300
    // files show no overflow; 100,000 files leave 99,700 unshown. Progress is truncated (0.999
    // gives 99 %), NaN reads 0 %, and Spanish writes MB with a decimal comma but MP with a point.
    for (const bool spanish : {false, true}) {
        setSpanish(spanish);
        for (const auto& c : cases)
            EXPECT_EQ(c.text(), QString::fromUtf8(spanish ? c.es : c.en));
    }
    Q_UNUSED(now);
}

// Allowed stored values (3, 7, 14, 30) are shown as stored; 5 and a missing preference both read
// as 7 days.
TEST_F(MediaScreenTest, theQuarantineDaysReadFromThePreferenceAsDrawn)
{
    const auto m = model(report());
    const struct {
        std::optional<int> stored;
        const char* en;
        const char* es;
    } cases[] = {
        {3, "3 days", "3 días"},     {7, "7 days", "7 días"}, {14, "14 days", "14 días"},
        {30, "30 days", "30 días"},  {5, "7 days", "7 días"}, {std::nullopt, "7 days", "7 días"},
    };
    MediaView* view = show(*m);
    for (const bool spanish : {false, true}) {
        setSpanish(spanish);
        for (const auto& c : cases) {
            // Changes the preference directly in the defaults; processEvents lets anything
            // listening for the change run before the texts are read.
            if (c.stored)
                m_defaults->set(Prefs::Key::quarantineDays, *c.stored);
            else
                m_defaults->remove(Prefs::Key::quarantineDays);
            QCoreApplication::processEvents();
            const QString days = QString::fromUtf8(spanish ? c.es : c.en);
            // The bar's text is built from the model's day count, while the fourth step uses
            // Prefs::quarantineDays on the same defaults; both must give the same wording.
            EXPECT_EQ(MediaRows::Texts::barText(m->quarantineDays()),
                      spanish ? QStringLiteral("Todo pasa %1 en cuarentena antes de borrarse. Antes de mover te "
                                               "muestro la lista.").arg(days)
                              : QStringLiteral("Everything waits %1 in quarantine before it's deleted. I show you "
                                               "the list before moving.").arg(days));
            // at(3) needs steps() to return at least four steps.
            EXPECT_TRUE(MediaRows::Texts::steps(Prefs::quarantineDays(*m_defaults)).at(3).contains(days));
        }
    }
    Q_UNUSED(view);
}

// Covers pose() by cases: true as its first argument gives Buscando; false twice gives no pose of
// its own. A finished report holding only screenshots gives Idea, and an empty one gives
// Celebrando.
TEST_F(MediaScreenTest, theHeaderPoseFollowsTheScan)
{
    MediaReport shotsOnly;
    shotsOnly.screenshots = {loose(QStringLiteral("/h/Pictures/Screenshot.png"), 10)};
    EXPECT_EQ(MediaRows::pose(true, true, report()), std::optional<Pose>(Pose::Buscando));
    EXPECT_EQ(MediaRows::pose(false, false, report()), std::nullopt) << "the world's own pose";
    EXPECT_EQ(MediaRows::pose(false, true, shotsOnly), std::optional<Pose>(Pose::Idea));
    EXPECT_EQ(MediaRows::pose(false, true, MediaReport{}), std::optional<Pose>(Pose::Celebrando));

    // Without a first scan, the screen starts on its start card, with no pill and no bar.
    const auto m = model(MediaReport{}, false);
    MediaView* view = show(*m);
    EXPECT_EQ(view->body(), MediaRows::Body::Start);
    EXPECT_TRUE(view->pillText().isEmpty());
    EXPECT_EQ(view->bar(), nullptr);
    auto* start = view->findChild<StartCard*>();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->button()->title(), QStringLiteral("Search"));

    // The blocked folder is set before Search, so the scan this click starts reports it. Holding
    // the scan keeps the Scanning body visible.
    m_blocked = {QStringLiteral("/h/Pictures")};
    m_holdScan = true;
    start->button()->click();
    ASSERT_TRUE(m->clutterScanning());
    EXPECT_EQ(view->body(), MediaRows::Body::Scanning);
    // The bar appears only once a scan has finished.
    EXPECT_EQ(view->bar(), nullptr) << "no scan finished before";
    // After the scan finishes, the blocked folder shows the folder notice. Every tab still
    // appears, each with a count of 0.
    m_scanGate.release();
    ASSERT_TRUE(Waits::until([&] { return m->clutterDone(); }));
    EXPECT_EQ(view->body(), MediaRows::Body::Tabs);
    EXPECT_TRUE(view->folderNoticeShown());
    EXPECT_EQ(view->pillText(), QStringLiteral("0 photos · 0 videos"));
    ASSERT_TRUE(view->tabs());
    EXPECT_EQ(view->tabs()->options(), (QStringList{QStringLiteral("Look-alike (0)"), QStringLiteral("Duplicates (0)"),
                                                    QStringLiteral("Heavy videos (0)"),
                                                    QStringLiteral("Screenshots (0)")}));
    // Both the segmented control and the view are set to the last tab, which shows an empty card
    // rather than refusing the choice.
    view->tabs()->setCurrent(3);
    view->setTab(Tab::Screenshots);
    EXPECT_TRUE(view->findChild<EmptyCard*>()) << "a tab of 0 stays selectable";

    // m_holdScan is still true, so this scan waits on the gate. The folder notice stays hidden
    // until the gate is released.
    Q_UNUSED(m->scanClutter());
    EXPECT_FALSE(view->folderNoticeShown()) << "no notice while scanning";
    m_scanGate.release();
    ASSERT_TRUE(Waits::until([&] { return !m->clutterScanning(); }));
}

// Covers what each part of a look-alike tile does: thumbnail and crown preview the kept photo;
// thumbnail and checkbox mark the others; Keep moves the choice.
TEST_F(MediaScreenTest, theLookAlikeCardMarksKeepsAndPreviews)
{
    MediaReport r;
    r.similar = {group(QStringLiteral("/h/Pictures/trip"), 3, 1'000)};
    const auto m = model(r);
    MediaView* view = show(*m);
    ASSERT_EQ(view->tab(), Tab::Similar);
    ASSERT_EQ(view->similarCards().size(), 1);
    SimilarCard* card = view->similarCards().first();
    const SimilarGroup g = r.similar.first();
    const QString kept = g.files.at(0).url;
    const QString second = g.files.at(1).url;
    const QString third = g.files.at(2).url;
    EXPECT_EQ(card->markedText(), QString());
    // Two non-kept photos of 1,000 bytes each make 2 KB.
    EXPECT_EQ(card->savingText(), QStringLiteral("Up to 2 KB"));

    // The pointer on a control's widget, or on the thumbnail.
    const auto click = [&](const QString& path, PhotoTile::Control control) {
        PhotoTile* tile = card->tile(path);
        ASSERT_TRUE(tile);
        if (QAbstractButton* button = tile->button(control))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::mouseClick(tile, Qt::LeftButton, {}, tile->controlRect(control).center().toPoint());
    };
    // The thumbnail of the kept photo opens a preview in the overlay host and marks nothing.
    click(kept, PhotoTile::Control::Thumb);
    EXPECT_EQ(view->preview(), kept);
    EXPECT_EQ(m_host->currentKind(), QStringLiteral("preview"));
    EXPECT_TRUE(m->mediaSelected().isEmpty()) << "the kept photo previews, never marks";
    // Escape goes to the host, which closes the preview; the view's preview path is then cleared.
    QTest::keyClick(m_host, Qt::Key_Escape);
    EXPECT_EQ(view->preview(), QString()) << "cleared when the preview closes";
    // Its crown is the choice already made: a click there previews as well.
    const QPoint crown = card->tile(kept)->controlRect(PhotoTile::Control::Keep).center().toPoint();
    EXPECT_EQ(card->tile(kept)->childAt(crown), nullptr) << "the pointer goes through the crown";
    QTest::mouseClick(card->tile(kept), Qt::LeftButton, {}, crown);
    EXPECT_EQ(view->preview(), kept);
    QTest::keyClick(m_host, Qt::Key_Escape);

    // On a photo that does not stay, the thumbnail marks it, as the checkbox does.
    click(second, PhotoTile::Control::Thumb);
    click(third, PhotoTile::Control::Check);
    EXPECT_EQ(m->mediaSelected(), (QSet<QString>{second, third}));
    EXPECT_EQ(card->markedText(), QStringLiteral("2 marked"));
    EXPECT_EQ(card->tile(second)->badgeText(), QStringLiteral("GOES TO QUARANTINE"));
    EXPECT_TRUE(card->tile(third)->button(PhotoTile::Control::Check)->isChecked());
    // A second click on the checkbox unmarks the photo and unchecks the box.
    click(third, PhotoTile::Control::Check);
    EXPECT_EQ(m->mediaSelected(), (QSet<QString>{second}));
    EXPECT_FALSE(card->tile(third)->button(PhotoTile::Control::Check)->isChecked());

    // Keep on another photo moves the choice to it and clears the marks. The card is looked up
    // again afterwards instead of reusing the earlier pointer.
    click(second, PhotoTile::Control::Keep);
    ASSERT_EQ(view->similarCards().size(), 1);
    card = view->similarCards().first();
    EXPECT_EQ(card->group().keep, second);
    EXPECT_TRUE(m->mediaSelected().isEmpty());
    EXPECT_EQ(card->tile(second)->badgeText(), QStringLiteral("STAYS · your pick"));
    EXPECT_EQ(card->tile(kept)->badgeText(), QStringLiteral("LOOK-ALIKE"));
    EXPECT_FALSE(card->tile(kept)->marked());
    // The saving stays 2 KB: two of the three 1,000-byte photos still do not stay.
    EXPECT_EQ(card->savingText(), QStringLiteral("Up to 2 KB"));
    // The pointer finds "Keep this" on the others, not on the crown of the one that stays.
    EXPECT_FALSE(card->tile(kept)->button(PhotoTile::Control::Keep)->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(card->tile(second)->button(PhotoTile::Control::Keep)->testAttribute(Qt::WA_TransparentForMouseEvents))
        << "no checkbox, no Keep this";
    // One choice among the tiles: the one that stays is checked.
    for (PhotoTile* tile : card->tiles())
        EXPECT_EQ(tile->button(PhotoTile::Control::Keep)->isChecked(), tile->file().url == second);
    EXPECT_FALSE(card->tile(second)->button(PhotoTile::Control::Check)->isVisible());
    EXPECT_TRUE(card->tile(kept)->button(PhotoTile::Control::Check)->isVisible());

    // Each control is a stop of its own, in the tile's reading order, and
    // keeps its name while the keyboard is on it.
    QApplication::setActiveWindow(m_window.get());
    // Starts on the tile's first key control and presses Tab until focus leaves the tile's
    // controls. The cap of six stops keeps a faulty focus chain from looping forever.
    const auto heardByTab = [](PhotoTile* tile) {
        QStringList heard;
        tile->button(tile->keyControls().first())->setFocus(Qt::TabFocusReason);
        while (tile->focusedControl() && heard.size() < 6) {
            QWidget* focused = QApplication::focusWidget();
            heard.append(focused->accessibleName());
            QTest::keyClick(focused, Qt::Key_Tab);
            // `focused` is the control just left; its name must be the one read while it had
            // focus.
            EXPECT_EQ(focused->accessibleName(), heard.last()) << "no name changes as Tab moves on";
        }
        return heard;
    };
    // A photo that does not stay offers four stops: Mark, Preview, Show, Keep.
    EXPECT_EQ(heardByTab(card->tile(third)),
              (QStringList{QStringLiteral("Mark IMG_2.jpg"), QStringLiteral("Preview IMG_2.jpg"),
                           QStringLiteral("Show IMG_2.jpg in the file manager"), QStringLiteral("Keep IMG_2.jpg")}));
    // The photo that stays: its choice (the crown) first, then the eye and the magnifier.
    EXPECT_EQ(heardByTab(card->tile(second)),
              (QStringList{QStringLiteral("Keep IMG_1.jpg"), QStringLiteral("Preview IMG_1.jpg"),
                           QStringLiteral("Show IMG_1.jpg in the file manager")}));
}

// Every action a tile or a row offers is a control of its own: named once,
// in both languages, for what it does to which file, with the role of what
// it does; Space on it does that and nothing else, and the keyboard stays on
// it under the same name.
TEST_F(MediaScreenTest, eachActionIsAControlNamedForItsFileAndSpaceDoesWhatItSays)
{
    // Installs the accessible interface used for these buttons, so the role and name checks below
    // query it.
    AccessibleButtons::install();
    const QString photo = QStringLiteral("/h/Pictures/trip/IMG_1.jpg");
    const QString video = QStringLiteral("/h/Videos/a.mov");
    using Control = PhotoTile::Control;
    using Row = FileList::Control;
    // One action under test: how to find its control, its name in each language, its accessibility
    // role, and how to tell that Space did it.
    struct Case {
        const char* what;
        Tab tab;
        std::function<QAbstractButton*(MediaView*)> find;
        QString english;
        QString spanish;
        QAccessible::Role role;
        // What Space did, read from the model, the screen and the file manager.
        std::function<bool(AppModel&, MediaView*, OverlayHost*, const QStringList& shown)> done;
    };
    // Finds a control on IMG_1.jpg's tile in the first look-alike card; it reads null when no card
    // or tile is there.
    const auto tileButton = [photo](Control control) {
        return [photo, control](MediaView* view) -> QAbstractButton* {
            PhotoTile* tile = view->similarCards().isEmpty() ? nullptr : view->similarCards().first()->tile(photo);
            return tile ? tile->button(control) : nullptr;
        };
    };
    // Finds a control in the first row of the current tab's file list, or null when the tab has no
    // list.
    const auto rowButton = [](Row control) {
        return [control](MediaView* view) -> QAbstractButton* {
            return view->fileList() ? view->fileList()->button(0, control) : nullptr;
        };
    };
    // Done when the path is marked; the second argument is the same true passed to mark()
    // elsewhere.
    const auto marked = [](const QString& path) {
        return [path](AppModel& m, MediaView*, OverlayHost*, const QStringList&) { return m.isMarked(path, true); };
    };
    // Done when the view previews the path and the overlay host shows a preview.
    const auto previewed = [](const QString& path) {
        return [path](AppModel&, MediaView* view, OverlayHost* host, const QStringList&) {
            return view->preview() == path && host->currentKind() == QStringLiteral("preview");
        };
    };
    // Done when the file manager was asked to show exactly this one path.
    const auto shown = [](const QString& path) {
        return [path](AppModel&, MediaView*, OverlayHost*, const QStringList& paths) {
            return paths == QStringList{path};
        };
    };
    // Every case starts from report(): the photo is IMG_1.jpg in the look-alike group and the
    // video is a.mov, the first heavy video.
    const Case cases[] = {
        {"a photo's box", Tab::Similar, tileButton(Control::Check), QStringLiteral("Mark IMG_1.jpg"),
         QStringLiteral("Marcar IMG_1.jpg"), QAccessible::CheckBox, marked(photo)},
        {"a photo's eye", Tab::Similar, tileButton(Control::Preview), QStringLiteral("Preview IMG_1.jpg"),
         QStringLiteral("Vista previa de IMG_1.jpg"), QAccessible::Button, previewed(photo)},
        {"a photo's magnifier", Tab::Similar, tileButton(Control::Reveal),
         QStringLiteral("Show IMG_1.jpg in the file manager"),
         QStringLiteral("Mostrar IMG_1.jpg en el gestor de archivos"), QAccessible::Button, shown(photo)},
        {"a photo's choice to stay", Tab::Similar, tileButton(Control::Keep), QStringLiteral("Keep IMG_1.jpg"),
         QStringLiteral("Conservar IMG_1.jpg"), QAccessible::RadioButton,
         [photo](AppModel& m, MediaView*, OverlayHost*, const QStringList&) {
             return m.media().similar.first().keep == photo;
         }},
        {"a video's box", Tab::Videos, rowButton(Row::Check), QStringLiteral("Mark a.mov"),
         QStringLiteral("Marcar a.mov"), QAccessible::CheckBox, marked(video)},
        {"a video's compression", Tab::Videos, rowButton(Row::Action), QStringLiteral("Compress a.mov…"),
         QStringLiteral("Comprimir a.mov…"), QAccessible::Button,
         [](AppModel& m, MediaView*, OverlayHost* host, const QStringList&) {
             // Compression only asks first: a CompressSheet is open and no compression has
             // started.
             return qobject_cast<CompressSheet*>(host->currentSheet()) != nullptr && m.compressing().isEmpty();
         }},
        {"a video's eye", Tab::Videos, rowButton(Row::Preview), QStringLiteral("Preview a.mov"),
         QStringLiteral("Vista previa de a.mov"), QAccessible::Button, previewed(video)},
        {"a video's magnifier", Tab::Videos, rowButton(Row::Reveal), QStringLiteral("Show a.mov in the file manager"),
         QStringLiteral("Mostrar a.mov en el gestor de archivos"), QAccessible::Button, shown(video)},
    };
    // Each language gets a fresh model and screen, so one case's effect never carries into the
    // next. Spanish runs first and checks names and roles only; English also presses Space.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool spanish : {true, false}) {
            setSpanish(spanish);
            const auto m = model(report()); // IMG_1.jpg is a look-alike that does not stay
            MediaView* view = show(*m);
            view->setTab(c.tab);
            QCoreApplication::processEvents();
            QStringList revealed;
            // The shower lambda gathers the paths the file reveal is asked to show, for the shown
            // predicate to compare.
            const FileReveal::ScopedShower shower([&revealed](const QStringList& paths) { revealed += paths; });
            // A QPointer reads null if the control is deleted, which the later assertion that it
            // stays relies on.
            const QPointer<QAbstractButton> control = c.find(view);
            ASSERT_TRUE(control);
            const QString name = spanish ? c.spanish : c.english;
            EXPECT_EQ(control->accessibleName(), name);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(iface, nullptr);
            EXPECT_EQ(iface->role(), c.role);
            // The accessible interface must report the same name as the widget's accessibleName.
            EXPECT_EQ(iface->text(QAccessible::Name), name);
            if (spanish)
                continue; // the effect once is enough
            // The effect must not already hold, so that the check after Space proves Space caused
            // it.
            EXPECT_FALSE(c.done(*m, view, m_host, revealed)) << "before Space";
            QApplication::setActiveWindow(m_window.get());
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            QTest::keyClick(control, Qt::Key_Space);
            QCoreApplication::processEvents();
            EXPECT_TRUE(c.done(*m, view, m_host, revealed));
            ASSERT_TRUE(control) << "the control stays";
            EXPECT_EQ(control->accessibleName(), name) << "its name stays";
            // A sheet opened by the action takes the keyboard, so focus is checked only when no
            // sheet is showing.
            if (!m_host->currentSheet()) {
                EXPECT_TRUE(control->hasFocus()) << "the keyboard stays on it";
            }
        }
    }
}

// Tab reads the screen as it shows: the tabs, then each tile's or row's
// controls in order, then the action bar under the page, whichever tab was
// chosen after the bar was made; every stop once.
TEST_F(MediaScreenTest, tabGoesThroughTheListBeforeTheActionBar)
{
    // A third heavy video makes the videos tab list three rows.
    MediaReport r = report();
    r.heavyVideos.append(loose(QStringLiteral("/h/Videos/c.mov"), 150'000'000));
    const auto m = model(r);
    // One mark makes the bar exist, and its buttons join the focus chain.
    m->mark(r.screenshots.first().url, true, true); // the bar's buttons take the keyboard
    MediaView* view = show(*m);
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(view->bar());
    // Tabs from the segmented control until focus leaves the view or enters the bar, with 400
    // stops as a bound. The first name heard, the tabs' own, is dropped from the result.
    const auto walk = [&] {
        QStringList heard;
        view->tabs()->setFocus(Qt::TabFocusReason);
        QWidget* focused = QApplication::focusWidget();
        while (focused && view->isAncestorOf(focused) && !view->bar()->isAncestorOf(focused) && heard.size() < 400) {
            heard.append(focused->accessibleName());
            QTest::keyClick(focused, Qt::Key_Tab);
            focused = QApplication::focusWidget();
        }
        // Tabbing must end inside the bar, not somewhere outside the view.
        EXPECT_TRUE(focused && view->bar()->isAncestorOf(focused)) << "the bar comes last";
        return heard.mid(1);
    };
    // The kept IMG_0 offers three stops and each other photo four, in tile order.
    const QStringList tiles{
        QStringLiteral("Keep IMG_0.jpg"), QStringLiteral("Preview IMG_0.jpg"),
        QStringLiteral("Show IMG_0.jpg in the file manager"),
        QStringLiteral("Mark IMG_1.jpg"), QStringLiteral("Preview IMG_1.jpg"),
        QStringLiteral("Show IMG_1.jpg in the file manager"), QStringLiteral("Keep IMG_1.jpg"),
        QStringLiteral("Mark IMG_2.jpg"), QStringLiteral("Preview IMG_2.jpg"),
        QStringLiteral("Show IMG_2.jpg in the file manager"), QStringLiteral("Keep IMG_2.jpg")};
    EXPECT_EQ(walk(), tiles);

    // A tab chosen later makes its rows after the bar; Tab still reads them first.
    view->setTab(Tab::Videos);
    QCoreApplication::processEvents();
    QStringList rows;
    for (const char* file : {"a.mov", "b.mov", "c.mov"}) {
        const QString name = QString::fromLatin1(file);
        rows << QStringLiteral("Mark ") + name << QStringLiteral("Compress %1…").arg(name)
             << QStringLiteral("Preview ") + name << QStringLiteral("Show %1 in the file manager").arg(name);
    }
    EXPECT_EQ(walk(), rows);
    view->setTab(Tab::Similar);
    QCoreApplication::processEvents();
    // Going back to the look-alike tab gives the same order as at first.
    EXPECT_EQ(walk(), tiles);
}

// A list longer than the page: its rows are made as the page nears them,
// and Tab still goes through every row in order, the page following, and
// only then to the action bar.
TEST_F(MediaScreenTest, tabReachesEveryRowOfALongListInOrder)
{
    // Forty heavy videos named v00 to v39, more than the page shows at once.
    MediaReport r = report();
    r.heavyVideos.clear();
    for (int i = 0; i < 40; ++i)
        r.heavyVideos.append(loose(QStringLiteral("/h/Videos/v%1.mov").arg(i, 2, 10, QLatin1Char('0')),
                                   900'000'000 - i));
    const auto m = model(r);
    // One mark makes the bar appear at the end of the walk.
    m->mark(r.heavyVideos.first().url, true, true);
    MediaView* view = show(*m);
    view->setTab(Tab::Videos);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->fileList());
    // Rows are built lazily, so far fewer than forty exist before any scrolling.
    ASSERT_LT(view->fileList()->rows().size(), 20) << "only the rows near the view are made";
    QApplication::setActiveWindow(m_window.get());
    view->tabs()->setFocus(Qt::TabFocusReason);
    QStringList marks;
    QWidget* focused = QApplication::focusWidget();
    // processEvents after every Tab lets the list build the rows the page scrolls to. The 400-step
    // bound ends the loop if focus never reaches the bar.
    for (int step = 0; step < 400 && focused && !view->bar()->isAncestorOf(focused); ++step) {
        if (focused->accessibleName().startsWith(QStringLiteral("Mark ")))
            marks << focused->accessibleName();
        QTest::keyClick(focused, Qt::Key_Tab);
        QCoreApplication::processEvents();
        focused = QApplication::focusWidget();
    }
    // Every video's Mark stop must be heard once, in list order.
    QStringList expected;
    for (const LooseFile& video : r.heavyVideos)
        expected << QStringLiteral("Mark ") + QFileInfo(video.url).fileName();
    EXPECT_EQ(marks, expected);
    EXPECT_TRUE(focused && view->bar()->isAncestorOf(focused)) << "the bar after the last row";
    // The scroll bar moved off its start, so the page followed the focus down.
    EXPECT_GT(view->scrollArea()->verticalScrollBar()->value(), 0) << "the page followed";
}

// Whatever the tab, every stop Tab makes on the media screen is heard by a
// name: the page and the look-alike strip are none, the tiles and rows are.
TEST_F(MediaScreenTest, everyTabStopOnEveryTabHasAName)
{
    // Installs the same accessible buttons, so queried names come from them.
    AccessibleButtons::install();
    const auto m = model(report());
    MediaView* view = show(*m);
    // The scroll area itself takes no focus, so it adds no unnamed stop.
    EXPECT_EQ(view->scrollArea()->focusPolicy(), Qt::NoFocus);
    for (const Tab tab : MediaRows::kTabs) {
        view->setTab(tab);
        QCoreApplication::processEvents();
        int stops = 0;
        // Counts as a stop any widget that accepts Tab focus, is visible within the window and is
        // enabled. Each must have a non-empty accessible name, and each tab must offer at least
        // two stops.
        for (QWidget* w : m_window->findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(m_window.get()) || !w->isEnabled())
                continue;
            ++stops;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(iface, nullptr);
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty())
                << "tab " << int(tab) << ": " << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
        EXPECT_GE(stops, 2) << "tab " << int(tab);
    }
    view->setTab(Tab::Similar);
    ASSERT_EQ(view->similarCards().size(), 1);
    // The look-alike strip takes no focus, so only its tiles' controls are stops.
    EXPECT_EQ(view->similarCards().first()->strip()->focusPolicy(), Qt::NoFocus);
}

// Two photos of 0 bytes: the saving reads 0 KB, and follows the language switch without a new
// scan.
TEST_F(MediaScreenTest, aGroupWithNothingToSaveReadsZeroKilobytes)
{
    MediaReport r;
    r.similar = {group(QStringLiteral("/h/Pictures/x"), 2, 0)};
    const auto m = model(r);
    MediaView* view = show(*m);
    ASSERT_EQ(view->similarCards().size(), 1);
    EXPECT_EQ(view->similarCards().first()->savingText(), QStringLiteral("Up to 0 KB"));
    setSpanish(true);
    EXPECT_EQ(view->similarCards().first()->savingText(), QStringLiteral("Hasta 0 KB"));
}

// Compression asks on a sheet first. A started compression disables its row's button and tells its
// progress, and its result comes back as a toast from the model.
TEST_F(MediaScreenTest, compressingAsksFirstAndTellsTheResultThroughTheModel)
{
    MediaReport r = report();
    const auto m = model(r);
    MediaView* view = show(*m);
    view->setTab(Tab::Videos);
    FileList* list = view->fileList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->files().size(), 2);
    const LooseFile video = r.heavyVideos.first();

    // Escape closes the sheet; nothing starts.
    list->activate(0, FileList::Control::Action);
    ASSERT_TRUE(m_host->currentSheet());
    auto* sheet = qobject_cast<CompressSheet*>(m_host->currentSheet());
    ASSERT_TRUE(sheet);
    // Return on the sheet's compress button does not press it; the sheet stays open.
    QTest::keyClick(sheet->compressButton(), Qt::Key_Return);
    EXPECT_TRUE(m_host->currentSheet()) << "Return presses nothing";
    QTest::keyClick(m_host, Qt::Key_Escape);
    EXPECT_FALSE(m_host->currentSheet());
    EXPECT_TRUE(m->compressing().isEmpty());

    // Compress closes the sheet before it starts, once.
    list->activate(0, FileList::Control::Action);
    sheet = qobject_cast<CompressSheet*>(m_host->currentSheet());
    ASSERT_TRUE(sheet);
    bool closedFirst = false;
    QObject::connect(m.get(), &AppModel::compressingChanged, [&] {
        if (!closedFirst)
            closedFirst = m_host->currentSheet() == nullptr;
    });
    // A second click on the same sheet starts nothing more: one compression only.
    sheet->compressButton()->click();
    sheet->compressButton()->click();
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(m->compressing().size(), 1);
    // The fake compressor's 40 % report is what the waited-for value above 0.3 reads.
    ASSERT_TRUE(Waits::until([&] { return m->compressing().value(video.url) > 0.3; }));
    // The centre of the action area in a row's local geometry, used on both rows.
    const QPointF action = list->geometry(QRectF(0, 0, list->width(), FileList::kRowHeight)).action.center();
    // Under the pointer there: the bar, a button that takes no click, on the
    // video compressing; the button on the other.
    for (const int row : {0, 1}) {
        ASSERT_TRUE(list->row(row));
        QWidget* at = list->row(row)->childAt(action.toPoint());
        EXPECT_EQ(at, list->button(row, FileList::Control::Action)) << row;
        EXPECT_EQ(at && at->isEnabled(), row == 1) << (row == 0 ? "the bar, not the button" : "the button");
    }
    // The bar has its words, heard as well as seen, in the current language.
    EXPECT_TRUE(list->describe(0).description.endsWith(QStringLiteral(", Compressing… 40 %")))
        << list->describe(0).description.toStdString();
    EXPECT_FALSE(list->describe(1).description.contains(QStringLiteral("Compressing")));
    setSpanish(true);
    EXPECT_TRUE(list->describe(0).description.endsWith(QStringLiteral(", Comprimiendo… 40 %")));
    setSpanish(false);

    // The result arrives as a toast even after the screen went.
    m_window.reset();
    m_compressGate.release();
    ASSERT_TRUE(Waits::until([&] { return m->compressing().isEmpty() && m->toast().has_value(); }));
    EXPECT_EQ(m->toast()->tone, Toast::Tone::Info);
    EXPECT_TRUE(m->toast()->text.startsWith(QStringLiteral("I couldn't compress this video")));

    // A second request for a video already compressing answers an empty text: no toast.
    m->setToast(std::nullopt);
    view = show(*m);
    view->setTab(Tab::Videos);
    Q_UNUSED(m->compressVideo(video));
    view->askCompress(video);
    qobject_cast<CompressSheet*>(m_host->currentSheet())->compressButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m->toast().has_value());
    // Releases the remaining compression and waits for it to finish.
    m_compressGate.release();
    ASSERT_TRUE(Waits::until([&] { return m->compressing().isEmpty(); }));
}

// 100,000 screenshots; the first name holds markup, an ampersand, a newline and right-to-left
// text.
TEST_F(MediaScreenTest, badNamesStayPlainOnOneLineAndListsStayShort)
{
    MediaReport r;
    for (int i = 0; i < 100'000; ++i)
        r.screenshots.append(loose(QStringLiteral("/h/Pictures/Screenshot %1.png").arg(i), i));
    r.screenshots[0].url = QStringLiteral("/h/Pictures/<b>x</b> & \n שלום.png");
    // A zero-byte heavy video.
    r.heavyVideos = {loose(QStringLiteral("/h/Videos/v.mov"), 0)};
    const auto m = model(r);
    MediaView* view = show(*m);
    view->setTab(Tab::Screenshots);
    ASSERT_TRUE(view->fileList());
    // The list holds kShownFiles files, and the label tells the rest: 99,700 of 100,000 implies
    // kShownFiles is 300.
    EXPECT_EQ(view->fileList()->files().size(), MediaRows::kShownFiles);
    auto* overflow = view->findChild<QLabel*>(QStringLiteral("media-overflow"));
    ASSERT_TRUE(overflow);
    EXPECT_EQ(overflow->text(), QStringLiteral("…and 99700 more."));
    // Plain text keeps the tags and ampersand in names from being read as rich text.
    EXPECT_EQ(overflow->textFormat(), Qt::PlainText);
    QCoreApplication::processEvents();
    EXPECT_LE(view->fileList()->rows().size(), 20) << "only the rows near the view are made";
    // clampedProgress maps NaN and negatives to 0 and values above 1 to 1.
    EXPECT_EQ(MediaRows::clampedProgress(std::nan("")), 0.0);
    EXPECT_EQ(MediaRows::clampedProgress(7), 1.0);
    EXPECT_EQ(MediaRows::clampedProgress(-1), 0.0);
}

// The whole road over a real scan of a fixture home: Search, mark a
// screenshot, move it, confirm.
TEST_F(MediaScreenTest, aMarkedScreenshotMovesToTheQuarantine)
{
    // Runs against FixtureWorld's model and a real file, with no fake scan or compressor.
    FixtureWorld world;
    const QString shot = world.home() + QStringLiteral("/Pictures/Screenshot 2026-03-01 at 10.00.png");
    QDir().mkpath(QFileInfo(shot).absolutePath());
    {
        QFile file(shot);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A 40,000-byte file written where the screenshot scan looks; the brace scope closes it
        // before the scan.
        file.write(QByteArray(40'000, 's'));
    }
    MediaView* view = show(world.model());
    auto* start = view->findChild<StartCard*>();
    ASSERT_TRUE(start);
    start->button()->click();
    // The real scan gets a longer wait bound than the default.
    ASSERT_TRUE(Waits::until([&] { return world.model().clutterDone() && !world.model().clutterScanning(); },
                                20000));
    view->setTab(Tab::Screenshots);
    FileList* list = view->fileList();
    ASSERT_TRUE(list);
    // A negative row would mean the scan did not list the file.
    const int row = list->rowOf(shot);
    ASSERT_GE(row, 0);
    list->activate(row, FileList::Control::Check);
    EXPECT_TRUE(world.model().isMarked(shot, true));
    ASSERT_TRUE(view->bar());
    ASSERT_TRUE(view->bar()->button()->isEnabled());
    view->bar()->button()->click();
    ASSERT_TRUE(Waits::until([&] { return world.model().pendingMove().has_value(); }));
    // Confirming the pending move starts it; the test then waits until the model is no longer
    // moving.
    world.model().pendingMove()->confirm();
    ASSERT_TRUE(Waits::until([&] { return !world.model().moving(); }));

    // The file is gone from its place and appears as an entry's original path in one of the
    // model's quarantine batches.
    EXPECT_FALSE(QFileInfo::exists(shot));
    bool quarantined = false;
    for (const Quarantine::Batch& batch : world.model().batches()) {
        for (const auto& entry : batch.entries)
            quarantined = quarantined || entry.original == shot;
    }
    EXPECT_TRUE(quarantined);
    // After the move the screenshot list is empty, so the tab drops its file list for the empty
    // card.
    EXPECT_TRUE(world.model().media().screenshots.isEmpty());
    EXPECT_FALSE(view->fileList()) << "the tab shows its empty card";
    EXPECT_TRUE(view->findChild<EmptyCard*>());
}

// The duplicates tab is the shared duplicates view in its media mode: its
// marks are the media selection the bar moves.
TEST_F(MediaScreenTest, theDuplicatesTabMarksIntoTheMediaSelection)
{
    // Marking all in the duplicates view marks only the copy that does not stay, b.mov, into the
    // media selection and leaves the clutter selection untouched. The bar counts it at bytesEach,
    // 190 MB.
    const auto m = model(report());
    MediaView* view = show(*m);
    view->setTab(Tab::Duplicates);
    auto* duplicates = view->findChild<DuplicatesView*>();
    ASSERT_TRUE(duplicates);
    duplicates->markAll(true);
    EXPECT_EQ(m->mediaSelected(), (QSet<QString>{QStringLiteral("/h/Videos/b.mov")}));
    EXPECT_TRUE(m->clutterSelected().isEmpty());
    ASSERT_TRUE(view->bar());
    EXPECT_EQ(view->bar()->button()->title(), QStringLiteral("Move 190 MB to quarantine"));
}

// A look-alike tile's words stay whole in its 120 points in both languages:
// every badge on at most two lines (broken after its "·"), "Keep this"
// shrunk a little or on two lines, and everything within the tile's height.
TEST_F(MediaScreenTest, aLookAlikeTilesWordsFitItInBothLanguages)
{
    // Every badge is fitted in each language: never elided, at most two lines.
    const QList<MediaRows::Badge> badges{MediaRows::Badge::KeptByYou, MediaRows::Badge::KeptBest,
                                         MediaRows::Badge::Marked, MediaRows::Badge::LookAlike};
    for (const bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "es" : "en");
        setSpanish(spanish);
        for (const MediaRows::Badge badge : badges) {
            const QString text = MediaRows::Texts::badge(badge);
            const FitResult fit = PhotoTile::badgeFit(text);
            EXPECT_FALSE(fit.elided) << text.toStdString();
            EXPECT_LE(fit.lines.size(), 2) << text.toStdString();
            // The same words, broken only after the "·".
            EXPECT_EQ(fit.lines.join(u' ').replace(QChar::Nbsp, u' '), text) << text.toStdString();
            if (fit.lines.size() == 2 && text.contains(u'·')) {
                EXPECT_TRUE(fit.lines.first().endsWith(u'·')) << text.toStdString();
            }
        }
        // Keep this must fit without elision, on one line or two.
        const FitResult keep = PhotoTile::keepFit();
        EXPECT_FALSE(keep.elided);
        EXPECT_EQ(keep.lines.join(u' '), MediaRows::Texts::keepThis());

        // Below the 120-point thumbnail, the words stack without overlap: badge, name, detail,
        // then the buttons, which end within the tile's height.
        const PhotoTile::Words words = PhotoTile::words();
        EXPECT_GE(words.badge.top(), 120);
        EXPECT_LE(words.badge.bottom(), words.name.top());
        EXPECT_LE(words.name.bottom(), words.detail.top());
        EXPECT_LE(words.detail.bottom(), words.buttonsY);
        EXPECT_LE(words.buttonsY + words.buttonsH, PhotoTile::kHeight);
    }
}
