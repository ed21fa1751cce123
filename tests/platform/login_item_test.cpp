/*
 * Tests the login item that starts the program at sign-in through a desktop entry in the autostart
 * folder under XDG_CONFIG_HOME. ScopedConfigHome gives each case its own config folder.
 * AutostartEntries reads written entries back, so writing and parsing are checked against each
 * other. The cases cover Exec quoting of awkward paths, registering and unregistering that touch
 * only the entry's own file, and entries the user switched off. They also cover failures that must
 * leave the folder unchanged, and a fake whose hooks answer in place of the file while it is
 * installed.
 */
#include "platform/autostart_entries.h"
#include "platform/login_item.h"

#include "support/permissions.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <unistd.h>

namespace {

// Points XDG_CONFIG_HOME at a fresh folder while it lives.
class ScopedConfigHome {
public:
    // Both the old value and whether the variable was set at all are captured before the change,
    // because an unset variable and an empty one are restored differently.
    ScopedConfigHome() : m_old(qgetenv("XDG_CONFIG_HOME")), m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_tree.path(QStringLiteral("config")).toUtf8());
    }
    ~ScopedConfigHome()
    {
        if (m_had)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    TempTree& tree() { return m_tree; }

private:
    // Declared before m_old and m_had, so it is built first and its path is usable in the
    // constructor body. It is destroyed last, after the destructor has restored the variable.
    TempTree m_tree;
    QByteArray m_old;
    bool m_had;
};

// Returns an empty string when the file cannot be opened, so a missing file reads the same as an
// empty one.
QString read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(LoginItem, execOfAnAwkwardPathReadsBackThroughBothEscapeLevels)
{
    // Each path holds characters the Exec key must escape at two levels. These are spaces, quotes,
    // $, backquotes and backslashes, a percent sign and a %U that looks like a field code, doubled
    // spaces, non-ASCII letters, a newline and a tab.
    const QStringList programs{
        QStringLiteral("/opt/My Apps/tovalin"),
        QStringLiteral(R"(/tmp/we"ird $HOME `x` back\slash 100% %U/tovalin)"),
        QStringLiteral("/tmp/dos  espacios/ñandú \\\\ doble/tovalin"),
        QStringLiteral("/tmp/line\nbreak\tand tab/tovalin"),
    };
    for (const QString& program : programs) {
        // A fresh config home for each path keeps one case's file from being read by the next.
        ScopedConfigHome home;
        home.tree().file(QStringLiteral("entry.desktop"), LoginItem::entryText(program));
        const auto keys = AutostartEntries::readDesktopEntry(home.tree().path(QStringLiteral("entry.desktop")));
        ASSERT_TRUE(keys.has_value());
        EXPECT_EQ(keys->value(QStringLiteral("Type")), QStringLiteral("Application"));
        EXPECT_EQ(keys->value(QStringLiteral("Name")), QStringLiteral("Tovalin"));
        EXPECT_EQ(keys->value(QStringLiteral("X-GNOME-Autostart-enabled")), QStringLiteral("true"));
        const QStringList args = AutostartEntries::splitExec(keys->value(QStringLiteral("Exec")));
        // ASSERT stops this case before the indexing below could go out of range. The expected
        // form is env, an assignment marking an autostart launch, and then the unchanged program
        // path.
        ASSERT_EQ(args.size(), 3) << program.toStdString();
        EXPECT_TRUE(QFileInfo(args.at(0)).isAbsolute());
        EXPECT_TRUE(args.at(0).endsWith(QStringLiteral("/env")));
        EXPECT_EQ(args.at(1), QStringLiteral("TOVALIN_AUTOSTART=1"));
        EXPECT_EQ(args.at(2), program);
    }
}

