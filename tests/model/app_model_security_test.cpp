/*
 * Tests AppModel's security scan and its switching-off of launch items, against a temporary home
 * and a temporary machine root. The fixture points `XDG_CONFIG_HOME` into the home and scopes
 * `MachineRoot` to the tree. It seeds one user autostart entry, one all-users entry, an AppImage
 * and two downloads, and installs a system-tool runner that returns nothing. Tests use
 * `scannedModel` to list launch items first, then disable items and restore their batches. They
 * check the quarantine, the autostart and systemd state read back from disk, and the toasts and
 * messages in English and Spanish.
 */
#include "model_fixture.h"

#include "engine/base/system_tool.h"
#include "inspection/security/launch_items.h"
#include "inspection/security/protections.h"
#include "inspection/security/security_scan.h"
#include "platform/autostart_entries.h"
#include "platform/file_ops.h"
#include "platform/machine_root.h"
#include "platform/systemd_units.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>

#include <atomic>
#include <cerrno>

namespace {

const QString kEntry = QStringLiteral("home/.config/autostart/notes.desktop");

// A home with one user autostart entry, one app and one runnable download,
// and a system root of its own; the system tools answer nothing.
class SecurityTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Saves the previous value so `TearDown` can put it back, since the redirection changes
        // the process environment for every later test.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home(QStringLiteral(".config"))));
        // Paths outside the home, such as the all-users autostart folder and systemd's folders,
        // are read from under "root" in the tree while this object lives.
        m_root = std::make_unique<MachineRoot::Scoped>(m_tree.path(QStringLiteral("root")));
        m_tree.file(kEntry, "[Desktop Entry]\nName=Notes\nExec=/usr/bin/true\n");
        m_tree.file(QStringLiteral("root/etc/xdg/autostart/shared.desktop"),
                    "[Desktop Entry]\nExec=/usr/bin/true\n");
        m_tree.file(QStringLiteral("home/Applications/Editor.AppImage"), "ELF");
        m_tree.file(QStringLiteral("home/Downloads/setup.sh"), "echo");
        // An RPM package is checked by the package tool, which the tests
        // hold to keep a check running.
        m_tree.file(QStringLiteral("home/Downloads/tool.rpm"), "rpm");
    }

    void TearDown() override
    {
        // Restores in the reverse order of `SetUp`: drop the root scope, restore the environment,
        // then tear down the base fixture.
        m_root.reset();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        ModelTest::TearDown();
    }

    // A model that has listed the launch items once.
    std::unique_ptr<AppModel> scannedModel()
    {
        auto model = makeModel();
        EXPECT_TRUE(await(model->scanLaunchItems()));
        return model;
    }

    // Finds a listed item by its `plist` field, which these tests use as the path of the entry,
    // link or unit.
    [[nodiscard]] static std::optional<LaunchItem> listed(const AppModel& model, const QString& path)
    {
        for (const LaunchItem& item : model.launchItems()) {
            if (item.plist == path)
                return item;
        }
        return std::nullopt;
    }

    // Every system tool call in the fixture yields no output, unless a test installs a runner of
    // its own.
    SystemTool::ScopedRunner m_tools{[](const QString&, const QStringList&, double) {
        return std::optional<QString>();
    }};
    std::unique_ptr<MachineRoot::Scoped> m_root;
    QByteArray m_oldConfig;
};

