/*
 * Checks how autostart desktop entries are read. Exec lines are split into arguments, and only the
 * [Desktop Entry] group is kept, with escapes decoded. User and system folders are merged into
 * Entry records whose dictionary carries a label, arguments, RunAtLoad and a Disabled flag.
 */
#include "platform/autostart_entries.h"

#include "platform/machine_root.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

namespace {

TEST(AutostartEntries, execIsSplitByTheDesktopEntryQuotingRules)
{
    struct Case {
        QString exec;
        QStringList args;
    };
    const QList<Case> cases{
        {"/usr/bin/app --flag", {"/usr/bin/app", "--flag"}},
        {"app   two\targs", {"app", "two", "args"}},
        {R"("/opt/My App/run" "a b")", {"/opt/My App/run", "a b"}},
        {R"(sh -c "echo \"hi\" \$HOME \\ \`x\`")", {"sh", "-c", R"(echo "hi" $HOME \ `x`)"}},
        {"app %U", {"app"}},
        {"app %f --name=%c %i %k", {"app", "--name="}},
        {"app 100%% sure", {"app", "100%", "sure"}},
        {R"(app "")", {"app", ""}},
        {R"(app "unterminated)", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutostartEntries::splitExec(c.exec), c.args) << c.exec.toStdString();
}

TEST(AutostartEntries, readsOnlyTheDesktopEntryGroupWithEscapesDecoded)
{
    TempTree t;
    // The first Name wins over the later one and the action group is skipped. Exec holds two
    // backslashes in the file, decoded to one.
    t.file("a.desktop", "# comment\n[Desktop Entry]\nName = Tab\\tbed\\sname\nName[es]=Nombre\nExec=a\\\\b\n"
                        "Name=second is ignored\n[Desktop Action new]\nExec=other\n");
    t.file("none.desktop", "[Something Else]\nExec=x\n");
    const auto keys = AutostartEntries::readDesktopEntry(t.path("a.desktop"));
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->value("Name"), QStringLiteral("Tab\tbed name"));
    EXPECT_EQ(keys->value("Name[es]"), QStringLiteral("Nombre"));
    EXPECT_EQ(keys->value("Exec"), QStringLiteral("a\\b"));
    EXPECT_EQ(AutostartEntries::readDesktopEntry(t.path("none.desktop")), std::nullopt);
    EXPECT_EQ(AutostartEntries::readDesktopEntry(t.path("missing.desktop")), std::nullopt);
}

TEST(AutostartEntries, userEntriesHideSystemOnesHiddenOnesAreLeftOutAndDisabledOnesAreMarked)
{
    TempTree system;
    TempTree user(QDir::homePath() + "/.config/autostart");
    const MachineRoot::Scoped root(system.root());
    // System paths are read below the temporary root, so /usr/bin/sh must exist and be executable
    // there for the PATH lookup.
    system.file("etc/xdg/autostart/shared.desktop", "[Desktop Entry]\nExec=/usr/bin/system-copy\n")
        .file("etc/xdg/autostart/tray.desktop", "[Desktop Entry]\nExec=/usr/bin/tray %U\n")
        .file("etc/xdg/autostart/notes.txt", "[Desktop Entry]\nExec=/usr/bin/not-an-entry\n")
        .file("etc/xdg/autostart/kde.desktop", "[Desktop Entry]\nExec=/usr/bin/kde-thing\nOnlyShowIn=KDE;\n")
        .file("etc/xdg/autostart/not-gnome.desktop", "[Desktop Entry]\nExec=/usr/bin/x\nNotShowIn=GNOME;\n")
        .file("usr/bin/sh", "#!/bin/dash\n")
        .chmod("usr/bin/sh", 0755);
    qputenv("PATH", "/usr/local/bin:/usr/bin");
    // Only entries meant for GNOME survive: kde.desktop, limited to KDE, and not-gnome.desktop,
    // barred from GNOME, are dropped, as is notes.txt for its suffix.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    user.file("shared.desktop", "[Desktop Entry]\nHidden=true\n")
        .file("gnome-off.desktop", "[Desktop Entry]\nExec=sh -c 'x'\nX-GNOME-Autostart-enabled=false\n")
        .file("plain.desktop", "[Desktop Entry]\nExec=\"/opt/Plain App/plain\" --quiet\n");

    const QList<AutostartEntries::Entry> entries = AutostartEntries::read();
    QStringList labels;
    for (const auto& e : entries)
        labels << e.dictionary.value("Label").toString();
    EXPECT_EQ(labels, (QStringList{"gnome-off.desktop", "plain.desktop", "tray.desktop"}))
        << "the user's hidden entry hides itself and the system one; other desktops' entries are left out";
    ASSERT_EQ(entries.size(), 3);

    const auto& gnomeOff = entries[0];
    EXPECT_FALSE(gnomeOff.allUsers);
    // X-GNOME-Autostart-enabled=false marks the entry Disabled rather than leaving it out.
    EXPECT_TRUE(gnomeOff.dictionary.value("Disabled").toBool());
    const QStringList gnomeArgs = gnomeOff.dictionary.value("ProgramArguments").toStringList();
    ASSERT_FALSE(gnomeArgs.isEmpty());
    // "sh" is resolved against PATH below the machine root, yet reported as the path seen from
    // inside that root.
    EXPECT_EQ(gnomeArgs.first(), QStringLiteral("/usr/bin/sh")) << "a bare name is looked up in the machine's PATH";

    const auto& plain = entries[1];
    EXPECT_EQ(plain.path, user.path("plain.desktop"));
    EXPECT_EQ(plain.dictionary.value("ProgramArguments").toStringList(), (QStringList{"/opt/Plain App/plain", "--quiet"}));
    EXPECT_EQ(plain.dictionary.value("RunAtLoad"), QVariant(true));
    EXPECT_FALSE(plain.dictionary.value("Disabled").toBool());

    const auto& tray = entries[2];
    // The system folder's entries are for all users; the user folder's are not.
    EXPECT_TRUE(tray.allUsers);
    EXPECT_EQ(tray.path, system.path("etc/xdg/autostart/tray.desktop"));
    // The %U field code is dropped.
    EXPECT_EQ(tray.dictionary.value("ProgramArguments").toStringList(), (QStringList{"/usr/bin/tray"}));
}

} // namespace
