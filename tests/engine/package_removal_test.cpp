/*
 * Removes a package-installed app through a fake PackageKit on a private D-Bus and checks both
 * outcomes. A granted removal moves the chosen leftovers to the Trash. A refused or cancelled
 * prompt, other packages that depend on it, no PackageKit on the bus, or an app marked isApple
 * each leave every leftover in place with an error message. SetUp writes a dpkg status file into a
 * fake system root and GIMP's config and cache into a fake home. uninstall() runs the removal on a
 * worker thread while the test thread serves the fake. Each test skips when the private bus has no
 * address.
 */
#include "engine/apps/app_removal.h"
#include "engine/apps/apps_scanner.h"

#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "platform/machine_root.h"
#include "platform/package_kit.h"
#include "platform/private_bus.h"
#include "support/fake_package_kit.h"
#include "support/scoped_home.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtTest/QTest>

#include <atomic>
#include <memory>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// A machine where GIMP came from a Debian package, with what it left in the
// home folder.
class PackageRemoval : public ::testing::Test {
protected:
    void SetUp() override
    {
        // English is set because the tests compare the exact English error texts.
        Defaults::standard().set(Prefs::Key::language, s("en"));
        // gimp's version 2.10 goes into the package id PackageKit receives. inkscape depends only
        // on libc6, so gimp has no dependents here.
        m_system.file(s("var/lib/dpkg/status"), "Package: gimp\nStatus: install ok installed\nVersion: 2.10\n\n"
                                                "Package: inkscape\nStatus: install ok installed\nDepends: libc6\n\n");
        m_home.sized(s(".config/GIMP/2.10/gimprc"), 3'000).sized(s(".cache/gimp/thumbs"), 9'000);
        // The desktop entry's path is only named in the fake system root, and no file is written
        // there.
        m_app.url = m_system.path(s("usr/share/applications/gimp.desktop"));
        m_app.entry = m_app.url;
        m_app.name = s("GIMP");
        m_app.bundleID = s("gimp");
        m_app.bytes = 70'000;
        m_app.origin = InstalledApp::Origin::package;
        m_app.package = s("gimp");
    }

    // Uninstalls on a thread of its own, as the model does, while this thread
    // serves the fake.
    AppsScanner::Uninstalled uninstall(const std::function<bool()>& cancelled = {})
    {
        AppsScanner::Uninstalled result;
        std::atomic_bool done = false;
        // result and done are captured by reference. They stay alive because wait() returns before
        // the function does.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            result = AppsScanner::uninstall(m_app, leftovers(), cancelled);
            done = true;
        }));
        worker->start();
        EXPECT_TRUE(Waits::until([&] { return done.load(); }, 20'000));
        // wait() comes only after done is seen, because joining at once would stop this thread
        // from serving the fake the worker is calling.
        worker->wait();
        return result;
    }

    QStringList leftovers() const { return {m_home.path(s(".config/GIMP")), m_home.path(s(".cache/gimp"))}; }

    void expectUnchanged()
    {
        for (const QString& leftover : leftovers())
            EXPECT_TRUE(QFileInfo::exists(leftover)) << qPrintable(leftover);
    }

    PrivateBus m_privateBus;
    // Declared after m_privateBus, whose address it takes. In the same way, m_scopedHome and
    // m_root follow the trees they point at.
    PackageKit::ScopedBus m_bus{m_privateBus.address()};
    TempTree m_home;
    TempTree m_system;
    ScopedHome m_scopedHome{m_home.root()};
    MachineRoot::Scoped m_root{m_system.root()};
    InstalledApp m_app;
};