TEST_F(SecurityTest, scanSecurityIsBusyUntilItPublishesEverythingInOrder)
{
    std::atomic<bool> open{false};
    std::atomic<int> toolCalls{0};
    // This runner replaces the fixture's runner for this test. Every tool call spins until `open`
    // is set, which keeps the first scan running while the second call is made.
    const SystemTool::ScopedRunner gate([&](const QString&, const QStringList&, double) {
        while (!open)
            QThread::yieldCurrentThread();
        ++toolCalls;
        return std::optional<QString>();
    });
    const auto model = makeModel();
    QStringList order;
    const auto record = [&](auto signal, const char* name) {
        QObject::connect(model.get(), signal, [&order, name] { order << QLatin1String(name); });
    };
    record(&AppModel::protectionsChanged, "protections");
    record(&AppModel::launchItemsChanged, "launchItems");
    record(&AppModel::launchScannedChanged, "launchScanned");
    record(&AppModel::appSignaturesChanged, "appSignatures");
    record(&AppModel::downloadRisksChanged, "downloadRisks");
    record(&AppModel::securityScanningChanged, "securityScanning");
    record(&AppModel::securityDoneChanged, "securityDone");

    const QFuture<void> first = model->scanSecurity();
    EXPECT_TRUE(model->securityScanning());
    // A second call during a running scan returns an already finished future and starts nothing.
    const QFuture<void> second = model->scanSecurity();
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished());
    open = true;
    ASSERT_TRUE(await(first));

    // `securityScanning` is announced first and cleared after all the results, and `securityDone`
    // comes last, so a view sees the busy flag span every publication.
    EXPECT_EQ(order, QStringList({"securityScanning", "protections", "launchItems", "launchScanned",
                                  "appSignatures", "downloadRisks", "securityScanning", "securityDone"}));
    EXPECT_FALSE(model->securityScanning());
    EXPECT_TRUE(model->securityDone());
    EXPECT_EQ(model->protections().size(), Protection::allKinds().size());
    EXPECT_TRUE(listed(*model, m_tree.path(kEntry)).has_value());
    ASSERT_EQ(model->appSignatures().size(), 1);
    EXPECT_EQ(model->appSignatures().first().path, home(QStringLiteral("Applications/Editor.AppImage")));
    ASSERT_EQ(model->downloadRisks().size(), 2);
    // Of the two downloads, the RPM package is last. It is the one checked by the package tool,
    // the single tool call counted here.
    EXPECT_EQ(model->downloadRisks().last().path, home(QStringLiteral("Downloads/tool.rpm")));

    // The second call started no check of its own.
    const int oneCheck = toolCalls;
    toolCalls = 0;
    (void)SecurityScan::downloads();
    EXPECT_EQ(oneCheck, toolCalls.load());
    EXPECT_EQ(oneCheck, 1);
}

TEST_F(SecurityTest, everyLaunchItemScanRunsAndPublishes)
{
    const auto model = makeModel();
    EXPECT_EQ(model->safeCacheBytes(), 0);
    QSignalSpy items(model.get(), &AppModel::launchItemsChanged);
    const QFuture<void> first = model->scanLaunchItems();
    m_tree.file(QStringLiteral("home/.config/autostart/later.desktop"), "[Desktop Entry]\nExec=/usr/bin/true\n");
    const QFuture<void> second = model->scanLaunchItems();
    // Unlike the security scan, a second launch-item scan is not dropped. It runs and picks up the
    // entry written after the first scan started.
    EXPECT_FALSE(second.isFinished());
    ASSERT_TRUE(await(first));
    ASSERT_TRUE(await(second));
    EXPECT_TRUE(model->launchScanned());
    EXPECT_TRUE(listed(*model, m_tree.path(QStringLiteral("home/.config/autostart/later.desktop"))));
    EXPECT_TRUE(listed(*model, m_tree.path(QStringLiteral("root/etc/xdg/autostart/shared.desktop"))));
    EXPECT_GE(items.count(), 1);
}

