/*
 * Tests the hand-off that copies chosen files to a folder on another disk, checks each copy and
 * only then sends the original to quarantine. FakePicker stands in for the folder chooser, and the
 * fixture fakes the volumes so that everything under "usb" is a writable disk named "Backup" with
 * a chosen amount of free space. Each test goes in the same order: handOff opens the chooser,
 * answer hands it a folder and waits until the model publishes a pending move or a message, and
 * confirm starts the copy and waits for handingOff to rise and fall. Cases cover refused
 * destinations, repeated paths, originals that can't enter quarantine, a copy kept running and a
 * copy that throws.
 */
#include "model_fixture.h"

#include "engine/clutter/disk_handoff.h"
#include "engine/base/disk_usage.h"
#include "engine/prefs/text.h"
#include "platform/file_ops.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace {

// Stands in for the folder chooser: keeps each request until the test answers.
struct FakePicker {
    // Every request the model sent, in order, so tests can check its texts.
    QList<FolderRequest> requests;
    // Only the latest callback is kept; the model asks for one folder at a time.
    FolderChosen pending;

    FolderPicker picker()
    {
        // Captures this, so the FakePicker must outlive the model's use of the picker, which a
        // fixture member does.
        return [this](const FolderRequest& request, FolderChosen chosen) {
            requests << request;
            pending = std::move(chosen);
        };
    }
    void answer(std::optional<QString> folder)
    {
        ASSERT_TRUE(pending);
        // std::exchange empties pending before the call, so a second answer fails the ASSERT
        // instead of calling a moved-from callback, and a callback that asks again can store a new
        // one.
        std::exchange(pending, {})(std::move(folder));
    }
};

class HandOffTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // usb/Backups is the default destination, on the faked other disk.
        m_tree.dir(QStringLiteral("usb/Backups"));
        m_destination = m_tree.path(QStringLiteral("usb/Backups"));
        // Kept in a unique_ptr so these volumes stay in place until the fixture is torn down: 5 GB
        // free and writable unless a case builds its own.
        m_volumes = std::make_unique<DiskHandoff::ScopedVolumes>(volumes(5'000'000'000, true));
    }

    // Everything below "usb" is another disk called "Backup", with `free` bytes free.
    DiskHandoff::Volumes volumes(qint64 free, bool writable)
    {
        const QString usb = m_tree.path(QStringLiteral("usb"));
        const QString other = m_tree.path(QStringLiteral("other"));
        DiskHandoff::Volumes v;
        // Disks are told apart by path prefix: "usb" and "other" are separate disks, and anything
        // else, the home included, is "internal".
        v.id = [usb, other](const QString& path) -> std::optional<QString> {
            if (path.startsWith(usb))
                return QStringLiteral("usb");
            return path.startsWith(other) ? QStringLiteral("other") : QStringLiteral("internal");
        };
        // Free space ignores the path, so every disk reports the same amount.
        v.available = [free](const QString&) -> std::optional<qint64> { return free; };
        v.writable = [writable](const QString&) { return writable; };
        // "Backup" is the disk name shown in headlines and toasts, while the note names the folder
        // "Backups".
        v.name = [](const QString&) { return QStringLiteral("Backup"); };
        return v;
    }

    std::unique_ptr<AppModel> pickingModel()
    {
        AppModel::Environment env;
        env.pickFolder = m_picker.picker();
        return makeModel(env);
    }

    // Confirms the pending hand-off and waits until its notice is out.
    static void confirm(AppModel& model)
    {
        ASSERT_TRUE(model.pendingMove().has_value());
        // Two flips mean handingOff went up when the copy began and down when it ended.
        int flips = 0;
        const auto connection
            = QObject::connect(&model, &AppModel::handingOffChanged, [&flips] { ++flips; });
        const PendingMove move = *model.pendingMove();
        // Cleared before confirming, as the dialog would close first; the local copy keeps the
        // confirm callback alive.
        model.setPendingMove(std::nullopt);
        move.confirm();
        EXPECT_FALSE(model.handingOff()) << "the copy starts from the event loop, not inside the answer";
        // Waits up to 20 s for both flips, since the copy runs after this call returns.
        EXPECT_TRUE(Waits::until([&flips] { return flips == 2; }, 20000));
        // flips is a local captured by reference, so the connection must not outlive this
        // function.
        QObject::disconnect(connection);
        EXPECT_FALSE(model.handingOff());
    }

    // Answers the chooser and waits until the folder's check has published.
    void answer(AppModel& model, std::optional<QString> folder)
    {
        // Read before folder is moved into the picker.
        const bool chosen = folder.has_value();
        m_picker.answer(std::move(folder));
        // A cancelled chooser publishes nothing, so there is nothing to wait for; a chosen folder
        // ends in either a pending move or a refusal message.
        if (chosen) {
            EXPECT_TRUE(Waits::until([&] { return model.pendingMove() || model.message(); }, 20000));
        }
    }

    QString file(const QString& name, qint64 bytes)
    {
        m_tree.sized(QStringLiteral("home/Documents/") + name, bytes);
        return home(QStringLiteral("Documents/") + name);
    }

    QString m_destination;
    FakePicker m_picker;
    std::unique_ptr<DiskHandoff::ScopedVolumes> m_volumes;
};

} // namespace

