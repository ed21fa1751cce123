#include "platform/app_scopes.h"
#include "platform/desktop_entries.h"
#include "platform/process_table.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QStandardPaths>

namespace {

TEST(AppScopes, appIdOfUnitNames)
{
    struct Case {
        const char* unit;
        std::optional<QString> id;
    };
    const Case cases[] = {
        {"app-gnome-org.gnome.Calculator-4711.scope", QStringLiteral("org.gnome.Calculator")},
        {"app-flatpak-org.mozilla.firefox-123456.scope", QStringLiteral("org.mozilla.firefox")},
        {"app-gnome-firefox\\x2desr-9.scope", QStringLiteral("firefox-esr")},
        {"app-code-77.scope", QStringLiteral("code")},
        {"app-org.kde.dolphin@a1b2.service", QStringLiteral("org.kde.dolphin")},
        {"app-gnome-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service",
         QStringLiteral("org.gnome.Evolution-alarm-notify")},
        {"app-gnome-xdg-user-dirs-42.scope", QStringLiteral("xdg-user-dirs")},
        {"app-gnome-..\\x2f..\\x2fetc-1.scope", std::nullopt},
        {"app-gnome-.hidden-1.scope", std::nullopt},
        {"app-1.scope", std::nullopt},
        {"app.slice", std::nullopt},
        {"dbus.service", std::nullopt},
        {"session-2.scope", std::nullopt},
        {"app-gnome-x-1.mount", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppScopes::appIdOfUnit(QLatin1String(c.unit)), c.id) << c.unit;
}

TEST(DesktopEntries, parseReadsTheEntryGroupOnly)
{
    struct Case {
        const char* label;
        QByteArray text;
        std::optional<DesktopApp> app;
    };
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nName=Files\nName[es]=Archivos\nName[de]=Dateien\n",
         DesktopApp{{}, QStringLiteral("Files"), QStringLiteral("Archivos"), true}},
        {"escapes and spaces", "# c\n[Desktop Entry]\nName = Tab\\tand\\sspace\\\\\nType=Application\n",
         DesktopApp{{}, QStringLiteral("Tab\tand space\\"), {}, true}},
        {"hidden from the launcher", "[Desktop Entry]\nType=Application\nName=Agent\nNoDisplay=true\n",
         DesktopApp{{}, QStringLiteral("Agent"), {}, false}},
        {"action group does not override", "[Desktop Entry]\nType=Application\nName=Main\n"
                                           "[Desktop Action new]\nName=New window\nNoDisplay=true\n",
         DesktopApp{{}, QStringLiteral("Main"), {}, true}},
        {"a link, not an application", "[Desktop Entry]\nType=Link\nName=Site\n", std::nullopt},
        {"no name", "[Desktop Entry]\nType=Application\n", std::nullopt},
        {"garbage", QByteArray("\xff\x00\x01[[[=\n", 7), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopEntries::parse(c.text), c.app) << c.label;
}

TEST(DesktopEntries, findRefusesIdsThatNamePaths)
{
    TempTree apps(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    apps.file(QStringLiteral("org.example.Found.desktop"), "[Desktop Entry]\nType=Application\nName=Found\n");
    apps.file(QStringLiteral("sub/inner.desktop"), "[Desktop Entry]\nType=Application\nName=Inner\n");
    const auto found = DesktopEntries::find(QStringLiteral("org.example.Found"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, apps.path(QStringLiteral("org.example.Found.desktop")));
    EXPECT_FALSE(DesktopEntries::find(QStringLiteral("sub/inner")));
    EXPECT_FALSE(DesktopEntries::find(QStringLiteral("../applications/org.example.Found")));
    EXPECT_FALSE(DesktopEntries::find(QStringLiteral("org.example.Missing")));
}

TEST(ProcessTable, statAndStatusOfOddProcesses)
{
    TempTree t;
    const SystemRoots roots{t.path(QStringLiteral("proc")), {}};
    t.file(QStringLiteral("proc/10/stat"),
           "10 (a) b (c)) R 1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0 12345 0 0\n")
        .file(QStringLiteral("proc/10/status"), "Name:\ta) b (c\nRssAnon:\t 100 kB\nVmSwap:\t 20 kB\n")
        .file(QStringLiteral("proc/11/stat"), "11 (short) R 1 1\n")
        .file(QStringLiteral("proc/12/status"), "Name:\tkthreadd\nState:\tS\n")
        .dir(QStringLiteral("proc/self"))
        .dir(QStringLiteral("proc/0"))
        .dir(QStringLiteral("proc/12x"));
    EXPECT_EQ(ProcessTable::times(10, roots), (ProcessTimes{10, 12345}));
    EXPECT_EQ(ProcessTable::memory(10, roots), 120 * 1024);
    EXPECT_FALSE(ProcessTable::times(11, roots));
    EXPECT_EQ(ProcessTable::memory(12, roots), 0) << "a kernel thread holds no user memory";
    EXPECT_FALSE(ProcessTable::times(13, roots));
    EXPECT_FALSE(ProcessTable::memory(13, roots));
    EXPECT_EQ(ProcessTable::allPids(roots), (QList<qint32>{10, 11, 12}));
}

} // namespace
