/*
 * Checks the quarantine screen at two levels. QuarantineRows turns a batch into its count, dates
 * and names for a given language and locale, and builds the free and put-back phrases; RowGhost
 * gives the look of a row entering or leaving. QuarantineViewTest fills a temporary tree with real
 * files moved into a Quarantine store, then builds an AppModel that loads those batches
 * asynchronously. A QuarantineView is shown over that model and driven by clicks and keys. fill()
 * or a local store has to run before makeModel so the model finds the batches, and each show()
 * adds a new view to the shared window.
 */
#include "shell/shell_fixture.h"

#include "design/components/buttons.h"
#include "design/components/confirm_dialog.h"
#include "design/components/fit_label.h"
#include "design/components/overlay_host.h"
#include "design/components/world_header.h"
#include "engine/prefs/date_text.h"
#include "engine/prefs/prefs.h"
#include "engine/scoped_time_zone.h"
#include "platform/system_locale.h"
#include "design/components/scan_cards.h"
#include "screens/quarantine/quarantine_rows.h"
#include "screens/quarantine/quarantine_view.h"
#include "screens/quarantine/row_transition.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QFile>
#include <QtCore/QTimeZone>
#include <QtWidgets/QLabel>

#include <limits>

namespace {

// Builds a batch without touching disk. Its id is "b" plus the entry count, it is dated 2026-03-01
// 10:00 UTC, and its entries n1..nN under /home/u/.cache are 1000 bytes each. With no keepDays the
// rows use a default: batch(1) reads "deleted Mar 8", seven days on.
Quarantine::Batch batch(qsizetype entries, std::optional<double> keepDays = {})
{
    Quarantine::Batch b;
    b.id = QStringLiteral("b%1").arg(entries);
    b.date = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());
    b.keepDays = keepDays;
    for (qsizetype i = 0; i < entries; ++i)
        b.entries.append({QStringLiteral("/home/u/.cache/n%1").arg(i + 1), QString::number(i), 1000});
    return b;
}

class QuarantineRowsTest : public ShellTest {};

TEST_F(QuarantineRowsTest, TextsInBothLanguages)
{
    // Pinning the zone to UTC makes the 10:00 UTC batch time print as 10:00 on every machine.
    const ScopedTimeZone utc("UTC0");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    struct Case {
        const char* language;
        Quarantine::Batch batch;
        QLocale locale;
        const char* count;
        const char* dates;
        const char* names;
    };
    // A keep period this large, like NaN, gives no deletion date: the dates text stops after the
    // cleaning time.
    const double huge = 1e300;
    // With three keep days the batch is deleted on Mar 4. Past four names the list shows the first
    // four and then "…". The C locale orders day before month and uses a 24-hour clock.
    const Case cases[] = {
        {"en", batch(0), english, "0 items · 0 KB", "Cleaned Mar 1, 2026, 10:00 AM · deleted Mar 8, 2026", ""},
        {"en", batch(1), english, "1 item · 1 KB", "Cleaned Mar 1, 2026, 10:00 AM · deleted Mar 8, 2026", "n1"},
        {"en", batch(2, 3), english, "2 items · 2 KB", "Cleaned Mar 1, 2026, 10:00 AM · deleted Mar 4, 2026",
         "n1 · n2"},
        {"en", batch(4), english, "4 items · 4 KB", "Cleaned Mar 1, 2026, 10:00 AM · deleted Mar 8, 2026",
         "n1 · n2 · n3 · n4"},
        {"en", batch(5, huge), english, "5 items · 5 KB", "Cleaned Mar 1, 2026, 10:00 AM", "n1 · n2 · n3 · n4 …"},
        {"es", batch(1), spanish, "1 elemento · 1 KB", "Limpiado 1 mar 2026, 10:00 · se borra 8 mar 2026", "n1"},
        {"es", batch(2, 3), spanish, "2 elementos · 2 KB", "Limpiado 1 mar 2026, 10:00 · se borra 4 mar 2026",
         "n1 · n2"},
        {"es", batch(5, std::numeric_limits<double>::quiet_NaN()), spanish, "5 elementos · 5 KB",
         "Limpiado 1 mar 2026, 10:00", "n1 · n2 · n3 · n4 …"},
        {"en", batch(1), QLocale::c(), "1 item · 1 KB", "Cleaned 1 Mar 2026, 10:00 · deleted 8 Mar 2026", "n1"},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        // The second argument names the batches at work. It is empty here, so no row is marked
        // busy.
        const QuarantineRows::Row row = QuarantineRows::row(c.batch, {}, c.locale);
        EXPECT_EQ(row.count, QString::fromUtf8(c.count)) << c.language << c.batch.entries.size();
        EXPECT_EQ(row.dates, QString::fromUtf8(c.dates)) << c.language << c.batch.entries.size();
        EXPECT_EQ(row.names, QString::fromUtf8(c.names)) << c.language << c.batch.entries.size();
    }
    setLanguage("en");
    EXPECT_EQ(QuarantineRows::freeTitle(0), QStringLiteral("Free 0 KB for good?"));
    EXPECT_EQ(QuarantineRows::freeAllButton(5000), QStringLiteral("Free it all now (5 KB)"));
    EXPECT_EQ(QuarantineRows::pill(5000), QStringLiteral("5 KB waiting"));
    EXPECT_EQ(QuarantineRows::note(),
              QStringLiteral("The space comes back to your computer when the quarantine is freed."));
    setLanguage("es");
    EXPECT_EQ(QuarantineRows::freeTitle(5000), QStringLiteral("¿Liberar 5 KB para siempre?"));
    EXPECT_EQ(QuarantineRows::subtitle(14),
              QStringLiteral("Lo que limpias espera aquí 14 días. Si algo hace falta, lo devuelves a su lugar exacto; "
                             "después se borra solo."));
    EXPECT_EQ(QuarantineRows::note(), QStringLiteral("El espacio vuelve a tu equipo cuando se libera la cuarentena."));
}