TEST_F(SecurityTest, onlyTheUsersOwnAutostartEntriesAreSwitchedOff)
{
    // None of these items may be switched off. Each case's disable call must finish without
    // emitting `changed`.
    m_tree.file(QStringLiteral("home/Library/LaunchAgents/com.example.agent.plist"), "x");
    m_tree.file(QStringLiteral("home/elsewhere/notes.desktop"), "[Desktop Entry]\nExec=/usr/bin/true\n");
    // A symlinked folder under `.config` whose name starts like "autostart", for the "only looks
    // like it" case.
    m_tree.symlink(QStringLiteral("home/.config/autostart-link"), m_tree.path(QStringLiteral("home/elsewhere")));
    const auto model = scannedModel();
    const LaunchItem shared = *listed(*model, m_tree.path(QStringLiteral("root/etc/xdg/autostart/shared.desktop")));
    LaunchItem own = *listed(*model, m_tree.path(kEntry));

    struct Case {
        const char* name;
        LaunchItem item;
    };
    QList<Case> cases{{"an entry for all users", shared}};
    LaunchItem agent = own;
    agent.plist = home(QStringLiteral("Library/LaunchAgents/com.example.agent.plist"));
    cases.append({"a launch agent", agent});
    LaunchItem outside = own;
    outside.plist = home(QStringLiteral(".config/autostart-link/notes.desktop"));
    cases.append({"a folder that only looks like it", outside});
    LaunchItem climbing = own;
    // Lexically this path starts in the autostart folder, but after ".." it resolves outside it.
    climbing.plist = home(QStringLiteral(".config/autostart/../../elsewhere/notes.desktop"));
    cases.append({"a path that climbs out", climbing});
    LaunchItem allUsersScope = own;
    allUsersScope.scope = LaunchItem::Scope::allUsers;
    // The path is the user's own entry, but the scope says all users, and that alone is refused.
    cases.append({"the user's entry read as shared", allUsersScope});
    LaunchItem missing = own;
    missing.plist = home(QStringLiteral(".config/autostart/gone.desktop"));
    cases.append({"an entry no longer there", missing});

    QSignalSpy changed(model.get(), &AppModel::changed);
    for (const Case& c : cases) {
        EXPECT_TRUE(await(model->disableLaunchItem(c.item)));
        EXPECT_EQ(changed.count(), 0) << c.name;
    }
    // Both real files are untouched, including the one reached through the link and through "..".
    EXPECT_TRUE(QFileInfo::exists(m_tree.path(kEntry)));
    EXPECT_TRUE(QFileInfo::exists(m_tree.path(QStringLiteral("home/elsewhere/notes.desktop"))));
    EXPECT_TRUE(quarantine().batches().isEmpty());
}

TEST_F(SecurityTest, aSwitchedOffEntryGoesToTheQuarantineAndComesBackWhole)
{
    const auto model = scannedModel();
    const LaunchItem own = *listed(*model, m_tree.path(kEntry));
    const qsizetype before = model->launchItems().size();
    QSignalSpy arrivals(model.get(), &AppModel::arrivalChanged);

    setLanguage("es");
    ASSERT_TRUE(await(model->disableLaunchItem(own)));
    EXPECT_FALSE(QFileInfo::exists(m_tree.path(kEntry)));
    EXPECT_FALSE(listed(*model, own.plist).has_value());
    EXPECT_EQ(model->launchItems().size(), before - 1);
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text,
              QStringLiteral("Notes ya no se abrirá solo. Está en la cuarentena por si lo necesitas."));
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Success);
    // Switching off an item is not freed space: no arrival is shown and no activity is recorded.
    EXPECT_EQ(arrivals.count(), 0);
    EXPECT_FALSE(model->arrival().has_value());
    EXPECT_TRUE(model->activity().days().isEmpty());
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->batches(), quarantine().batches());

    ASSERT_TRUE(await(model->restore(model->batches().first())));
    EXPECT_TRUE(model->batches().isEmpty());
    bool back = false;
    // Reads the autostart entries again from disk, so the restored entry must come back at its
    // path as the user's entry, not an all-users one.
    for (const AutostartEntries::Entry& entry : AutostartEntries::read())
        back = back || (entry.path == m_tree.path(kEntry) && !entry.allUsers);
    EXPECT_TRUE(back);
}

