/*
 * Exercises the model's installed-app list, uninstall reports, cloud-drive eviction and injected
 * job seams against a temporary tree. AppsTest points a scoped machine root at that tree and seeds
 * two user-owned programs with launcher entries before each test. CloudTest installs a scoped
 * drive provider whose upload answers come from m_uploaded, so each case chooses which files may
 * lose their local copy. Most tests run a case table once per language and check that exactly one
 * toast or one message reports the outcome. Each scoped replacement (root, mover, bus, provider)
 * lives only as long as its test or block.
 */
#include "model_fixture.h"

#include "engine/apps/cloud_scanner.h"
#include "platform/machine_root.h"
#include "platform/package_kit.h"
#include "platform/private_bus.h"
#include "support/fake_package_kit.h"
#include "platform/trash.h"
#include "platform/ubiquity.h"
#include "support/waits.h"

#include <QtCore/QMutex>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Bundle id of the editor's launcher entry; tests use it to pick the editor out of the list and to
// mark it as running.
const QString kEditorId = QStringLiteral("com.example.editor");

// The launcher entry of a program of the user's own.
QByteArray entry(const char* name, const QString& program)
{
    // Builds a minimal launcher entry whose Exec line ends in the " %F" field code, so
    // entry("Editor", "/h/.local/bin/editor") gives "Exec=/h/.local/bin/editor %F".
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + program.toUtf8() + " %F\n";
}

// Returns the Spanish text only when the language is exactly "es"; any other code, "en" included,
// gets the English text.
QString pick(const char* language, const char* english, const char* spanish)
{
    return QString::fromUtf8(QLatin1String(language) == QLatin1String("es") ? spanish : english);
}

// Exactly one report: a success toast or the message.
void expectOneReport(const AppModel& model, const QString& text, bool toast)
{
    // A toast must also be a Success toast and must come with no message, so a report on both
    // channels fails.
    if (toast) {
        ASSERT_TRUE(model.toast().has_value());
        EXPECT_EQ(model.toast()->text, text);
        EXPECT_EQ(model.toast()->tone, Toast::Tone::Success);
        EXPECT_FALSE(model.message().has_value());
    } else {
        // The message is compared as an optional, so a missing message fails against any expected
        // text.
        EXPECT_EQ(model.message(), text);
        EXPECT_FALSE(model.toast().has_value());
    }
}

class AppsTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Created before the files below, so the seeded programs and entries sit under the folder
        // the model treats as the machine root.
        m_root = std::make_unique<MachineRoot::Scoped>(m_tree.path(QStringLiteral("root")));
        // Two programs of 30,000 and 20,000 bytes, each with an entry whose Exec points at it, so
        // the list holds Editor and Viewer.
        m_tree.dir(QStringLiteral("root"))
            .sized(QStringLiteral("home/.local/bin/editor"), 30'000)
            .sized(QStringLiteral("home/.local/bin/viewer"), 20'000)
            .file(QStringLiteral("home/.local/share/applications/com.example.editor.desktop"),
                  entry("Editor", home(QStringLiteral(".local/bin/editor"))))
            .file(QStringLiteral("home/.local/share/applications/com.example.viewer.desktop"),
                  entry("Viewer", home(QStringLiteral(".local/bin/viewer"))));
    }

    void TearDown() override
    {
        // Released before the base teardown runs, the reverse of the order in SetUp.
        m_root.reset();
        ModelTest::TearDown();
    }

    // Sorted so the comparisons do not depend on the order the model lists apps in.
    [[nodiscard]] QStringList appNames(const AppModel& model) const
    {
        QStringList names;
        for (const InstalledApp& app : model.apps())
            names << app.name;
        names.sort();
        return names;
    }

    std::unique_ptr<MachineRoot::Scoped> m_root;
};

TEST_F(AppsTest, loadAppsListsOnceAtATime)
{
    const auto model = makeModel();
    // The first load is still running here, so the second call must return an already finished
    // future and start nothing.
    const QFuture<void> first = model->loadApps();
    EXPECT_TRUE(model->appsLoading());
    EXPECT_TRUE(model->loadApps().isFinished());
    ASSERT_TRUE(await(first));
    EXPECT_FALSE(model->appsLoading());
    EXPECT_EQ(appNames(*model), QStringList({"Editor", "Viewer"}));
}