TEST_F(PackageRemoval, theSystemRemovesThePackageAloneThenTheChosenLeftoversGoToTheTrash)
{
    if (m_privateBus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    FakePackageKit packageKit(m_privateBus.address(), Answer::remove);

    const auto done = uninstall();

    EXPECT_EQ(done.error, std::nullopt);
    EXPECT_TRUE(done.appTrashed);
    // Exactly one package id is removed: gimp at version 2.10, as given in the status file.
    EXPECT_EQ(packageKit.removed, QStringList{s("gimp;2.10;amd64;debian")});
    EXPECT_EQ(packageKit.flags, (QList<bool>{false, false})) << "no dependency and nothing unneeded goes with it";
    for (const QString& leftover : leftovers())
        EXPECT_FALSE(QFileInfo::exists(leftover)) << qPrintable(leftover);
    // The Trash keeps the leftover's folder name and inner layout, GIMP/2.10/gimprc.
    EXPECT_TRUE(QFileInfo::exists(m_home.path(s(".local/share/Trash/files/GIMP/2.10/gimprc"))));
}

TEST_F(PackageRemoval, aRefusedOrCancelledPasswordPromptChangesNothingAndSaysSo)
{
    if (m_privateBus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    const struct {
        Answer answer;
        bool cancelByUser;
        const char* error;
    } cases[] = {
        {Answer::refuse, false,
         "The system did not allow removing GIMP: the administrator's password was not given. Nothing was changed."},
        {Answer::waitForCancel, true, "Removing GIMP was cancelled. Nothing was changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        FakePackageKit packageKit(m_privateBus.address(), c.answer);
        // The user cancels once the prompt is up (the fake holds the call).
        const auto cancelled = [&packageKit, &c] { return c.cancelByUser && packageKit.asked.load(); };

        const auto done = uninstall(cancelled);

        EXPECT_FALSE(done.appTrashed);
        EXPECT_EQ(done.bytes, 0);
        EXPECT_EQ(done.error, s(c.error));
        EXPECT_TRUE(packageKit.removed.isEmpty());
        EXPECT_EQ(packageKit.cancelled, c.cancelByUser);
        expectUnchanged();
    }
}

TEST_F(PackageRemoval, aPackageOthersNeedStaysAndTheyAreNamed)
{
    if (m_privateBus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    // gimp-plugin-registry needs gimp through a versioned Depends and gimp-help-en through an
    // alternative. gone-tool has only its config files left, so it is not listed. The expected
    // names come sorted by name, not in the status file's order.
    m_system.file(s("var/lib/dpkg/status"),
                  "Package: gimp\nStatus: install ok installed\nVersion: 2.10\n\n"
                  "Package: gimp-plugin-registry\nStatus: install ok installed\nDepends: gimp (>= 2.10), libc6\n\n"
                  "Package: gimp-help-en\nStatus: install ok installed\nPre-Depends: dpkg\nDepends: gimp | gimp-beta\n\n"
                  "Package: gone-tool\nStatus: deinstall ok config-files\nDepends: gimp\n\n");
    FakePackageKit packageKit(m_privateBus.address(), Answer::remove);

    EXPECT_EQ(AppRemoval::plan(m_app).dependents, (QStringList{s("gimp-help-en"), s("gimp-plugin-registry")}));
    const auto done = uninstall();

    EXPECT_FALSE(done.appTrashed);
    EXPECT_EQ(done.error, s("Other installed software needs GIMP: gimp-help-en, gimp-plugin-registry. Removing it "
                            "would remove that too, so nothing was changed."));
    EXPECT_EQ(packageKit.transactions, 0) << "PackageKit is never asked";
    expectUnchanged();
}

TEST_F(PackageRemoval, withoutPackageKitTheCommandIsNamedAndNothingIsRemoved)
{
    if (m_privateBus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    // No FakePackageKit is started here, so the plan is marked impossible and names the apt
    // command for the package instead.
    const AppRemoval::Plan plan = AppRemoval::plan(m_app);
    EXPECT_FALSE(plan.possible);
    EXPECT_EQ(plan.command, s("sudo apt remove gimp"));

    const auto done = uninstall();

    EXPECT_FALSE(done.appTrashed);
    EXPECT_EQ(done.error, s("PackageKit isn't available here, so GIMP can't be removed from this app. In a terminal: "
                            "sudo apt remove gimp. Nothing was changed."));
    expectUnchanged();
}

TEST_F(PackageRemoval, theBaseSystemsAppIsNeverHandedToPackageKit)
{
    if (m_privateBus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    FakePackageKit packageKit(m_privateBus.address(), Answer::remove);
    // Marks the app as part of the base system. The fake is running, but it must never receive a
    // transaction.
    m_app.isApple = true;

    const auto done = uninstall();

    EXPECT_FALSE(done.appTrashed);
    EXPECT_FALSE(AppRemoval::plan(m_app).possible);
    EXPECT_EQ(packageKit.transactions, 0);
    expectUnchanged();
}

} // namespace