// The link that switches on one of the user's own units is what switching
// off moves; the unit file itself stays, and put-back makes the link again.
TEST_F(SecurityTest, aSwitchedOffUserUnitMovesItsLinkAndComesBack)
{
    const QString unit = QStringLiteral("home/.config/systemd/user/sync.service");
    const QString link = QStringLiteral("home/.config/systemd/user/default.target.wants/sync.service");
    // The link in `default.target.wants` is relative, pointing at the unit file one folder up.
    m_tree.file(unit, "[Service]\nExecStart=/usr/bin/true\n").symlink(link, QStringLiteral("../sync.service"));
    const auto model = scannedModel();
    const std::optional<LaunchItem> item = listed(*model, m_tree.path(link));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->scope, LaunchItem::Scope::user);

    LaunchItem unitFile = *item;
    unitFile.plist = m_tree.path(unit);
    // Passing the unit file instead of its link does nothing: there is no link to move, so no
    // batch is made.
    EXPECT_TRUE(await(model->disableLaunchItem(unitFile)));
    EXPECT_TRUE(quarantine().batches().isEmpty()) << "a unit file outside a .wants folder is not a switch";

    ASSERT_TRUE(await(model->disableLaunchItem(*item)));
    EXPECT_FALSE(FileOps::exists(m_tree.path(link)));
    EXPECT_TRUE(QFileInfo::exists(m_tree.path(unit)));
    EXPECT_FALSE(listed(*model, m_tree.path(link)).has_value());
    ASSERT_EQ(model->batches().size(), 1);

    ASSERT_TRUE(await(model->restore(model->batches().first())));
    EXPECT_EQ(FileOps::isSymlink(m_tree.path(link)), true);
    // Put-back recreates the link, and it resolves to the unit file's absolute path.
    EXPECT_EQ(QFileInfo(m_tree.path(link)).symLinkTarget(), QFileInfo(m_tree.path(unit)).absoluteFilePath());
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, which no test's expected content equals.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a fresh reading of what starts at login has an item of that file
// name for this user (the user's own or every user's).
bool startsAtLogin(const QString& name)
{
    for (const AutostartEntries::Entry& e : AutostartEntries::read()) {
        if (QFileInfo(e.path).fileName() == name)
            return true;
    }
    // System-scope units are skipped, so only units that start for this user count.
    for (const SystemdUnits::Entry& u : SystemdUnits::read()) {
        if (u.scope != SystemdUnits::Scope::system && QFileInfo(u.path).fileName() == name)
            return true;
    }
    return false;
}

