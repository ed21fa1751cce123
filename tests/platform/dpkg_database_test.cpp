/*
 * Tests the parsing helpers of DpkgDatabase on text held in memory: a relation field becomes
 * package names, a status file becomes packages keyed by name, and a file list keeps only absolute
 * paths. No installed package database is read, so every result follows from the literals in these
 * tests alone.
 */
#include "platform/dpkg_database.h"

#include <gtest/gtest.h>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Names come out in order: alternatives after a bar count, and versions in parentheses, qualifiers
// after a colon, bracketed architectures and angle-bracketed profiles are dropped; repeats are
// kept once, and a field holding any invalid name yields an empty list.
TEST(DpkgRelations, relationNamesTakeEveryAlternativeWithoutVersionsOrQualifiers)
{
    const struct {
        const char* field;
        QStringList names;
    } cases[] = {
        {"libc6 (>= 2.34), libgtk-3-0 (>= 3.24)", {s("libc6"), s("libgtk-3-0")}},
        {"python3:any, default-dbus-session-bus | dbus-session-bus", {s("python3"), s("default-dbus-session-bus"),
                                                                     s("dbus-session-bus")}},
        {"foo [amd64], bar <!nocheck>, foo", {s("foo"), s("bar")}},
        {"libstdc++6(>=12)", {s("libstdc++6")}},
        {"", {}},
        {" , | ,Bad_Name, x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DpkgDatabase::relationNames(c.field), c.names) << c.field;
}

// The status text mixes good stanzas with ones that must be skipped: a package not installed, a
// name with an uppercase letter and an underscore, and a stanza with no Package field; a
// Description continuation line containing Depends: must not count as a field.
TEST(DpkgRelations, statusKeepsInstalledPackagesAndSkipsWhatIsMalformed)
{
    const QByteArray status =
        "Package: bash\nEssential: yes\nStatus: install ok installed\nPriority: required\nSection: shells\n"
        "Installed-Size: 7000\nArchitecture: amd64\nVersion: 5.2\nPre-Depends: libc6 (>= 2.36), libtinfo6\n"
        "Description: the shell\n a line that looks like Depends: nothing\n\n"
        "Package: gnome-core\nStatus: install ok installed\nSection: gnome/metapackages\nDepends: nautilus,\n"
        " gnome-shell\nArchitecture: amd64\nVersion: 1:44\n\n"
        "Package: removed\nStatus: deinstall ok config-files\nPriority: required\n\n"
        "no colon here\nPackage: Broken_Name\nStatus: install ok installed\n\n"
        "Package: nameless-size\nStatus: install ok installed\nInstalled-Size: lots\n\n"
        "Status: install ok installed\nVersion: 1\n\n"
        "Package: task-desktop\nStatus: install ok installed\nSection: tasks\nDepends: xorg | wayland\n";
    // byName keys each package both by its name and by name:architecture, which is why bash and
    // gnome-core appear twice while the stanzas without Architecture appear once.
    const auto packages = DpkgDatabase::byName(DpkgDatabase::parseStatus(status));

    QStringList names;
    for (auto it = packages.cbegin(); it != packages.cend(); ++it)
        names << it.key();
    names.sort();
    EXPECT_EQ(names, (QStringList{s("bash"), s("bash:amd64"), s("gnome-core"), s("gnome-core:amd64"),
                                  s("nameless-size"), s("task-desktop")}));
    const DpkgDatabase::Package& bash = packages.value(s("bash"));
    EXPECT_TRUE(bash.essential);
    EXPECT_EQ(bash.priority, s("required"));
    // Installed-Size is in KiB: 7000 becomes 7,168,000 bytes, and a value that isn't a number
    // gives 0.
    EXPECT_EQ(bash.installedBytes, 7000 * 1024);
    EXPECT_EQ(bash.depends, (QStringList{s("libc6"), s("libtinfo6")}));
    EXPECT_EQ(packages.value(s("gnome-core")).depends, (QStringList{s("nautilus"), s("gnome-shell")}))
        << "a continued Depends line belongs to it";
    EXPECT_EQ(packages.value(s("nameless-size")).installedBytes, 0);

    // The expected set holds bash, marked essential and required, plus the dependencies of
    // gnome-core and task-desktop, whose sections name a metapackage and a task; those two
    // packages and bash's own dependencies are left out.
    EXPECT_EQ(DpkgDatabase::baseSystem(packages),
              (QSet<QString>{s("bash"), s("nautilus"), s("gnome-shell"), s("xorg"), s("wayland")}));
    // Pre-Depends count when finding dependents, so bash depends on libtinfo6.
    EXPECT_EQ(DpkgDatabase::dependents(packages, s("libtinfo6")), QStringList{s("bash")});
    EXPECT_TRUE(DpkgDatabase::dependents(packages, s("bash")).isEmpty());
}

TEST(DpkgRelations, listsKeepAbsolutePathsOnly)
{
    // The root entry, the blank line and the relative path are dropped; a space inside a path is
    // kept.
    EXPECT_EQ(DpkgDatabase::parseList("/.\n/usr\n/usr/bin/gimp\n\nrelative/path\n/usr/share/a b.desktop"),
              (QList<QByteArray>{"/usr", "/usr/bin/gimp", "/usr/share/a b.desktop"}));
}

} // namespace