TEST_F(AppsTest, aLanguageSwitchRenamesTheListedAppsWithoutReadingThemAgain)
{
    const QString printing = QStringLiteral("home/.local/share/applications/org.example.printing.desktop");
    // Runs both directions, English to Spanish and Spanish to English, each with a fresh model.
    for (const char* first : {"en", "es"}) {
        SCOPED_TRACE(first);
        const char* second = QLatin1String(first) == QLatin1String("en") ? "es" : "en";
        // An entry with a Spanish Name[es] line next to the default Name; its Exec reuses the
        // editor program so the entry has a real program on disk.
        m_tree.file(printing, "[Desktop Entry]\nType=Application\nName=Print Settings\n"
                              "Name[es]=Configuraci\xc3\xb3n de impresi\xc3\xb3n\nExec=" +
                                  home(QStringLiteral(".local/bin/editor")).toUtf8() + "\n");
        setLanguage(first);
        const auto model = makeModel();
        ASSERT_TRUE(await(model->loadApps()));
        // Expected sorted list: Editor, Viewer and the localized printing name.
        const auto listed = [](const QString& name) {
            QStringList names{QStringLiteral("Editor"), name, QStringLiteral("Viewer")};
            names.sort();
            return names;
        };
        EXPECT_EQ(appNames(*model), listed(pick(first, "Print Settings", "Configuración de impresión")));
        // The entry is gone from the disk: a new name can only come from
        // what the listing read.
        ASSERT_TRUE(QFile::remove(m_tree.path(printing)));
        setLanguage(second);
        const QString renamed = pick(second, "Print Settings", "Configuración de impresión");
        // Polls with a 20000 limit until the name in the second language appears, since the rename
        // is not synchronous with setLanguage.
        EXPECT_TRUE(Waits::until([&] { return appNames(*model).contains(renamed); }, 20000));
        EXPECT_EQ(appNames(*model), listed(renamed));
        // Loading stays false, which shows the rename did not come from a new listing.
        EXPECT_FALSE(model->appsLoading());
    }
}

