/*
 * Checks that idsBelow turns a cgroup tree into the set of running app ids. It also checks that a
 * FakeRunningApps answers RunningApps::ids in place of the live reading until it is destroyed,
 * counting each read.
 */
#include "platform/running_apps.h"

#include "support/fake_apps.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace {

TEST(RunningApps, readsTheUnitsWithProcessesBelowTheUserManager)
{
    TempTree cg;
    cg.file(QStringLiteral("app.slice/app-gnome-org.gnome.Terminal-1.scope/cgroup.events"), "populated 1\nfrozen 0\n")
        .file(QStringLiteral("app.slice/app-flatpak-org.example.Gone-2.scope/cgroup.events"), "populated 0\nfrozen 0\n")
        .file(QStringLiteral("app.slice/app-org.gnome.Nautilus.slice/app-gnome-org.gnome.Nautilus-3.scope/cgroup.procs"),
              "3\n")
        .dir(QStringLiteral("app.slice/app-org.kde.kate@x1.service"))
        .dir(QStringLiteral("session.slice/org.gnome.Shell@wayland.service"))
        .dir(QStringLiteral("init.scope"))
        .symlink(QStringLiteral("app.slice/app-gnome-org.linked.App-9.scope"), cg.path(QStringLiteral("init.scope")));
    // The populated Terminal scope counts, as do the Nautilus scope nested in its own slice and
    // the kate service with its @x1 dropped. The Gone scope with populated 0 does not count, nor
    // does anything outside app.slice or the scope that is a link.
    EXPECT_EQ(RunningApps::idsBelow(cg.root()),
              (QSet<QString>{QStringLiteral("org.gnome.Terminal"), QStringLiteral("org.gnome.Nautilus"),
                             QStringLiteral("org.kde.kate")}));
    EXPECT_TRUE(RunningApps::idsBelow(cg.path(QStringLiteral("missing"))).isEmpty());
}

TEST(RunningApps, aFakeAnswersWhileItLives)
{
    {
        FakeRunningApps fake{{QStringLiteral("com.example.App")}};
        EXPECT_EQ(RunningApps::ids(), QSet<QString>{QStringLiteral("com.example.App")});
        fake.set({});
        EXPECT_TRUE(RunningApps::ids().isEmpty());
        // Both ids() calls above went to the fake.
        EXPECT_EQ(fake.reads(), 2);
    }
    // The real reading never contains an unsafe id.
    for (const QString& id : RunningApps::ids())
        EXPECT_FALSE(id.isEmpty() || id.contains(QLatin1Char('/')));
}

} // namespace