// An entry of the user's that shadows the all-users one of the same name:
// moving it alone would let the all-users one start again.
TEST_F(SecurityTest, aShadowingAutostartEntryStaysOffAndComesBackAsItWas)
{
    // An all-users entry with the same file name, which the user's entry hides while it is
    // present.
    m_tree.file(QStringLiteral("root/etc/xdg/autostart/notes.desktop"), "[Desktop Entry]\nName=Notes\nExec=/usr/bin/notes\n");
    const QByteArray own = contentOf(m_tree.path(kEntry));
    const auto model = scannedModel();
    const std::optional<LaunchItem> item = listed(*model, m_tree.path(kEntry));
    ASSERT_TRUE(item.has_value());
    ASSERT_TRUE(startsAtLogin(QStringLiteral("notes.desktop")));

    ASSERT_TRUE(await(model->disableLaunchItem(*item)));
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Success);
    EXPECT_FALSE(model->message().has_value());
    EXPECT_FALSE(startsAtLogin(QStringLiteral("notes.desktop")));
    EXPECT_FALSE(listed(*model, item->plist).has_value());
    // After switching off, the user's path holds a replacement entry with `Hidden=true`, so the
    // all-users entry stays off while the original sits in quarantine.
    const auto hiding = AutostartEntries::readDesktopEntry(m_tree.path(kEntry));
    ASSERT_TRUE(hiding.has_value()) << "a hiding entry stands in the user's entry's place";
    EXPECT_EQ(hiding->value(QStringLiteral("Hidden")), QStringLiteral("true"));
    EXPECT_EQ(contentOf(m_tree.path(QStringLiteral("root/etc/xdg/autostart/notes.desktop"))),
              "[Desktop Entry]\nName=Notes\nExec=/usr/bin/notes\n");
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->batches(), quarantine().batches());

    ASSERT_TRUE(await(model->restore(model->batches().first())));
    EXPECT_TRUE(model->batches().isEmpty());
    EXPECT_EQ(contentOf(m_tree.path(kEntry)), own);
    // After put-back, the folder holds only the restored file, with nothing left over from the
    // hiding entry.
    EXPECT_EQ(QDir(home(QStringLiteral(".config/autostart"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("notes.desktop")});
}

// A unit the user switched on that every user's folder switches on too: the
// user's link moves and the unit is masked for this user alone.
TEST_F(SecurityTest, aUserUnitAlsoOnForEveryUserIsMaskedAndComesBackAsItWas)
{
    const QString link = QStringLiteral("home/.config/systemd/user/default.target.wants/sync.service");
    const QString mask = QStringLiteral("home/.config/systemd/user/sync.service");
    // The same unit is switched on twice: by the user's link and by a link in every user's folder
    // under root.
    m_tree.file(QStringLiteral("root/usr/lib/systemd/user/sync.service"), "[Service]\nExecStart=/usr/bin/true\n")
        .symlink(link, QStringLiteral("/usr/lib/systemd/user/sync.service"))
        .symlink(QStringLiteral("root/etc/systemd/user/default.target.wants/sync.service"),
                 QStringLiteral("/usr/lib/systemd/user/sync.service"));
    const auto model = scannedModel();
    const std::optional<LaunchItem> item = listed(*model, m_tree.path(link));
    ASSERT_TRUE(item.has_value());
    EXPECT_TRUE(listed(*model, m_tree.path(QStringLiteral("root/etc/systemd/user/default.target.wants/sync.service"))));

    ASSERT_TRUE(await(model->disableLaunchItem(*item)));
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Success);
    EXPECT_FALSE(FileOps::exists(m_tree.path(link)));
    // The mask is a link to `/dev/null` at the user's unit path. It turns the unit off for this
    // user while the all-users link stays.
    EXPECT_EQ(QFileInfo(m_tree.path(mask)).symLinkTarget(), QStringLiteral("/dev/null"));
    EXPECT_FALSE(startsAtLogin(QStringLiteral("sync.service")));
    EXPECT_TRUE(FileOps::exists(m_tree.path(QStringLiteral("root/etc/systemd/user/default.target.wants/sync.service"))));
    ASSERT_EQ(model->batches().size(), 1);

    ASSERT_TRUE(await(model->restore(model->batches().first())));
    EXPECT_TRUE(model->batches().isEmpty());
    EXPECT_EQ(FileOps::isSymlink(m_tree.path(link)), true);
    EXPECT_EQ(QFile::symLinkTarget(m_tree.path(link)), QStringLiteral("/usr/lib/systemd/user/sync.service"));
    // Put-back removes the mask as well as restoring the link, so the unit starts again.
    EXPECT_FALSE(FileOps::exists(m_tree.path(mask)));
    EXPECT_TRUE(startsAtLogin(QStringLiteral("sync.service")));
}