TEST_F(AppsTest, uninstallTellsHowItWent)
{
    struct Case {
        const char* name;
        bool running;
        bool missingBundle; // nothing on disk: 0 bytes go to the Trash
        QStringList refused; // file names the Trash refuses
        QStringList components;
        QStringList leftovers;
        bool leavesList;
        const char* english;
        const char* spanish;
        bool toast;
    };
    // One row per outcome. In "the Trash refuses the app" the mover refuses the entry file, so
    // Editor stays listed; in "a leftover stays" it refuses only the leftover folder's name, so
    // Editor leaves the list but the report names the leftover; "0 KB" points the app at nothing
    // on disk.
    const QList<Case> cases{
        {"running", true, false, {}, {}, {}, false, "Quit Editor first and try again.",
         "Cierra Editor primero y vuelve a intentarlo.", false},
        {"the Trash refuses the app", false, false, {"com.example.editor.desktop"}, {}, {}, false,
         "Couldn't uninstall: “com.example.editor.desktop” could not be moved to the Trash: Permission denied",
         "No se pudo desinstalar: No se pudo mover «com.example.editor.desktop» a la Papelera: Permission denied",
         false},
        {"0 KB, no components", false, true, {}, {}, {}, false,
         "Editor and its leftovers are in the Trash (0 KB). Changed your mind? Take them out of there.",
         "Editor y sus restos están en la Papelera (0 KB). Si te arrepientes, sácalos de allí.", true},
        {"one component", false, false, {}, {"etc/systemd/system/com.example.editor.service"}, {}, true,
         "Editor is in the Trash. It left 1 system component that need an administrator: com.example.editor.service. "
         "Its maker's uninstaller can remove them.",
         "Editor está en la Papelera. Dejó 1 componente del sistema que necesitan permiso de administrador: "
         "com.example.editor.service. Puedes quitarlos desde el desinstalador de su fabricante.",
         false},
        {"two components", false, false, {},
         {"etc/systemd/system/com.example.editor.service", "usr/share/polkit-1/actions/com.example.editor.policy"},
         {}, true,
         "Editor is in the Trash. It left 2 system components that need an administrator: "
         "com.example.editor.service, com.example.editor.policy. Its maker's uninstaller can remove them.",
         "Editor está en la Papelera. Dejó 2 componentes del sistema que necesitan permiso de administrador: "
         "com.example.editor.service, com.example.editor.policy. Puedes quitarlos desde el desinstalador de su "
         "fabricante.",
         false},
        {"a leftover stays", false, false, {"com.example.editor"}, {}, {"Library/Caches/com.example.editor"}, true,
         "Editor is in the Trash, but not all its leftovers: “com.example.editor” could not be moved to the Trash: "
         "Permission denied.",
         "Editor está en la Papelera, pero no todos sus restos: No se pudo mover «com.example.editor» a la "
         "Papelera: Permission denied.",
         false},
    };
    for (const Case& c : cases) {
        for (const char* language : {"en", "es"}) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            // The list is always loaded in English and the language is switched afterwards, so the
            // report's language comes from the time of the uninstall.
            setLanguage("en");
            // System component files are created under the machine root and removed again at the
            // end of each iteration, so the next case starts without them.
            TempTree components(m_tree.path(QStringLiteral("root")));
            for (const QString& path : c.components)
                components.file(path, "x");
            const auto model = makeModel();
            ASSERT_TRUE(await(model->loadApps()));
            setLanguage(language);
            // Either the editor is running or nothing is; the "running" row expects the uninstall
            // to stop before any move.
            m_running.set(c.running ? QSet<QString>{kEditorId} : QSet<QString>{});
            QStringList trashed;
            // Stands in for the Trash: refuses a path whose file name is listed in c.refused with
            // "Permission denied", and records every other path in call order.
            const Trash::ScopedMover trash([&](const QString& path) {
                if (c.refused.contains(QFileInfo(path).fileName()))
                    return Trash::Result{false, QStringLiteral("Permission denied")};
                trashed << path;
                return Trash::Result{true, {}};
            });
            // Keeps the last listed app with the editor's id; a default-constructed app remains if
            // none matches.
            InstalledApp editor;
            for (const InstalledApp& app : model->apps())
                editor = app.bundleID == kEditorId ? app : editor;
            // An entry path in a folder that does not exist and no program, so nothing can be
            // moved and the report gives 0 KB.
            if (c.missingBundle) {
                editor.url = home(QStringLiteral(".local/share/applications/gone/com.example.editor.desktop"));
                editor.program.clear();
            }
            QStringList leftovers;
            // Leftovers are given relative to home and made absolute here.
            for (const QString& path : c.leftovers)
                leftovers << home(path);

            ASSERT_TRUE(await(model->uninstall(editor, leftovers)));
            EXPECT_EQ(appNames(*model), c.leavesList ? QStringList{"Viewer"} : QStringList({"Editor", "Viewer"}));
            expectOneReport(*model, pick(language, c.english, c.spanish), c.toast);
            // A running app must leave both its entry and its program on disk, and the mover is
            // never called.
            if (c.running) {
                EXPECT_TRUE(trashed.isEmpty());
                EXPECT_TRUE(QFileInfo::exists(editor.url) && QFileInfo::exists(editor.program));
            } else if (!c.refused.contains(QFileInfo(editor.url).fileName()) && !c.missingBundle) {
                // When the entry was not refused and exists, the first two trashed paths are the
                // entry and then its program, in that order.
                EXPECT_EQ(trashed.mid(0, 2), (QStringList{editor.url, editor.program}))
                    << "the user's own app is its entry and its program";
            }
            // Clean up the component files so they do not leak into the next case.
            for (const QString& path : c.components)
                QFile::remove(components.path(path));
        }
    }
}

