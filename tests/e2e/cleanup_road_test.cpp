// The roads into the quarantine and back, through the real app's window:
// scan the junk, tick a finding, clean; Escape on the confirmation moves
// nothing, confirming moves it; the quarantine's put back restores it. And
// from a duplicate pair: search, mark the copy, move; the keeper stays.
#include "app/app_startup.h"
#include "app_home.h"
#include "design/components/buttons.h"
#include "design/components/confirm_move_sheet.h"
#include "design/components/overlay_host.h"
#include "design/components/scan_cards.h"
#include "design/motion/motion_gate.h"
#include "model/app_model.h"
#include "screens/cleanup/cleanup_rows.h"
#include "screens/clutter/clutter_screen.h"
#include "screens/common/duplicate_card.h"
#include "screens/common/duplicates_view.h"
#include "screens/quarantine/quarantine_view.h"
#include "shell/main_window.h"
#include "shell/root_view.h"
#include "shell/screen_host.h"
#include "shell/sidebar.h"
#include "shell/sidebar_rows.h"
#include "started_app.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

namespace {

// Each test starts the real app in a sandboxed home that holds three stored preferences and a
// 40,960-byte thumbnail file as junk, with motion made instant. Teardown stops the app before the
// sandbox is removed.
class CleanupRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = std::make_unique<AppHome>(QStringLiteral("road"),
                                           QVariantMap{{QStringLiteral("onboarded_v1"), true},
                                                       {QStringLiteral("tour_v1"), true},
                                                       {QStringLiteral("language"), QStringLiteral("en")}});
        // The file under .cache/thumbnails is what the cleanup scan is expected to find and move.
        m_home->tree().file(QStringLiteral(".cache/thumbnails/large/a.png"), QByteArray(40'960, 'x'));
        // Instant motion, so sheets and screens settle without waiting for animations.
        MotionGate::instance().setInstantOverride(true);
    }

    void TearDown() override
    {
        // The session goes first so the app shuts down while HOME and the XDG folders still point
        // into the sandbox, which the home's destructor then restores.
        m_session.reset();
        m_home.reset();
        // Put back so later tests see normal motion again.
        MotionGate::instance().setInstantOverride(false);
    }

    MainWindow& start() { return startApp(m_session); }

    ConfirmMoveSheet* sheet(MainWindow& window)
    {
        // Waits for the overlay host's current sheet to be a confirmation sheet, or fails after
        // ten seconds and returns null.
        return waitFor<ConfirmMoveSheet>(
            [&] { return qobject_cast<ConfirmMoveSheet*>(window.overlays()->currentSheet()); });
    }

    template <typename T>
    T* waitFor(const std::function<T*()>& find)
    {
        T* found = nullptr;
        // EXPECT rather than ASSERT so the helper can return; a timeout records a failure, returns
        // null, and the caller's ASSERT_NE stops the test.
        EXPECT_TRUE(Waits::until([&] { return (found = find()) != nullptr; }, 10000));
        return found;
    }

    QWidget* screen(MainWindow& window, const char* name)
    {
        return waitFor<QWidget>([&]() -> QWidget* {
            QWidget* s = window.root()->screens()->screen();
            // Takes the current screen only once it is visible and carries the expected object
            // name, so a screen still being switched to is not used.
            return s && s->isVisible() && s->objectName() == QLatin1String(name) ? s : nullptr;
        });
    }

    static QAbstractButton* button(QWidget* in, const QString& text)
    {
        // Returns the first visible button whose text or accessible name matches, or null if none
        // does.
        for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
            if (b->isVisible() && (b->text() == text || b->accessibleName() == text))
                return b;
        return nullptr;
    }

    // The box of the item at `path`: named after the item, its folder in the description.
    static QAbstractButton* box(QWidget* in, const QString& path)
    {
        for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isCheckable() && b->accessibleDescription() == QFileInfo(path).path())
                return b;
        return nullptr;
    }

    std::unique_ptr<AppHome> m_home;
    std::unique_ptr<AppSession> m_session;
};