TEST_F(QuarantineRowsTest, OutsideNamesStayOnOneLineAndBusyRowsAreMarked)
{
    Quarantine::Batch b = batch(1);
    // The path mixes markup, an entity, a tab and a newline.
    b.entries[0].original = QStringLiteral("/home/u/<b>x&amp;\tand\nmore");
    const QuarantineRows::Row row = QuarantineRows::row(b, {b.id}, QLocale::c());
    // The tab and newline each become a single space, so the name stays on one line. The markup
    // and the entity stay as literal characters.
    EXPECT_EQ(row.names, QStringLiteral("<b>x&amp; and more"));
    EXPECT_TRUE(row.busy);
    // A negative keep period moves the expiry before the cleaning date: -2 days from Mar 1 gives
    // Feb 27. A keep period of -1e300 days gives no expiry at all.
    EXPECT_EQ(QuarantineRows::expiry(batch(1, -2))->date(), QDate(2026, 2, 27));
    EXPECT_FALSE(QuarantineRows::expiry(batch(1, -1e300)).has_value());
}

TEST_F(QuarantineRowsTest, ATrashItemAndItsRecordCountOnce)
{
    setLanguage("en");
    const QString trash = QStringLiteral("/home/u/.local/share/Trash/");
    Quarantine::Batch b = batch(1);
    // A trash item and its .trashinfo record are in the batch together.
    b.entries.append({trash + "files/report.pdf", QStringLiteral("1"), 2000});
    b.entries.append({trash + "info/report.pdf.trashinfo", QStringLiteral("2"), 1000});
    // A record whose item is not in the batch is an item of its own.
    b.entries.append({trash + "info/other.pdf.trashinfo", QStringLiteral("3"), 1000});
    const QuarantineRows::Row row = QuarantineRows::row(b, {}, QLocale::c());
    // The record is not counted as an item, but its bytes are: 1000 + 2000 + 1000 + 1000 = 5000
    // bytes makes "5 KB" over three items.
    EXPECT_EQ(row.count, QStringLiteral("3 items · 5 KB"));
    EXPECT_EQ(row.names, QStringLiteral("n1 · report.pdf · other.pdf.trashinfo"));
}