TEST_F(AppsTest, aRemovedPackageTakesEveryOneOfItsEntriesOffTheList)
{
    const PrivateBus bus;
    // Without a dbus-daemon no private bus can start, so the package test is skipped rather than
    // failed.
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    // Points package operations at the private bus, where the fake service answers remove requests
    // and records what it was asked to remove.
    const PackageKit::ScopedBus scopedBus(bus.address());
    FakePackageKit packageKit(bus.address(), Answer::remove);
    // Saves XDG_DATA_DIRS so it can be restored at the end of the test.
    const std::optional<QByteArray> dataDirs =
        qEnvironmentVariableIsSet("XDG_DATA_DIRS") ? std::optional(qgetenv("XDG_DATA_DIRS")) : std::nullopt;
    // Data dirs become /usr/share, and the entries below are placed under the tree's root at
    // usr/share/applications.
    qputenv("XDG_DATA_DIRS", "/usr/share");
    // Two launcher entries belonging to one package: the package's file list names both, and the
    // status file marks the package as installed.
    m_tree.file(QStringLiteral("root/usr/share/applications/org.bleachbit.BleachBit.desktop"),
                entry("BleachBit", QStringLiteral("/usr/bin/bleachbit")))
        .file(QStringLiteral("root/usr/share/applications/bleachbit-root.desktop"),
              entry("BleachBit (as root)", QStringLiteral("pkexec /usr/bin/bleachbit")))
        .file(QStringLiteral("root/var/lib/dpkg/info/bleachbit.list"),
              "/usr/bin/bleachbit\n/usr/share/applications/org.bleachbit.BleachBit.desktop\n"
              "/usr/share/applications/bleachbit-root.desktop\n")
        .file(QStringLiteral("root/var/lib/dpkg/status"),
              "Package: bleachbit\nStatus: install ok installed\nVersion: 4.4.2\nPriority: optional\n\n");

    const auto model = makeModel();
    ASSERT_TRUE(await(model->loadApps()));
    EXPECT_EQ(appNames(*model), QStringList({"BleachBit", "BleachBit (as root)", "Editor", "Viewer"}));
    InstalledApp asRoot;
    // Keeps the last app named "BleachBit (as root)"; a default-constructed app remains if none
    // matches.
    for (const InstalledApp& app : model->apps())
        asRoot = app.name == QLatin1String("BleachBit (as root)") ? app : asRoot;
    // The app was matched to its package through the package's file list.
    ASSERT_EQ(asRoot.package, QStringLiteral("bleachbit"));

    ASSERT_TRUE(await(model->uninstall(asRoot, {})));
    // Exactly one removal request reached the fake service.
    EXPECT_EQ(packageKit.removed, QStringList{QStringLiteral("bleachbit;2.10;amd64;debian")});
    // Removing the package also drops the other entry it owned, not only the one that was
    // uninstalled.
    EXPECT_EQ(appNames(*model), QStringList({"Editor", "Viewer"})) << "both entries of the package are gone";
    ASSERT_TRUE(model->toast().has_value());
    // Only the beginning of the toast is checked; the text after the opening parenthesis is not.
    EXPECT_TRUE(model->toast()->text.startsWith(QStringLiteral("The system removed BleachBit (as root) (")))
        << model->toast()->text.toStdString();

    // Restores the environment variable, or removes it if it was unset before.
    if (dataDirs)
        qputenv("XDG_DATA_DIRS", *dataDirs);
    else
        qunsetenv("XDG_DATA_DIRS");
}

// A drive of four downloaded files of 60, 70, 80 and 90 MB (as the drive
// reports them); only the ones named in `uploaded` may lose their local copy.
class CloudTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        const QStringList names{"a.mov", "b.mov", "c.mov", "d.mov"};
        // Each file on disk is one byte, and the provider reports its size instead: i = 0 gives
        // a.mov 60,000,000 bytes, and i = 3 gives d.mov 90,000,000.
        for (qsizetype i = 0; i < names.size(); ++i) {
            m_tree.file(QStringLiteral("home/Library/Mobile Documents/com~apple~CloudDocs/") + names[i], "x");
            m_sizes.insert(names[i], (60 + 10 * i) * 1'000'000);
        }
        // Every item reports as downloaded and current with the size from m_sizes, and eviction
        // always succeeds, so only the upload answer decides whether a file may leave the disk.
        m_drive = std::make_unique<Ubiquity::ScopedProvider>(Ubiquity::Provider{
            .item = [this](const QString& path) -> std::optional<Ubiquity::Item> {
                return Ubiquity::Item{true, Ubiquity::Download::current, m_sizes.value(QFileInfo(path).fileName())};
            },
            .upload = [this](const QString& path) -> std::optional<Ubiquity::Upload> {
                // m_uploaded is written by the tests while the model may be asking the provider,
                // so both sides take m_mutex.
                QMutexLocker lock(&m_mutex);
                return Ubiquity::Upload{m_uploaded.contains(QFileInfo(path).fileName()), false, false};
            },
            .evict = [](const QString&) { return true; },
        });
    }

    void TearDown() override
    {
        // Drops the provider before the base teardown runs.
        m_drive.reset();
        ModelTest::TearDown();
    }

    // Absolute path of a drive file under the fixture home.
    [[nodiscard]] QString path(const QString& name) const
    {
        return home(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs/") + name);
    }

    // Turns file names into the path set the model uses for the cloud selection.
    [[nodiscard]] PathSet paths(const QStringList& names) const
    {
        PathSet set;
        for (const QString& name : names)
            set.insert(path(name));
        return set;
    }

    // Not sorted, so tests can check the model's own order.
    [[nodiscard]] QStringList listed(const AppModel& model) const
    {
        QStringList names;
        for (const CloudFile& file : model.cloud())
            names << QFileInfo(file.url).fileName();
        return names;
    }

    QHash<QString, qint64> m_sizes;
    QMutex m_mutex;
    QSet<QString> m_uploaded;
    std::unique_ptr<Ubiquity::ScopedProvider> m_drive;
};