TEST(LoginItem, registersIntoAMissingFolderReadsEnabledAndUnregistersOnlyItsFile)
{
    ScopedConfigHome home;
    home.tree().file(QStringLiteral("config/autostart-sibling"), "keep");
    // At this point the autostart folder does not exist, and both status and unregisterItem must
    // cope with that.
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::NotRegistered);
    EXPECT_EQ(LoginItem::unregisterItem(), std::nullopt); // nothing to remove is fine

    // registerItem returns nullopt on success and an error text otherwise, and it must create the
    // missing autostart folder.
    EXPECT_EQ(LoginItem::registerItem(), std::nullopt);
    EXPECT_EQ(LoginItem::filePath(), home.tree().path(QStringLiteral("config/autostart/tovalin.desktop")));
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::Enabled);
    const auto keys = AutostartEntries::readDesktopEntry(LoginItem::filePath());
    ASSERT_TRUE(keys.has_value());
    const QStringList args = AutostartEntries::splitExec(keys->value(QStringLiteral("Exec")));
    ASSERT_EQ(args.size(), 3);
    // The Exec read back through the parser names the same program that LoginItem reports.
    EXPECT_EQ(args.at(2), LoginItem::program());

    // Another entry in the same folder must survive unregistering, as must the autostart-sibling
    // file whose name shares the folder's prefix.
    home.tree().file(QStringLiteral("config/autostart/other.desktop"), "[Desktop Entry]\nExec=other\n");
    EXPECT_EQ(LoginItem::unregisterItem(), std::nullopt);
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::NotRegistered);
    EXPECT_FALSE(QFileInfo::exists(LoginItem::filePath()));
    EXPECT_TRUE(QFileInfo::exists(home.tree().path(QStringLiteral("config/autostart/other.desktop"))));
    EXPECT_EQ(read(home.tree().path(QStringLiteral("config/autostart-sibling"))), QStringLiteral("keep"));
}

TEST(LoginItem, anEntryTheUserSwitchedOffReadsOff)
{
    // A Hidden entry, a disabled entry and a file that is not a desktop entry all count as
    // NotRegistered rather than merely disabled.
    const QByteArray cases[] = {
        "[Desktop Entry]\nType=Application\nExec=tovalin\nHidden=true\n",
        "[Desktop Entry]\nType=Application\nExec=tovalin\nX-GNOME-Autostart-enabled=false\n",
        "not a desktop entry at all\n",
    };
    for (const QByteArray& text : cases) {
        ScopedConfigHome home;
        home.tree().file(QStringLiteral("config/autostart/tovalin.desktop"), text);
        EXPECT_EQ(LoginItem::status(), LoginItem::Status::NotRegistered) << text.constData();
    }
    ScopedConfigHome home;
    // An entry with neither key reads as Enabled.
    home.tree().file(QStringLiteral("config/autostart/tovalin.desktop"), "[Desktop Entry]\nExec=tovalin\n");
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::Enabled);
}

TEST(LoginItem, aFileWhereTheFolderShouldBeIsAnErrorAndNothingIsWritten)
{
    ScopedConfigHome home;
    // A plain file sits where the autostart folder belongs. Registering must fail with a non-empty
    // message and leave the file's content as it was.
    home.tree().file(QStringLiteral("config/autostart"), "a file, not a folder");
    const auto failed = LoginItem::registerItem();
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->isEmpty());
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::NotRegistered);
    EXPECT_EQ(read(home.tree().path(QStringLiteral("config/autostart"))), QStringLiteral("a file, not a folder"));

    // A folder in the entry's own place cannot be replaced either.
    ScopedConfigHome other;
    // A folder at the entry's own path must also make registering fail.
    other.tree().dir(QStringLiteral("config/autostart/tovalin.desktop"));
    EXPECT_TRUE(LoginItem::registerItem().has_value());
}

TEST(LoginItem, anUnwritableFolderIsAnError)
{
    // Skipped where permission bits do not block writes, since registering would then succeed and
    // the case would not test anything.
    if (!permissionBitsBind())
        GTEST_SKIP() << kPermissionBitsIgnored;
    ScopedConfigHome home;
    // 0500 leaves the owner read and search rights but no write right.
    home.tree().dir(QStringLiteral("config/autostart")).chmod(QStringLiteral("config/autostart"), 0500);
    const auto failed = LoginItem::registerItem();
    // Write rights are restored before any ASSERT can end the test, so the tree can still be
    // cleaned up afterwards.
    home.tree().chmod(QStringLiteral("config/autostart"), 0700);
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->isEmpty());
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::NotRegistered);
}

TEST(LoginItem, theFakeAnswersInsteadOfTheFile)
{
    ScopedConfigHome home;
    auto fake = std::make_shared<LoginItem::Fake>();
    fake->status = [] { return LoginItem::Status::RequiresApproval; };
    fake->registerItem = [] { return std::optional<QString>(QStringLiteral("denied")); };
    LoginItem::ScopedFake scoped(fake);
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::RequiresApproval);
    EXPECT_EQ(LoginItem::registerItem(), std::optional<QString>(QStringLiteral("denied")));
    EXPECT_EQ(LoginItem::unregisterItem(), std::nullopt); // left empty: the file
    // Registering went through the fake, so no entry file was written.
    EXPECT_FALSE(QFileInfo::exists(LoginItem::filePath()));
}

} // namespace