// What would still start the item keeps everything where it was, and the
// message says what: the user's own unit file where the mask would go, or
// (found only by reading again after the move) a link every user's folder
// gained meanwhile.
TEST_F(SecurityTest, anItemThatWouldStillStartStaysAndSaysWhy)
{
    const QString link = QStringLiteral("home/.config/systemd/user/default.target.wants/sync.service");
    const QString unit = QStringLiteral("home/.config/systemd/user/sync.service");
    const QString everyone = QStringLiteral("root/etc/systemd/user/default.target.wants/sync.service");
    const QByteArray unitText = "[Service]\nExecStart=/usr/bin/true\n";
    struct Case {
        const char* name;
        bool everyoneBefore;
        const char* english;
        const char* spanish;
    };
    const QList<Case> cases{
        {"the user's unit file is where the mask would go", true,
         "sync.service is also switched on by /etc/systemd/user/default.target.wants/sync.service, and "
         "~/.config/systemd/user/sync.service is in the way of switching it off just for you. Nothing was moved.",
         "sync.service también se activa desde /etc/systemd/user/default.target.wants/sync.service, y "
         "~/.config/systemd/user/sync.service impide desactivarlo solo para ti. No se movió nada."},
        {"switched on for every user during the move", false,
         "sync.service would still start on its own: something outside your folders switches it on too, so it "
         "stays where it was.",
         "sync.service se seguiría abriendo solo: algo fuera de tus carpetas también lo activa, así que se queda "
         "donde estaba."},
    };
    for (const Case& c : cases) {
        for (const char* language : {"en", "es"}) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            // Each iteration rebuilds the starting state. The all-users link goes, the unit file
            // is rewritten, and the user's link is made again only if it is missing.
            QFile::remove(m_tree.path(everyone));
            m_tree.file(unit, unitText);
            if (!FileOps::exists(m_tree.path(link)))
                m_tree.symlink(link, QStringLiteral("../sync.service"));
            // Case one has the all-users link from the start. The user's own unit file then sits
            // where a mask would go, so nothing can be moved.
            if (c.everyoneBefore)
                m_tree.symlink(everyone, QStringLiteral("/usr/lib/systemd/user/sync.service"));
            const auto model = scannedModel();
            const std::optional<LaunchItem> item = listed(*model, m_tree.path(link));
            ASSERT_TRUE(item.has_value());
            setLanguage(language);
            // A package switches the unit on for everyone as the link moves.
            const FileOps::ScopedHooks hooks({.step = [&](const QString& path) {
                if (!c.everyoneBefore && path == m_tree.path(link) && !FileOps::exists(m_tree.path(everyone)))
                    m_tree.symlink(everyone, QStringLiteral("/usr/lib/systemd/user/sync.service"));
            }});
            ASSERT_TRUE(await(model->disableLaunchItem(*item)));
            EXPECT_EQ(model->message(), QString::fromUtf8(QLatin1String(language) == QLatin1String("es")
                                                              ? c.spanish
                                                              : c.english));
            EXPECT_FALSE(model->toast().has_value());
            EXPECT_TRUE(listed(*model, item->plist).has_value());
            // The link is back or untouched and still resolves to the user's unit file, whose
            // content is unchanged.
            EXPECT_EQ(QFile::symLinkTarget(m_tree.path(link)), m_tree.path(unit));
            EXPECT_EQ(contentOf(m_tree.path(unit)), unitText);
            EXPECT_TRUE(model->batches().isEmpty());
            EXPECT_TRUE(quarantine().batches().isEmpty());
        }
    }
}

TEST_F(SecurityTest, aStoreThatFailsLeavesTheRowAndSaysWhy)
{
    struct Case {
        const char* name;
        FileOps::Hooks hooks;
        const char* english;
        const char* spanish;
    };
    const QList<Case> cases{
        {"the quarantine can't be made", {.makeDirectory = [](const QString&) { return EACCES; }},
         "Couldn't prepare the quarantine: Permission denied", "No pude preparar la cuarentena: Permission denied"},
        {"the entry can't be moved", {.rename = [](const QString&, const QString&) { return EBUSY; }},
         "Couldn't move Notes.", "No pude mover Notes."},
    };
    const auto model = scannedModel();
    const LaunchItem own = *listed(*model, m_tree.path(kEntry));
    for (const Case& c : cases) {
        for (const char* language : {"en", "es"}) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            setLanguage(language);
            // Clears the message before each run, so the check sees only this run's message.
            model->setMessage(std::nullopt);
            const FileOps::ScopedHooks broken(c.hooks);
            ASSERT_TRUE(await(model->disableLaunchItem(own)));
            EXPECT_EQ(model->message(), QString::fromUtf8(QLatin1String(language) == QLatin1String("es")
                                                              ? c.spanish
                                                              : c.english));
            // After either failure the row stays listed and the file stays on disk.
            EXPECT_TRUE(listed(*model, own.plist).has_value());
            EXPECT_TRUE(QFileInfo::exists(own.plist));
            EXPECT_FALSE(model->toast().has_value());
            EXPECT_TRUE(model->batches().isEmpty());
        }
    }
}

} // namespace