TEST_F(CloudTest, aScanListsTheLargestFirstOnceAtATimeAndClearsTheSelection)
{
    const auto model = makeModel();
    // A stale selection that the scan must clear.
    model->setCloudSelected({QStringLiteral("/old")});
    const QFuture<void> first = model->scanCloud();
    EXPECT_TRUE(model->cloudScanning());
    // A second scan while the first runs returns an already finished future.
    EXPECT_TRUE(model->scanCloud().isFinished());
    ASSERT_TRUE(await(first));
    // Largest first: d 90 MB, c 80 MB, b 70 MB, a 60 MB.
    EXPECT_EQ(listed(*model), QStringList({"d.mov", "c.mov", "b.mov", "a.mov"}));
    EXPECT_TRUE(model->cloudSelected().isEmpty());
    EXPECT_FALSE(model->cloudScanning());
    EXPECT_TRUE(model->cloudDone());
}

TEST_F(CloudTest, evictingReportsOnlyWhatStayed)
{
    struct Case {
        const char* name;
        QStringList selected;
        QStringList uploaded;
        QStringList listedAfter;
        QStringList selectedAfter;
        const char* english;
        const char* spanish;
        bool toast;
    };
    // Worked sizes: "all evicted" frees a (60 MB) + c (80 MB) = 140 MB. In "two of three" b is not
    // uploaded, so it stays listed and selected, and the failure message replaces the toast.
    // "nothing selected" still reports a 0 KB success.
    const QList<Case> cases{
        {"nothing selected", {}, {"a.mov"}, {"d.mov", "c.mov", "b.mov", "a.mov"}, {},
         "Done: 0 KB are back to cloud-only.", "Listo: 0 KB vuelven a estar solo en la nube.", true},
        {"all evicted", {"a.mov", "c.mov"}, {"a.mov", "c.mov"}, {"d.mov", "b.mov"}, {},
         "Done: 140 MB are back to cloud-only.", "Listo: 140 MB vuelven a estar solo en la nube.", true},
        {"two of three", {"a.mov", "b.mov", "c.mov"}, {"a.mov", "c.mov"}, {"d.mov", "b.mov"}, {"b.mov"},
         "1 file wasn't removed: it hasn't finished uploading to the cloud or has unsynced changes. It stays on your "
         "computer.",
         "1 archivo no se quitó: aún no termina de subir a la nube o tiene cambios sin sincronizar. Sigue en tu "
         "equipo.",
         false},
        {"none of two", {"a.mov", "d.mov"}, {}, {"d.mov", "c.mov", "b.mov", "a.mov"}, {"a.mov", "d.mov"},
         "2 files weren't removed: they haven't finished uploading to the cloud or have unsynced changes. They stay on "
         "your computer.",
         "2 archivos no se quitaron: aún no terminan de subir a la nube o tienen cambios sin sincronizar. Siguen en "
         "tu equipo.",
         false},
    };
    for (const Case& c : cases) {
        for (const char* language : {"en", "es"}) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            setLanguage(language);
            const auto model = makeModel();
            ASSERT_TRUE(await(model->scanCloud()));
            {
                QMutexLocker lock(&m_mutex);
                // Set after the scan and before the eviction; only the eviction reads upload state
                // in these cases.
                m_uploaded = QSet<QString>(c.uploaded.begin(), c.uploaded.end());
            }
            model->setCloudSelected(paths(c.selected));
            ASSERT_TRUE(await(model->evictCloud()));
            EXPECT_EQ(listed(*model), c.listedAfter);
            EXPECT_EQ(model->cloudSelected(), paths(c.selectedAfter));
            expectOneReport(*model, pick(language, c.english, c.spanish), c.toast);
        }
    }
}

