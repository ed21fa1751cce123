/*
 * Checks how an app id resolves to a display name from desktop entries in an ordered list of
 * folders, and that a FakeAppLookup answers AppLookup::displayName. Also checks that
 * SmallFile::read returns a file's bytes only for regular files, or links to them, no larger than
 * a limit.
 */
#include "platform/app_lookup.h"
#include "platform/small_file.h"

#include "support/fake_apps.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(AppLookup, namesComeFromTheFirstFolderHoldingTheEntryInTheChosenLanguage)
{
    TempTree user;
    TempTree system;
    system.file(QStringLiteral("apps/org.example.Editor.desktop"),
                "[Desktop Entry]\nType=Application\nName=Editor\nName[es]=Editor de textos\n"
                "Name[es_MX]=Editor MX\nExec=editor\n[Desktop Action New]\nName=New Window\n")
        .file(QStringLiteral("apps/org.example.Escaped.desktop"), "# comment\n[Desktop Entry]\nName = Two\\sWords \n")
        .file(QStringLiteral("apps/org.example.Removed.desktop"), "[Desktop Entry]\nName=Removed\n")
        .file(QStringLiteral("apps/org.example.Nameless.desktop"), "[Desktop Entry]\nType=Application\n")
        .file(QStringLiteral("apps/org.example.Agent.desktop"),
              "[Desktop Entry]\nType=Application\nName=Agent\nNoDisplay=true\n")
        .file(QStringLiteral("apps/org.example.Site.desktop"), "[Desktop Entry]\nType=Link\nName=Site\n")
        .file(QStringLiteral("apps/.org.example.Dot.desktop"), "[Desktop Entry]\nName=Dot\n")
        // Next to the folder searched, reachable only through a path in the id.
        .file(QStringLiteral("evil.desktop"), "[Desktop Entry]\nName=Outside\n");
    // The user's own entry hides the system's: the app was removed for them.
    user.file(QStringLiteral("org.example.Removed.desktop"), "[Desktop Entry]\nName=Removed\nHidden=true\n");
    // The user folder comes first, so its Hidden entry for Removed is found before the system one
    // and hides it.
    const QStringList folders{user.root(), system.path(QStringLiteral("apps"))};

    struct Case {
        const char* id;
        bool spanish;
        std::optional<QString> name;
    };
    // Editor in Spanish yields Name[es], not Name[es_MX]. Spaces around "=" are trimmed and \s
    // becomes a space. NoDisplay and Type=Link still give a name. A missing Name, a leading dot, a
    // path in the id and an empty id give none.
    const QList<Case> cases{
        {"org.example.Editor", false, QStringLiteral("Editor")},
        {"org.example.Editor", true, QStringLiteral("Editor de textos")},
        {"org.example.Escaped", true, QStringLiteral("Two Words")},
        {"org.example.Removed", false, std::nullopt},
        {"org.example.Nameless", false, std::nullopt},
        {"org.example.Missing", false, std::nullopt},
        {"org.example.Agent", false, QStringLiteral("Agent")},
        {"org.example.Site", false, QStringLiteral("Site")},
        {".org.example.Dot", false, std::nullopt},
        {"../evil", false, std::nullopt},
        {"apps/org.example.Editor", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLookup::displayNameIn(folders, QString::fromLatin1(c.id), c.spanish), c.name) << c.id;
}

TEST(AppLookup, aFakeAnswersWhileItLives)
{
    // Asked with true, the fake still answers with the first name, since the second is empty.
    FakeAppLookup fake{{{QStringLiteral("com.example.app"), {QStringLiteral("Example"), QString()}}}};
    EXPECT_EQ(AppLookup::displayName(QStringLiteral("com.example.app"), true), QStringLiteral("Example"));
    EXPECT_FALSE(AppLookup::displayName(QStringLiteral("com.example.other"), false));
}

TEST(SmallFile, readsOnlySmallRegularFiles)
{
    TempTree t;
    t.file(QStringLiteral("small"), "hello").file(QStringLiteral("big"), QByteArray(100, 'x')).dir(QStringLiteral("dir"))
        .symlink(QStringLiteral("link"), t.path(QStringLiteral("small")));
    // Opening a FIFO for reading blocks until a writer appears, so the pipe case checks that read
    // refuses it without hanging.
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.path(QStringLiteral("pipe"))).constData(), 0600), 0);
    struct Case {
        const char* name;
        std::optional<QByteArray> content;
    };
    const QList<Case> cases{
        {"small", QByteArray("hello")},
        {"link", QByteArray("hello")},
        {"big", std::nullopt},
        {"dir", std::nullopt},
        {"pipe", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmallFile::read(t.path(QString::fromLatin1(c.name)), 99), c.content) << c.name;
    EXPECT_EQ(SmallFile::read(t.path(QStringLiteral("big")), 100), QByteArray(100, 'x'));

    // Read whole whatever size the file states: empty, many blocks, or none
    // at all as the kernel's own files state.
    QByteArray blocks;
    // Lines "0\n" to "4999\n" make 23,890 bytes, spanning many blocks.
    for (int i = 0; i < 5000; ++i)
        blocks += QByteArray::number(i) + '\n';
    t.file(QStringLiteral("empty"), QByteArray()).file(QStringLiteral("blocks"), blocks);
    EXPECT_EQ(SmallFile::read(t.path(QStringLiteral("empty")), 10), QByteArray());
    EXPECT_EQ(SmallFile::read(t.path(QStringLiteral("blocks")), blocks.size()), blocks);
    EXPECT_EQ(SmallFile::read(t.path(QStringLiteral("blocks")), blocks.size() - 1), std::nullopt);
    // Files under /proc state a size of zero, yet the whole text must come back; 1 << 20 allows up
    // to 1 MiB.
    const auto status = SmallFile::read(QStringLiteral("/proc/self/status"), 1 << 20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->startsWith("Name:")) << status->left(40).toStdString();
    EXPECT_TRUE(status->contains("\nPid:"));
    // With a limit of 10 the longer text is refused, so the limit is checked against what is read,
    // not the stated size.
    EXPECT_EQ(SmallFile::read(QStringLiteral("/proc/self/status"), 10), std::nullopt);
}

} // namespace