// Owns the window, the overlay host inside it and the model, plus the ids of the two batches
// fill() makes.
class QuarantineViewTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The window is offscreen at a fixed size. The overlay host is its child, so the window's
        // lifetime covers the host and every view.
        m_window = std::make_unique<QWidget>();
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->resize(916, 780);
        m_host = new OverlayHost(m_window.get());
    }
    void TearDown() override
    {
        // The window, and with it every view holding a reference to the model, goes before the
        // model does.
        m_window.reset();
        m_model.reset();
        ShellTest::TearDown();
    }

    // Two batches of real files in the temporary quarantine, then the model.
    void fill()
    {
        // Two real files, of 4 and 6 bytes, are each moved into their own batch. The second is 60
        // s newer, and both are kept for 7 days.
        m_tree.file(QStringLiteral("home/a.log"), "aaaa").file(QStringLiteral("home/b.log"), "bbbbbb");
        Quarantine store(m_tree.path(QStringLiteral("data/Cuarentena")), {m_tree.path(QStringLiteral("home"))});
        m_first = store.move({{m_tree.path(QStringLiteral("home/a.log")), 4}}, m_now, 7).batch.id;
        m_second = store.move({{m_tree.path(QStringLiteral("home/b.log")), 6}}, m_now.addSecs(60), 7).batch.id;
        AppModel::Environment env;
        env.allowedRoots = {m_tree.path(QStringLiteral("home"))};
        // The model lists batches asynchronously, so the test waits up to 20 s for both.
        m_model = makeModel(env);
        ASSERT_TRUE(Waits::until([&] { return m_model->batches().size() == 2; }, 20000));
    }

    QuarantineView* show()
    {
        // Each call makes a new view as a child of the shared window. An earlier view stays alive
        // unless the test deletes it.
        auto* view = new QuarantineView(*m_model, m_window.get());
        view->resize(m_window->size());
        m_window->show();
        // Raising the host puts dialogs and other overlays above the new view.
        m_host->raise();
        return view;
    }

    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<QWidget> m_window;
    OverlayHost* m_host = nullptr;
    QString m_first;
    QString m_second;
};

TEST_F(QuarantineViewTest, EmptyShowsOnlyTheCardAndNoPill)
{
    // With no fill(), the model finds no batches, which gives the empty screen.
    m_model = makeModel();
    QuarantineView* view = show();
    EXPECT_TRUE(view->showsEmpty());
    EXPECT_TRUE(view->rowIds().isEmpty());
    EXPECT_FALSE(view->freeAllButton()->isVisible());
}

TEST_F(QuarantineViewTest, PutBackReturnsTheFilesAndCancelFreesNothing)
{
    fill();
    QuarantineView* view = show();
    // Rows are listed newest first, so the second batch comes before the first.
    EXPECT_EQ(view->rowIds(), (QStringList{m_second, m_first}));
    EXPECT_FALSE(view->showsEmpty());

    // Cancel frees nothing.
    QTest::mouseClick(view->row(m_first)->findChild<QAbstractButton*>(QStringLiteral("freeNow")), Qt::LeftButton);
    ASSERT_NE(view->dialog(), nullptr);
    // The dialog's title names the first batch's size, the 4 bytes of a.log.
    EXPECT_EQ(view->dialog()->title(), QuarantineRows::freeTitle(4));
    // Return on the cancel button dismisses the dialog, and both batches stay.
    QTest::keyClick(view->dialog()->cancelButton(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_model->batches().size(), 2);

    // Put back: the file is where it was, and a second click meanwhile does nothing.
    auto* putBack = view->row(m_first)->findChild<QAbstractButton*>(QStringLiteral("putBack"));
    QTest::mouseClick(putBack, Qt::LeftButton);
    // While a restore runs, this row's put-back and the free-all button are both disabled. The
    // second click on the disabled button therefore starts nothing.
    EXPECT_FALSE(putBack->isEnabled());
    EXPECT_FALSE(view->freeAllButton()->isEnabled());
    QTest::mouseClick(putBack, Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return m_model->batches().size() == 1; }, 20000));
    QFile back(m_tree.path(QStringLiteral("home/a.log")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("aaaa"));
    EXPECT_EQ(view->rowIds(), QStringList{m_second});
    EXPECT_TRUE(view->freeAllButton()->isEnabled());
    // The outcome must reach the user as either a message or a toast.
    ASSERT_TRUE(m_model->message() || m_model->toast());
}