TEST_F(CleanupRoadTest, EscapeMovesNothingConfirmMovesAndPutBackRestores)
{
    MainWindow& window = start();
    ASSERT_NE(m_session, nullptr);
    AppModel& model = m_session->model();
    const QString junk = m_home->tree().path(QStringLiteral(".cache/thumbnails"));

    QTest::mouseClick(window.root()->sidebar()->row(Module::Cleanup), Qt::LeftButton);
    QWidget* cleanup = screen(window, "screen-cleanup");
    ASSERT_NE(cleanup, nullptr);
    QAbstractButton* scan = waitFor<QAbstractButton>([&] { return button(cleanup, CleanupRows::Texts::scan()); });
    ASSERT_NE(scan, nullptr);
    QTest::mouseClick(scan, Qt::LeftButton);
    // Scanning may take a while, so the wait runs up to twenty seconds, until one scan has
    // finished and none is running.
    ASSERT_TRUE(Waits::until([&] { return model.scannedOnce() && !model.scanning(); }, 20000));

    QAbstractButton* tick = waitFor<QAbstractButton>([&] { return box(cleanup, junk); });
    ASSERT_NE(tick, nullptr) << "the thumbnails are found";
    QTest::mouseClick(tick, Qt::LeftButton);
    auto* bar = waitFor<ActionBar>([&] {
        auto* b = cleanup->findChild<ActionBar*>(QStringLiteral("cleanup-bar"));
        // The bar counts only once ticking the finding has enabled its button.
        return b && b->button()->isEnabled() ? b : nullptr;
    });
    ASSERT_NE(bar, nullptr);

    // Escape: nothing moves.
    QTest::mouseClick(bar->button(), Qt::LeftButton);
    ConfirmMoveSheet* first = sheet(window);
    ASSERT_NE(first, nullptr);
    QTest::keyClick(first, Qt::Key_Escape);
    ASSERT_TRUE(Waits::until([&] { return window.overlays()->currentSheet() == nullptr; }, 5000));
    // A short pause gives any move that Escape might wrongly have started time to happen before
    // the checks.
    QTest::qWait(200);
    EXPECT_TRUE(QFileInfo::exists(junk + QStringLiteral("/large/a.png")));
    EXPECT_TRUE(model.batches().isEmpty());

    // Confirm: it moves into the quarantine.
    bar = waitFor<ActionBar>([&] {
        auto* b = cleanup->findChild<ActionBar*>(QStringLiteral("cleanup-bar"));
        return b && b->button()->isEnabled() ? b : nullptr;
    });
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->button(), Qt::LeftButton);
    ConfirmMoveSheet* second = sheet(window);
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second->primary(), Qt::LeftButton);
    // One batch and the whole thumbnails folder gone show the confirmed move went through.
    ASSERT_TRUE(Waits::until([&] { return model.batches().size() == 1; }, 10000));
    EXPECT_FALSE(QFileInfo::exists(junk));

    // Put back: it is where it was.
    QTest::mouseClick(window.root()->sidebar()->row(Module::Quarantine), Qt::LeftButton);
    QWidget* quarantine = screen(window, "screen-quarantine");
    ASSERT_NE(quarantine, nullptr);
    auto* putBack = waitFor<QAbstractButton>(
        [&] { return quarantine->findChild<QAbstractButton*>(QStringLiteral("putBack")); });
    ASSERT_NE(putBack, nullptr);
    QTest::mouseClick(putBack, Qt::LeftButton);
    // An empty quarantine and the file back at its old path show the put back worked.
    ASSERT_TRUE(Waits::until([&] { return model.batches().isEmpty(); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(junk + QStringLiteral("/large/a.png")));
}

TEST_F(CleanupRoadTest, AMarkedDuplicateCopyGoesToTheQuarantineAndItsKeeperStays)
{
    // Above the finder's minimum size; HOME holds "/../", the scan names files by the cleaned path.
    const QByteArray content(1'100'000, 'd');
    m_home->tree().file(QStringLiteral("Documents/report.pdf"), content);
    m_home->tree().file(QStringLiteral("Downloads/report.pdf"), content);
    const QString keeper = QDir::cleanPath(m_home->tree().path(QStringLiteral("Documents/report.pdf")));
    const QString copy = QDir::cleanPath(m_home->tree().path(QStringLiteral("Downloads/report.pdf")));
    MainWindow& window = start();
    ASSERT_NE(m_session, nullptr);
    AppModel& model = m_session->model();

    QTest::mouseClick(window.root()->sidebar()->row(Module::Clutter), Qt::LeftButton);
    auto* clutter = qobject_cast<ClutterScreen*>(screen(window, "screen-clutter"));
    ASSERT_NE(clutter, nullptr);
    auto* search = waitFor<StartCard>([&] { return clutter->findChild<StartCard*>(); });
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search->button(), Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return model.clutterDone() && !model.clutterScanning(); }, 20000));
    ASSERT_EQ(model.duplicates().size(), 1);
    // The copy under Documents is the one kept.
    EXPECT_EQ(model.duplicates().first().keep, keeper);

    auto* row = waitFor<CopyRow>([&]() -> CopyRow* {
        DuplicatesView* view = clutter->duplicatesView();
        DuplicateCard* card = view ? view->card(model.duplicates().first().id()) : nullptr;
        // Each step can be null while the view is still being built, so the lookup is retried
        // until the row for the copy exists.
        return card ? card->row(copy) : nullptr;
    });
    ASSERT_NE(row, nullptr);
    // Clicks the centre of the row, which marks the copy.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // No wait here: the click is expected to mark the copy at once.
    ASSERT_TRUE(model.isMarked(copy, false));
    ASSERT_TRUE(Waits::until([&] { return clutter->bar()->button()->isEnabled(); }, 5000));
    QTest::mouseClick(clutter->bar()->button(), Qt::LeftButton);
    ConfirmMoveSheet* confirm = sheet(window);
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->primary(), Qt::LeftButton);
    // Also waits for the move to finish, so the file checks see the final state.
    ASSERT_TRUE(Waits::until([&] { return model.batches().size() == 1 && !model.moving(); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(keeper));
    // Only the copy went into the batch.
    EXPECT_EQ(model.batches().first().entries.size(), 1);
}

} // namespace