TEST_F(CloudTest, aSecondDropWhileOneRunsStartsNothing)
{
    const auto model = makeModel();
    ASSERT_TRUE(await(model->scanCloud()));
    {
        QMutexLocker lock(&m_mutex);
        m_uploaded = {QStringLiteral("a.mov")};
    }
    model->setCloudSelected(paths({"a.mov"}));
    QList<bool> seen;
    // Records the flag at every change, so two evictions would show up as extra entries.
    QObject::connect(model.get(), &AppModel::cloudEvictingChanged, [&] { seen << model->cloudEvicting(); });
    const QFuture<void> first = model->evictCloud();
    EXPECT_TRUE(model->cloudEvicting());
    // The first eviction is still running, so the second call returns a finished future and starts
    // nothing.
    EXPECT_TRUE(model->evictCloud().isFinished()) << "the second starts nothing";
    ASSERT_TRUE(await(first));
    // One change to true at the start and one to false at the end.
    EXPECT_EQ(seen, (QList<bool>{true, false}));
    EXPECT_EQ(listed(*model), QStringList({"d.mov", "c.mov", "b.mov"}));
    // Only a.mov (60 MB) was selected and uploaded.
    expectOneReport(*model, QStringLiteral("Done: 60 MB are back to cloud-only."), true);
}

} // namespace

using ScanSeamTest = ModelTest;

namespace {

// Blocks a pool job until the model asks it to stop, as a gallery's scanning
// shot holds a scan; says when the job started and when it saw the request.
struct Hold {
    // Runs on a pool thread: marks the start, polls the stop token every 5 ms, then marks that it
    // saw the request.
    void untilStopped(const std::stop_token& stop)
    {
        started = true;
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stopped = true;
    }
    // Atomic because the job's thread writes these flags while the test thread reads them.
    std::atomic<bool> started = false;
    std::atomic<bool> stopped = false;
};

} // namespace

// The apps, cloud and junk jobs run what the environment gives them: a canned
// answer publishes as the machine's would, and a job held at a progress keeps
// its screen scanning until the model goes, which stops it.
TEST_F(ScanSeamTest, theAppCloudAndJunkJobsRunTheirSeamsAndCanHold)
{
    const InstalledApp app{QStringLiteral("/opt/Maps.app"), QStringLiteral("Maps"), QStringLiteral("org.maps"),
                           QStringLiteral("2.1"), 80'000'000, std::nullopt, false};
    const CloudFile file{QStringLiteral("/cloud/film.mov"), 900'000'000, std::nullopt};
    {
        // First round: the seams return canned results at once, and the model must publish them
        // unchanged.
        AppModel::Environment env;
        env.listApps = [app](const std::stop_token&) { return QList<InstalledApp>{app}; };
        env.scanCloud = [file](const std::stop_token&) { return QList<CloudFile>{file}; };
        const auto model = makeModel(env);
        ASSERT_TRUE(await(model->loadApps()));
        ASSERT_TRUE(await(model->scanCloud()));
        EXPECT_EQ(model->apps(), QList<InstalledApp>{app});
        EXPECT_EQ(model->cloud(), QList<CloudFile>{file});
        EXPECT_TRUE(model->cloudDone());
    }

    // Declared outside the next block so they outlive the model that is destroyed at its closing
    // brace.
    Hold apps;
    Hold cloud;
    Hold junk;
    {
        AppModel::Environment env;
        env.listApps = [&](const std::stop_token& stop) {
            apps.untilStopped(stop);
            return QList<InstalledApp>{app};
        };
        env.scanCloud = [&](const std::stop_token& stop) {
            cloud.untilStopped(stop);
            return QList<CloudFile>{file};
        };
        // Reports 0.4 progress before holding, so the test can see a progress value from a job
        // that has not finished.
        env.scanJunk = [&](const QList<Place>&, const JunkScanner::Progress& progress, const std::stop_token& stop) {
            progress(0.4);
            junk.untilStopped(stop);
            return QList<Finding>{};
        };
        const auto model = makeModel(env);
        model->loadApps();
        model->scanCloud();
        model->scanJunk();
        // On a busy machine a job may still wait for a thread; one that never
        // started would never be asked to stop.
        ASSERT_TRUE(Waits::until([&] { return apps.started && cloud.started && junk.started; }));
        // Progress reached 0.4 through the junk seam's callback.
        ASSERT_TRUE(Waits::until([&] { return model->progress() == 0.4; }));
        // Gives any unexpected completion time to arrive before the flags are checked.
        QTest::qWait(50);
        EXPECT_TRUE(model->appsLoading());
        EXPECT_TRUE(model->cloudScanning());
        EXPECT_TRUE(model->scanning());
        EXPECT_EQ(model->progress(), 0.4);
        // The list job is still held, so no apps have been published.
        EXPECT_TRUE(model->apps().isEmpty());
    }
    // Checked after the model was destroyed at the end of the block, which is what asked each held
    // job to stop.
    EXPECT_TRUE(apps.stopped);
    EXPECT_TRUE(cloud.stopped);
    EXPECT_TRUE(junk.stopped);
}