TEST(RowGhost, entersFromAboveAndLeavesShrinkingUpwards)
{
    using Kind = RowGhost::Kind;
    using Look = RowGhost::Look;
    const struct {
        Kind kind;
        double progress;
        bool reduce;
        Look look;
    } cases[] = {
        {Kind::Enter, 0.0, false, {0.0, -12.0, 1.0}}, {Kind::Enter, 0.5, false, {0.5, -6.0, 1.0}},
        {Kind::Enter, 1.0, false, {1.0, 0.0, 1.0}},   {Kind::Enter, 0.0, true, {0.0, 0.0, 1.0}},
        {Kind::Leave, 0.0, false, {1.0, 0.0, 1.0}},   {Kind::Leave, 1.0, false, {0.0, -16.0, 0.94}},
        {Kind::Leave, 1.0, true, {0.0, 0.0, 1.0}},    {Kind::Leave, 2.0, false, {0.0, -16.0, 0.94}},
    };
    for (const auto& c : cases) {
        const Look look = RowGhost::lookAt(c.kind, c.progress, c.reduce);
        EXPECT_NEAR(look.opacity, c.look.opacity, 1e-9);
        EXPECT_NEAR(look.dy, c.look.dy, 1e-9);
        EXPECT_NEAR(look.scale, c.look.scale, 1e-9);
    }
}

TEST_F(QuarantineViewTest, ARowThatGoesPlaysItsExitAndTheGhostLeaves)
{
    fill();
    QuarantineView* view = show();
    QTest::mouseClick(view->row(m_first)->findChild<QAbstractButton*>(QStringLiteral("putBack")), Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return m_model->batches().size() == 1; }, 20000));
    // The row is gone from the list as soon as the model drops the batch. Its exit plays on a
    // separate ghost picture.
    EXPECT_EQ(view->rowIds(), QStringList{m_second}) << "the row leaves the list at once";
    EXPECT_EQ(view->findChildren<RowGhost*>().size(), 1) << "its picture plays the exit";
    // The clock moves 2000 ms, past the end of the exit.
    advance(2000);
    // The clock is past the exit's end: the ghost goes on its next frame,
    // which a loaded machine may deliver later than the fixture's short wait.
    EXPECT_TRUE(Waits::until(
        [&] {
            // Posted deferred deletes are flushed on each poll, so a ghost removed with
            // deleteLater actually disappears from the children.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return view->findChildren<RowGhost*>().isEmpty();
        },
        5000));
}

TEST_F(QuarantineViewTest, FreePurgesTheChosenBatchThoughTheListChanged)
{
    fill();
    QuarantineView* view = show();
    QTest::mouseClick(view->row(m_second)->findChild<QAbstractButton*>(QStringLiteral("freeNow")), Qt::LeftButton);
    ASSERT_NE(view->dialog(), nullptr);
    // The list changes under the open dialog: the other batch goes back.
    const QFuture<void> restored = m_model->restore(m_model->batches().at(1));
    ASSERT_TRUE(await(restored));
    ASSERT_EQ(m_model->batches().size(), 1);
    // The confirm must purge the batch chosen when the dialog opened, the second one, even though
    // its index changed.
    QTest::mouseClick(view->dialog()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return m_model->batches().isEmpty(); }, 20000));
    EXPECT_TRUE(view->showsEmpty());
    // a.log is back from the restore, and b.log is gone with the purge.
    EXPECT_TRUE(QFile::exists(m_tree.path(QStringLiteral("home/a.log"))));
    EXPECT_FALSE(QFile::exists(m_tree.path(QStringLiteral("home/b.log"))));
}

TEST_F(QuarantineViewTest, AFreshScreenShowsTheBusyBatchOff)
{
    fill();
    QuarantineView* first = show();
    QTest::mouseClick(first->row(m_first)->findChild<QAbstractButton*>(QStringLiteral("putBack")), Qt::LeftButton);
    // The module changes and comes back while the restore runs.
    delete first;
    QuarantineView* fresh = show();
    // The fresh view has to read the busy state from the model, since it never saw the click.
    ASSERT_TRUE(m_model->busyBatches().contains(m_first));
    EXPECT_FALSE(fresh->row(m_first)->findChild<QAbstractButton*>(QStringLiteral("putBack"))->isEnabled());
    EXPECT_FALSE(fresh->freeAllButton()->isEnabled());
    ASSERT_TRUE(Waits::until([&] { return m_model->busyBatches().isEmpty(); }, 20000));
    EXPECT_TRUE(fresh->freeAllButton()->isEnabled());
}