TEST_F(HandOffTest, destinationsThatCannotWorkAreRefusedBeforeAnyConfirmation)
{
    const QString a = file(QStringLiteral("a.bin"), 50'000);
    m_tree.sized(QStringLiteral("other/far.bin"), 40'000);
    const QString far = m_tree.path(QStringLiteral("other/far.bin"));
    // The file's measured size plus the safety margin, the sum the "too little room" case is one
    // byte short of.
    const qint64 needed = DiskUsage::size(a) + DiskHandoff::kSafetyMargin;
    struct Case {
        const char* name;
        QStringList urls;
        QString folder;
        qint64 free;
        bool writable;
        QString message;
    };
    const Case cases[] = {
        {"the home folder's disk, though the file lies elsewhere", {far}, home(QStringLiteral("Documents")),
         5'000'000'000, true,
         QStringLiteral("That folder is on the same disk: that frees nothing. Choose one on another disk.")},
        {"a write-protected disk", {a}, m_destination, 5'000'000'000, false,
         QStringLiteral("I can't write to that disk. Check it isn't write-protected.")},
        {"too little room for the files and the margin", {a}, m_destination, needed - 1, true,
         QStringLiteral("That disk has %1 free and %2 is needed.").arg(Text::bytes(needed - 1), Text::bytes(needed))},
        {"the needed bytes name the margin too", {a}, m_destination, 1000, true,
         QStringLiteral("That disk has 1 KB free and 200.1 MB is needed.")},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Each case builds volumes with its own free space and writability for that iteration.
        const DiskHandoff::ScopedVolumes faked(volumes(t.free, t.writable));
        const auto model = pickingModel();
        model->handOff(t.urls);
        answer(*model, t.folder);
        EXPECT_EQ(model->message(), std::optional<QString>(t.message));
        EXPECT_FALSE(model->pendingMove().has_value());
    }
}

TEST_F(HandOffTest, noFilesOpenNoChooserAndCancellingDoesNothing)
{
    const auto model = pickingModel();
    // An empty list opens no chooser at all.
    model->handOff({});
    EXPECT_TRUE(m_picker.requests.isEmpty());

    // The chooser's texts follow the language set before handOff.
    setLanguage("es");
    model->handOff({file(QStringLiteral("a.bin"), 50'000)});
    ASSERT_EQ(m_picker.requests.size(), 1);
    EXPECT_EQ(m_picker.requests.first(),
              (FolderRequest{QStringLiteral("Pasar aquí"),
                             QStringLiteral("Elige una carpeta en otro disco (por ejemplo, uno externo)."),
                             QString()}));
    EXPECT_FALSE(model->pendingMove().has_value()) << "nothing until the chooser answers";
    // Cancelling the chooser leaves neither a pending move nor a message.
    answer(*model, std::nullopt);
    EXPECT_FALSE(model->pendingMove().has_value());
    EXPECT_FALSE(model->message().has_value());
}

TEST_F(HandOffTest, verifiedCopiesSendTheirOriginalsToTheQuarantineAndFailuresStay)
{
    const QString a = file(QStringLiteral("a.bin"), 50'000);
    // The empty file goes through the whole flow to show the failure path: it is never copied, so
    // its original stays.
    const QString empty = file(QStringLiteral("empty.bin"), 0); // an empty file never counts as copied
    const QString c = file(QStringLiteral("c.bin"), 30'000);
    AppModel::Environment env;
    env.pickFolder = m_picker.picker();
    const LooseFile large{a, 50'000, std::nullopt, std::nullopt, false};
    env.scanClutter = [large](const QStringList&, const QDateTime&, const std::stop_token&) {
        ClutterScan found;
        found.large = {large};
        return found;
    };
    const auto model = makeModel(env);
    ASSERT_TRUE(await(model->scanClutter()));
    // All three are ticked so the test can check that only the moved ones lose their ticks.
    model->setClutterSelected({a, empty, c});

    model->handOff({a, empty, c});
    answer(*model, m_destination);
    ASSERT_TRUE(model->pendingMove().has_value());
    const PendingMove& move = *model->pendingMove();
    // The headline counts all 3 given files, the empty one included, since nothing is copied
    // before confirmation.
    EXPECT_EQ(move.headline, std::optional<QString>(QStringLiteral("Move 3 files to “Backup”?")));
    EXPECT_EQ(move.note, std::optional<QString>(QStringLiteral(
                             "I copy each one to “Backups”, check the copy is identical, and only then does the "
                             "original wait 7 days in quarantine. If anything fails, the original stays.")));
    EXPECT_EQ(move.action, std::optional<QString>(QStringLiteral("Move to disk")));
    ASSERT_EQ(move.lines.size(), 3);
    EXPECT_EQ(move.lines.first().name, QStringLiteral("a.bin"));
    EXPECT_EQ(move.lines.first().detail, QStringLiteral("~/Documents"));
    EXPECT_EQ(move.lines.first().bytes, DiskUsage::size(a));
    EXPECT_TRUE(QDir(m_destination).isEmpty()) << "nothing is copied before the confirmation";

    // Sizes are taken before confirming, as the originals leave their places then.
    const qint64 bytes = DiskUsage::size(a) + DiskUsage::size(c);
    confirm(*model);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(c));
    // The empty file failed its copy, so it stays and is the only one left ticked.
    EXPECT_TRUE(QFileInfo::exists(empty));
    EXPECT_EQ(QDir(m_destination).entryList(QDir::Files), (QStringList{QStringLiteral("a.bin"), QStringLiteral("c.bin")}));
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->quarantined(), bytes);
    ASSERT_TRUE(model->arrival().has_value());
    EXPECT_EQ(model->arrival()->bytes, bytes);
    EXPECT_TRUE(model->large().isEmpty());
    // a leaves the large list and the selection; empty, still in place, stays ticked.
    EXPECT_EQ(model->clutterSelected(), PathSet{empty});
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text,
              QStringLiteral("Moved 2 to “Backup” (%1). The originals wait 7 days in quarantine. "
                             "1 couldn't be copied (an empty file can't be checked) and stayed where it was.")
                  .arg(Text::bytes(bytes)));
    // The tone is Info rather than Success because one file stayed behind.
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Info);
}

TEST_F(HandOffTest, aFileChosenTwiceIsCopiedAndCountedOnce)
{
    const QString a = file(QStringLiteral("a.bin"), 50'000);
    const auto model = pickingModel();
    // The same file three ways, the last with "/." appended, yields one line, one copy and one
    // count, as the checks below show.
    model->handOff({a, a, QDir::cleanPath(a) + QStringLiteral("/.")});
    answer(*model, m_destination);
    ASSERT_TRUE(model->pendingMove().has_value());
    EXPECT_EQ(model->pendingMove()->lines.size(), 1);

    const qint64 bytes = DiskUsage::size(a);
    confirm(*model);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(QDir(m_destination).entryList(QDir::Files), QStringList{QStringLiteral("a.bin")});
    EXPECT_EQ(model->quarantined(), bytes);
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text,
              QStringLiteral("Moved 1 to “Backup” (%1). The originals wait 7 days in quarantine.").arg(Text::bytes(bytes)));
    // Success, because every chosen file arrived in quarantine.
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Success);
}

TEST_F(HandOffTest, theNoticeCountsOnlyOriginalsThatReachedTheQuarantine)
{
    struct Case {
        const char* name;
        const char* language;
        QStringList names;
        QStringList stuck; // originals whose move into the quarantine fails
        // The toast text is a format whose %1 gets the bytes that actually reached quarantine.
        const char* toast; // %1 the moved bytes; none: no toast at all
        Toast::Tone tone;
    };
    const Case cases[] = {
        {"one file, all well", "es", {"solo.bin"}, {},
         "Pasé 1 a «Backup» (%1). Los originales esperan 7 días en la cuarentena.", Toast::Tone::Success},
        {"one original stuck", "en", {"a.bin", "b.bin"}, {"b.bin"},
         "Moved 1 to “Backup” (%1). The originals wait 7 days in quarantine.", Toast::Tone::Info},
        {"every original stuck", "en", {"a.bin", "b.bin"}, {"a.bin", "b.bin"}, nullptr, Toast::Tone::Info},
        {"nothing copied", "en", {"empty1.bin", "empty2.bin"}, {},
         "I couldn't copy anything to “Backup”. Nothing was touched.", Toast::Tone::Info},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        setLanguage("en");
        QStringList urls;
        qint64 arrived = 0;
        for (const QString& name : t.names) {
            // Names starting with "empty" become 0-byte files, which never copy; only originals
            // not listed as stuck count toward arrived.
            urls << file(name, name.startsWith(QLatin1String("empty")) ? 0 : 40'000);
            if (!t.stuck.contains(name))
                arrived += DiskUsage::size(urls.last());
        }
        const auto model = pickingModel();
        // Files are made in English, then the case's language is set before handOff so the
        // chooser, confirmation and toast use it.
        setLanguage(t.language);
        model->handOff(urls);
        answer(*model, m_destination);
        // Only the single-file case is in Spanish, and it gets the singular headline.
        if (t.names.size() == 1) {
            EXPECT_EQ(model->pendingMove()->headline, std::optional<QString>(QStringLiteral("¿Pasar 1 archivo a «Backup»?")));
        }
        const QStringList stuck = t.stuck;
        FileOps::Hooks hooks;
        // Renames of stuck originals fail with EBUSY; all others go to the real rename, so only
        // the chosen originals miss the quarantine.
        hooks.rename = [stuck](const QString& from, const QString& to) {
            return stuck.contains(QFileInfo(from).fileName()) ? EBUSY : FileOps::real().rename(from, to);
        };
        // Installed after the chooser answered, so the hooks affect only the work started by
        // confirm.
        const FileOps::ScopedHooks failing(hooks);
        confirm(*model);

        if (t.toast) {
            ASSERT_TRUE(model->toast().has_value());
            EXPECT_EQ(model->toast()->text, QString::fromUtf8(t.toast).arg(Text::bytes(arrived)));
            EXPECT_EQ(model->toast()->tone, t.tone);
        } else {
            EXPECT_FALSE(model->toast().has_value());
        }
        // A message appears exactly when some original is stuck; an arrival exactly when some
        // bytes arrived.
        EXPECT_EQ(model->message().has_value(), !t.stuck.isEmpty());
        EXPECT_EQ(model->arrival().has_value(), arrived > 0);
        for (const QString& url : urls)
            EXPECT_EQ(QFileInfo::exists(url), t.stuck.contains(QFileInfo(url).fileName()) || arrived == 0);
        // Clear the destination and the quarantine for the next case.
        QDir(m_destination).removeRecursively();
        m_tree.dir(QStringLiteral("usb/Backups"));
        if (!model->batches().isEmpty()) {
            ASSERT_TRUE(await(model->purgeAll()));
        }
    }
}

TEST_F(HandOffTest, theHandOffStaysUnderWayWhileItsCopyRunsAndOnlyCheckedCopiesMove)
{
    const QString a = file(QStringLiteral("a.bin"), 50'000);
    const QString c = file(QStringLiteral("c.bin"), 30'000);
    // Shared and atomic because the copy function polls it while the test's thread sets it.
    auto release = std::make_shared<std::atomic<bool>>(false);
    AppModel::Environment env;
    env.pickFolder = m_picker.picker();
    // The fake copy spins until released or stopped, then reports a as copied and the last path as
    // failed with EIO, whatever actually happened.
    env.copyToDisk = [release, a](const QStringList& paths, const QString&, const std::stop_token& stop) {
        while (!*release && !stop.stop_requested())
            QThread::msleep(2);
        DiskHandoff::CopyResult result;
        result.copied = {a};
        result.failed = {{paths.last(), EIO}};
        return result;
    };
    const auto model = makeModel(env);
    model->handOff({a, c});
    answer(*model, m_destination);
    ASSERT_TRUE(model->pendingMove().has_value());
    const PendingMove move = *model->pendingMove();
    model->setPendingMove(std::nullopt);
    move.confirm();
    // handingOff goes up only once the event loop has started the copy.
    ASSERT_TRUE(Waits::until([&] { return model->handingOff(); }, 5000));
    // Runs pending events so a premature end of the hand-off would show before the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->handingOff()) << "under way while the copy runs";
    // The copy has not finished, so the original is still in place.
    EXPECT_TRUE(QFileInfo::exists(a));

    *release = true;
    ASSERT_TRUE(Waits::until([&] { return !model->handingOff(); }, 5000));
    // Only the path reported as copied is moved to quarantine; c, reported as failed, stays.
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(c));
    EXPECT_EQ(model->batches().size(), 1);
}

// A hand-off whose work throws ends its busy state and says why, in the
// user's language; the original stays where it was.
TEST_F(HandOffTest, aThrownHandOffSaysWhyNothingMoved)
{
    struct Case {
        const char* language;
        // false makes the copy throw an int, which is not a std::exception.
        bool standardError; // else something that is not a std::exception
        const char* message;
    };
    // A std::exception's text goes into the message as is, untranslated; any other throw becomes
    // "an unexpected error" in the user's language.
    const Case cases[] = {
        {"en", true, "Couldn't prepare the quarantine: the disk went away. Nothing was moved."},
        {"es", true, "No pude preparar la cuarentena: the disk went away. No se movió nada."},
        {"en", false, "Couldn't prepare the quarantine: an unexpected error. Nothing was moved."},
        {"es", false, "No pude preparar la cuarentena: un error inesperado. No se movió nada."},
    };
    const QString a = file(QStringLiteral("a.bin"), 50'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.standardError ? " std" : " other"));
        setLanguage(c.language);
        AppModel::Environment env;
        env.pickFolder = m_picker.picker();
        env.copyToDisk = [standard = c.standardError](const QStringList&, const QString&,
                                                      const std::stop_token&) -> DiskHandoff::CopyResult {
            if (standard)
                throw std::runtime_error("the disk went away");
            throw 42;
        };
        const auto model = makeModel(env);
        model->handOff({a});
        answer(*model, m_destination);
        // confirm still sees two flips: handingOff rises and falls even when the work throws.
        confirm(*model);
        EXPECT_EQ(model->message(), std::optional<QString>(QString::fromUtf8(c.message)));
        EXPECT_FALSE(model->handingOff());
        EXPECT_FALSE(model->arrival().has_value());
        EXPECT_TRUE(QFileInfo::exists(a));
        // Nothing arrived, so no arrival is reported and no batch is made.
        EXPECT_TRUE(model->batches().isEmpty());
    }
}