// A batch at work says which work it is beside its moving bar: one being
// put back, one being freed, in either language; done, the names return.
TEST_F(QuarantineViewTest, AWorkingBatchSaysWhetherItIsPuttingBackOrFreeing)
{
    struct Case {
        const char* language;
        const char* puttingBack;
        const char* freeing;
    };
    // Each language gets a full round: a fresh fill and view, then the view and model are dropped
    // at the end.
    for (const Case& c : {Case{"en", "Putting back…", "Freeing…"}, Case{"es", "Devolviendo…", "Liberando…"}}) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        fill();
        QuarantineView* view = show();
        view->show(); // the window already shows from the round before
        QCoreApplication::processEvents();
        const auto work = [&](const QString& id) { return view->row(id)->findChild<FitLabel*>(QStringLiteral("batchWork")); };
        EXPECT_FALSE(work(m_first)->isVisible());
        QTest::mouseClick(view->row(m_first)->findChild<QAbstractButton*>(QStringLiteral("putBack")), Qt::LeftButton);
        // The free goes to the model directly, so both batches are at work at the same moment.
        QFuture<void> freed;
        for (const Quarantine::Batch& batch : m_model->batches()) {
            if (batch.id == m_second)
                freed = m_model->purge(batch);
        }
        // Both are busy until the event loop turns: their rows say so.
        ASSERT_TRUE(m_model->busyBatches().contains(m_first));
        ASSERT_TRUE(m_model->busyBatches().contains(m_second));
        EXPECT_TRUE(work(m_first)->isVisible());
        EXPECT_EQ(work(m_first)->text(), QString::fromUtf8(c.puttingBack));
        EXPECT_TRUE(work(m_second)->isVisible());
        EXPECT_EQ(work(m_second)->text(), QString::fromUtf8(c.freeing));
        EXPECT_TRUE(view->row(m_first)->findChild<BusyBar*>(QStringLiteral("batchBusy"))->isVisible());
        // Waiting for the purge, then for the busy set to empty, means the restore has also
        // finished before the round ends.
        ASSERT_TRUE(await(freed));
        ASSERT_TRUE(Waits::until([&] { return m_model->busyBatches().isEmpty(); }, 20000));
        EXPECT_TRUE(m_model->restoringBatches().isEmpty());
        delete view;
        m_model.reset();
    }
}

// One batch of three leaves: the others keep their own rows, in order, with
// their texts; a later refresh in another language redoes every row's texts.
TEST_F(QuarantineViewTest, WhenOneBatchLeavesTheOthersKeepTheirRowsAndTexts)
{
    const ScopedTimeZone utc("UTC0");
    QStringList ids;
    {
        // The store is scoped so it is closed before the model opens the same folder.
        Quarantine store(m_tree.path(QStringLiteral("data/Cuarentena")), {m_tree.path(QStringLiteral("home"))});
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("home/f%1.log").arg(i);
            // Files of 1000, 2000 and 3000 bytes are moved 60 s apart. Prepending keeps ids newest
            // first, so ids[0] is f2.log at 3 KB and ids[2] is f0.log at 1 KB.
            m_tree.file(name, QByteArray(1000 * (i + 1), 'x'));
            ids.prepend(store.move({{m_tree.path(name), 1000 * (i + 1)}}, m_now.addSecs(60 * i), 7).batch.id);
        }
    }
    AppModel::Environment env;
    env.allowedRoots = {m_tree.path(QStringLiteral("home"))};
    m_model = makeModel(env);
    ASSERT_TRUE(Waits::until([&] { return m_model->batches().size() == 3; }, 20000));
    QuarantineView* view = show();
    ASSERT_EQ(view->rowIds(), ids);
    auto text = [&](const QString& id, const char* label) {
        return view->row(id)->findChild<FitLabel*>(QString::fromLatin1(label))->text();
    };
    QWidget* newest = view->row(ids.at(0));
    QWidget* oldest = view->row(ids.at(2));
    EXPECT_EQ(text(ids.at(0), "batchCount"), QStringLiteral("1 item · 3 KB"));
    EXPECT_EQ(text(ids.at(2), "batchNames"), QStringLiteral("f0.log"));

    // batches().at(1) is the middle batch, f1.log.
    ASSERT_TRUE(await(m_model->purge(m_model->batches().at(1))));
    ASSERT_TRUE(Waits::until([&] { return m_model->batches().size() == 2; }, 20000));
    EXPECT_EQ(view->rowIds(), (QStringList{ids.at(0), ids.at(2)}));
    // The surviving rows are the same widgets as before the purge, and the purged batch has no
    // row.
    EXPECT_EQ(view->row(ids.at(0)), newest);
    EXPECT_EQ(view->row(ids.at(2)), oldest);
    EXPECT_EQ(view->row(ids.at(1)), nullptr);
    EXPECT_EQ(text(ids.at(0), "batchCount"), QStringLiteral("1 item · 3 KB"));
    EXPECT_EQ(text(ids.at(0), "batchNames"), QStringLiteral("f2.log"));
    EXPECT_EQ(text(ids.at(2), "batchCount"), QStringLiteral("1 item · 1 KB"));
    EXPECT_EQ(text(ids.at(2), "batchNames"), QStringLiteral("f0.log"));
    EXPECT_TRUE(text(ids.at(2), "batchDates").startsWith(QStringLiteral("Cleaned "))) << text(ids.at(2), "batchDates").toStdString();

    setLanguage("es");
    // Changing the keep-days preference sets off a refresh. The refresh must redo the remaining
    // rows' texts in the newly chosen language.
    Defaults::standard().set(Prefs::Key::quarantineDays, 14); // any refresh
    EXPECT_EQ(text(ids.at(0), "batchCount"), QStringLiteral("1 elemento · 3 KB"));
    EXPECT_TRUE(text(ids.at(2), "batchDates").startsWith(QStringLiteral("Limpiado "))) << text(ids.at(2), "batchDates").toStdString();
}

TEST_F(QuarantineViewTest, ARowThatLeavesHandsTheKeyboardToTheNextRowTheOneBeforeOrTheHeading)
{
    const struct {
        const char* name;
        int batches;
        int row;            // the row whose button is pressed, newest first
        const char* button; // pressed by Space; "Free now" then confirmed by Space on "Free"
        int lands;          // the row whose "Put back" takes the keyboard; -1 the page's heading
    } cases[] = {
        {"put back, the first of three: the next row", 3, 0, "putBack", 1},
        {"put back, the last of three: the row before", 3, 2, "putBack", 1},
        {"freed, the middle of three: the next row", 3, 1, "freeNow", 2},
        {"put back, the only one: the heading", 1, 0, "putBack", -1},
    };
    // The round number gives each case its own folder, so file names from earlier rounds never
    // collide.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's window and model go first, and a fresh window and model are built
        // below.
        m_window.reset();
        m_model.reset();
        ++round;
        QStringList ids;
        {
            Quarantine store(m_tree.path(QStringLiteral("data/Cuarentena")), {m_tree.path(QStringLiteral("home"))});
            for (int i = 0; i < c.batches; ++i) {
                const QString name = QStringLiteral("home/round%1/f%2.log").arg(round).arg(i);
                m_tree.file(name, QByteArray(100, 'x'));
                ids.prepend(store.move({{m_tree.path(name), 100}}, m_now.addSecs(60 * i), 7).batch.id);
            }
        }
        AppModel::Environment env;
        env.allowedRoots = {m_tree.path(QStringLiteral("home"))};
        m_model = makeModel(env);
        ASSERT_TRUE(Waits::until([&] { return m_model->batches().size() == c.batches; }, 20000));
        m_window = std::make_unique<KeptWindow>();
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->resize(916, 780);
        m_host = new OverlayHost(m_window.get());
        QuarantineView* view = show();
        // The window is made active so that keyboard focus set inside it takes effect.
        QApplication::setActiveWindow(m_window.get());
        ASSERT_EQ(view->rowIds(), ids);
        // A QPointer is used because the target could be deleted while the test waits. A lands
        // value of -1 means the page heading's title label.
        QPointer<QWidget> lands = c.lands < 0 ? static_cast<QWidget*>(view->header()->titleLabel())
                                              : view->row(ids.at(c.lands))->findChild<QWidget*>(QStringLiteral("putBack"));
        auto* pressed = view->row(ids.at(c.row))->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        // Focus is given as if by Tab before Space presses the button.
        pressed->setFocus(Qt::TabFocusReason);
        FocusTrail trail;
        QTest::keyClick(pressed, Qt::Key_Space);
        if (view->dialog()) {
            // Tab moves focus from wherever the dialog put it to its confirm button. The trail is
            // then cleared so only the focus moves after confirming count.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), view->dialog()->confirmButton());
            trail.clear();
            QTest::keyClick(view->dialog()->confirmButton(), Qt::Key_Space);
        }
        ASSERT_TRUE(Waits::until([&] { return m_model->batches().size() == c.batches - 1; }, 20000));
        EXPECT_TRUE(Waits::until([&] { return QApplication::focusWidget() == lands.data(); }, 5000))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        // Focus must go to its target in a single move, with no stop on any other widget on the
        // way.
        EXPECT_EQ(trail.stops(), QList<QWidget*>{lands.data()}) << "straight there, heard once";
        // The next round starts from an empty quarantine.
        ASSERT_TRUE(await(m_model->purgeAll()));
        ASSERT_TRUE(Waits::until([&] { return m_model->batches().isEmpty(); }, 20000));
    }
}

// The words follow the app's language; the dates, the machine's own formats,
// whichever language the app speaks.
TEST_F(QuarantineViewTest, BatchDatesFollowTheSystemsFormatsAndTheWordsTheAppsLanguage)
{
    fill();
    struct Case {
        const char* app;
        QLocale system;
        const char* word;
    };
    const Case cases[] = {
        {"es", QLocale(QLocale::English, QLocale::UnitedStates), "Limpiado "},
        {"en", QLocale(QLocale::Spanish, QLocale::Spain), "Cleaned "},
        {"es", QLocale(QLocale::Spanish, QLocale::Spain), "Limpiado "},
    };
    // Resetting the system locale in a destructor puts it back however the test ends.
    struct Restore {
        ~Restore() { SystemLocale::set(std::nullopt); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        setLanguage(c.app);
        SystemLocale::set(c.system);
        QuarantineView* view = show();
        const QString dates = view->row(m_first)->findChild<FitLabel*>(QStringLiteral("batchDates"))->text();
        // The expected date is the batch's day in local time, formatted abbreviated by the system
        // locale, not by the app's language.
        const QDate day = m_now.toLocalTime().date();
        EXPECT_TRUE(dates.startsWith(QString::fromUtf8(c.word))) << dates.toStdString();
        EXPECT_TRUE(dates.contains(DateText::abbreviated(day, c.system))) << dates.toStdString();
        // Each case deletes its view, so the next show() builds the only view over the model.
        delete view;
    }
}

} // namespace

// Every batch has a "Put back" and a "Free now": a screen reader hears which
// batch each acts on, by its items; the buttons still show their words.
TEST_F(QuarantineViewTest, EachBatchsButtonsNameTheBatch)
{
    fill();
    const struct {
        const char* language;
        const char* putBack;
        const char* freeNow;
    } cases[] = {{"en", "Put back a.log", "Free a.log now"}, {"es", "Devolver a.log", "Liberar a.log ya"}};
    for (const auto& c : cases) {
        setLanguage(c.language);
        QuarantineView* view = show();
        auto* putBack = view->row(m_first)->findChild<QAbstractButton*>(QStringLiteral("putBack"));
        auto* freeNow = view->row(m_first)->findChild<QAbstractButton*>(QStringLiteral("freeNow"));
        auto* otherPutBack = view->row(m_second)->findChild<QAbstractButton*>(QStringLiteral("putBack"));
        ASSERT_TRUE(putBack && freeNow && otherPutBack);
        EXPECT_EQ(putBack->accessibleName(), QString::fromUtf8(c.putBack));
        EXPECT_EQ(freeNow->accessibleName(), QString::fromUtf8(c.freeNow));
        EXPECT_NE(otherPutBack->accessibleName(), putBack->accessibleName());
        delete view;
    }
}

// Six entries exceed kNamesShown, so the phrase names the first few and counts the rest.
TEST_F(QuarantineRowsTest, ABatchOfManyIsNamedByItsFirstItemsAndHowManyMore)
{
    Quarantine::Batch batch;
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        batch.entries.append(
            Quarantine::Entry{QStringLiteral("/h/") + QString::fromUtf8(name), QString::fromUtf8(name), 1});
    // The count of unnamed entries is taken from the constant, so the expected "and N more"
    // follows any change to it.
    const qsizetype more = batch.entries.size() - QuarantineRows::kNamesShown;
    ASSERT_GT(more, 0);
    setLanguage("en");
    EXPECT_TRUE(QuarantineRows::putBackBatch(batch).startsWith(QStringLiteral("Put back a, b")));
    EXPECT_TRUE(QuarantineRows::putBackBatch(batch).endsWith(QStringLiteral(" and %1 more").arg(more)));
    setLanguage("es");
    EXPECT_TRUE(QuarantineRows::putBackBatch(batch).endsWith(QStringLiteral(" y %1 más").arg(more)));
}
