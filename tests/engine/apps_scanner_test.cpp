#include "engine/apps/apps_scanner.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "engine/base/system_tool.h"
#include "platform/defaults.h"
#include "platform/home_layout.h"
#include "platform/last_used.h"
#include "platform/machine_root.h"
#include "platform/trash.h"
#include "support/fake_apps.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <unistd.h>

namespace {

const QString kId = QStringLiteral("com.example.app");

// A plist dictionary of string values, as XML.
QByteArray info(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : pairs)
        xml += QByteArray("<key>") + key + "</key><string>" + value + "</string>";
    return xml + "</dict></plist>\n";
}

InstalledApp app(const QString& path, const QString& id, const QString& name)
{
    InstalledApp a;
    a.url = path;
    a.bundleID = id;
    a.name = name;
    a.isApple = id.startsWith(QLatin1String("com.apple."));
    return a;
}

QStringList urls(const QList<AppsScanner::Leftover>& leftovers)
{
    QStringList out;
    for (const auto& l : leftovers)
        out << l.url;
    return out;
}

void useLanguage(const char* raw)
{
    Defaults::standard().set(Prefs::Key::language, QString::fromLatin1(raw));
}

} // namespace

TEST(AppsScanner, readTakesTheInformationListWithItsFallbacks)
{
    struct Case {
        const char* what;
        QByteArray plist; // empty: no Info.plist at all
        std::optional<std::array<const char*, 3>> expected; // name, id, version
    };
    const QByteArray binary = QByteArray::fromBase64(
        "YnBsaXN0MDDTAQIDBAUGXxASQ0ZCdW5kbGVJZGVudGlmaWVyXENGQnVuZGxlTmFtZV8QGkNGQnVuZGxlU2hvcnRWZXJzaW9uU3Ry"
        "aW5nXxASb3JnLmV4YW1wbGUuQmluYXJ5V0JpbmFyaW9TMi4wCA8kMU5jawAAAAAAAAEBAAAAAAAAAAcAAAAAAAAAAAAAAAAAAABv");
    const QByteArray wrongTypes =
        "<plist><dict><key>CFBundleIdentifier</key><string>org.example.Typed</string>"
        "<key>CFBundleDisplayName</key><integer>7</integer><key>CFBundleName</key><array/>"
        "<key>CFBundleShortVersionString</key><real>1.5</real></dict></plist>";
    const std::vector<Case> cases{
        {"display name first",
         info({{"CFBundleIdentifier", "org.example.Full"}, {"CFBundleDisplayName", "Shown"},
               {"CFBundleName", "Plain"}, {"CFBundleShortVersionString", "3.1"}}),
         std::array{"Shown", "org.example.Full", "3.1"}},
        {"bundle name next", info({{"CFBundleIdentifier", "org.example.Named"}, {"CFBundleName", "Plain"}}),
         std::array{"Plain", "org.example.Named", ""}},
        {"empty names fall back to the file name",
         info({{"CFBundleIdentifier", "org.example.Empty"}, {"CFBundleDisplayName", ""}}),
         std::array{"Some App", "org.example.Empty", ""}},
        {"binary list", binary, std::array{"Binario", "org.example.Binary", "2.0"}},
        {"wrong types are ignored", wrongTypes, std::array{"Some App", "org.example.Typed", ""}},
        {"identifier of the wrong type",
         "<plist><dict><key>CFBundleIdentifier</key><integer>1</integer></dict></plist>", std::nullopt},
        {"no identifier", info({{"CFBundleName", "Plain"}}), std::nullopt},
        {"malformed", "<plist><dict><key>CFBundleIdentifier</key>", std::nullopt},
        {"not a dictionary", "<plist><array><string>org.example.A</string></array></plist>", std::nullopt},
        {"nested too deep",
         "<plist><dict><key>CFBundleIdentifier</key><string>org.example.Deep</string><key>x</key>"
             + QByteArray("<array>").repeated(100'000) + "</dict></plist>",
         std::nullopt},
        {"missing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree t;
        t.dir(QStringLiteral("Some App.app/Contents/MacOS"));
        if (!c.plist.isEmpty())
            t.file(QStringLiteral("Some App.app/Contents/Info.plist"), c.plist);
        const auto read = AppsScanner::read(t.path(QStringLiteral("Some App.app")));
        if (!c.expected) {
            EXPECT_EQ(read, std::nullopt);
            continue;
        }
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->name, QString::fromUtf8((*c.expected)[0]));
        EXPECT_EQ(read->bundleID, QString::fromUtf8((*c.expected)[1]));
        EXPECT_EQ(read->version, QString::fromUtf8((*c.expected)[2]));
        EXPECT_EQ(read->url, t.path(QStringLiteral("Some App.app")));
        EXPECT_EQ(read->bytes, DiskUsage::walk(read->url));
        EXPECT_FALSE(read->isApple);
        EXPECT_EQ(read->lastUsed, std::nullopt) << "Linux keeps no last-used date";
    }
}

TEST(AppsScanner, readRefusesHugeListsAndFilesAndTakesFlatBundles)
{
    TempTree t;
    t.sized(QStringLiteral("Huge.app/Contents/Info.plist"), 5 * 1024 * 1024);
    t.file(QStringLiteral("File.app"), info({{"CFBundleIdentifier", "org.example.File"}}));
    t.file(QStringLiteral("Flat.app/Info.plist"), info({{"CFBundleIdentifier", "com.apple.Flat"}}));
    EXPECT_EQ(AppsScanner::read(t.path(QStringLiteral("Huge.app"))), std::nullopt);
    EXPECT_EQ(AppsScanner::read(t.path(QStringLiteral("File.app"))), std::nullopt);
    EXPECT_EQ(AppsScanner::read(t.path(QStringLiteral("Nowhere.app"))), std::nullopt);

    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    LastUsed::ScopedReader dated([&](const QString&) { return std::optional(when); });
    const auto flat = AppsScanner::read(t.path(QStringLiteral("Flat.app")));
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(flat->name, QStringLiteral("Flat"));
    EXPECT_TRUE(flat->isApple);
    EXPECT_EQ(flat->lastUsed, when);
}

TEST(AppsScanner, installedSearchesBothFoldersOneLevelDownLargestFirst)
{
    TempTree system;
    MachineRoot::Scoped root(system.root());
    EXPECT_TRUE(AppsScanner::installed().isEmpty()) << "no application folders: no apps";

    const QString personal = HomeLayout::resolve(QStringLiteral("Applications"));
    TempTree mine(personal);
    system.file(QStringLiteral("Applications/Small.app/Contents/Info.plist"), info({{"CFBundleIdentifier", "a.small"}}))
        .sized(QStringLiteral("Applications/Utilities/Big.app/Contents/MacOS/big"), 300'000)
        .file(QStringLiteral("Applications/Utilities/Big.app/Contents/Info.plist"), info({{"CFBundleIdentifier", "a.big"}}))
        .file(QStringLiteral("Applications/Deep/Down/Hidden.app/Contents/Info.plist"),
              info({{"CFBundleIdentifier", "a.hidden"}}))
        .file(QStringLiteral("Applications/NoId.app/Contents/Info.plist"), info({{"CFBundleName", "NoId"}}));
    mine.sized(QStringLiteral("Mid.app/Contents/MacOS/mid"), 100'000)
        .file(QStringLiteral("Mid.app/Contents/Info.plist"), info({{"CFBundleIdentifier", "a.mid"}}));

    QStringList ids;
    for (const InstalledApp& a : AppsScanner::installed())
        ids << a.bundleID;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("a.big"), QStringLiteral("a.mid"), QStringLiteral("a.small")}));
    QDir(personal).removeRecursively();
}

TEST(AppsScanner, unusedMeansNotAppleAndLastUsedOver90DaysAgo)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    constexpr qint64 day = 86'400;
    struct Case {
        const char* id;
        std::optional<qint64> daysAgo;
        bool unused;
    };
    const std::vector<Case> cases{
        {"org.example.old", 91, true},          {"org.example.recent", 89, false},
        {"org.example.never", std::nullopt, false}, {"com.apple.old", 91, false},
        {"org.example.edge", 90, false},
    };
    QList<InstalledApp> apps;
    QStringList expected;
    for (const Case& c : cases) {
        InstalledApp a = app(QStringLiteral("/Applications/%1.app").arg(QLatin1String(c.id)), QLatin1String(c.id), {});
        if (c.daysAgo)
            a.lastUsed = now.addSecs(-*c.daysAgo * day);
        apps << a;
        if (c.unused)
            expected << a.bundleID;
    }
    QStringList got;
    for (const InstalledApp& a : AppsScanner::unused(apps, now))
        got << a.bundleID;
    EXPECT_EQ(got, expected);
}

TEST(AppsScanner, plainComponentsAndIdentifiers)
{
    const std::vector<std::pair<QString, bool>> components{
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a:b"), false},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), false},
        {QStringLiteral(" a"), false},
        {QStringLiteral("a\n"), false},
        {QStringLiteral("Example App"), true},
        {QStringLiteral("...a"), true},
    };
    for (const auto& [text, plain] : components)
        EXPECT_EQ(AppsScanner::isPlainComponent(text), plain) << qPrintable(text);

    const std::vector<std::pair<const char*, bool>> ids{
        {"com.example.app", true}, {"example", false},   {"com_x.app", false},   {"a.b_c-d", true},
        {"com..app", false},       {"com.example.", false}, {"com.example.app\n", false}, {"../etc", false},
        {"com.ex ample", false},   {"com.exámple", false}, {"-.x_", true},
    };
    for (const auto& [id, valid] : ids)
        EXPECT_EQ(AppsScanner::isBundleIdentifier(QLatin1String(id)), valid) << id;
}

class Leftovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* item : {"Application Support/com.example.app/", "Caches/com.example.app/",
                                 "Preferences/com.example.app.plist", "Saved Application State/com.example.app.savedState/",
                                 "Containers/com.example.app/", "HTTPStorages/com.example.app/",
                                 "HTTPStorages/com.example.app.binarycookies", "WebKit/com.example.app/",
                                 "Cookies/com.example.app.binarycookies", "Application Support/Example/",
                                 "Logs/Example/", "Application Support/Mail/", "Logs/Xy/",
                                 "LaunchAgents/com.example.app.plist", "LaunchAgents/com.example.app.agent.plist",
                                 "LaunchAgents/com.example.application.plist", "LaunchAgents/com.example.app.agent.txt",
                                 "Caches/example/", "Caches/com.apple.Mail/"}) {
            const QString path = QStringLiteral("Library/") + QLatin1String(item);
            if (path.endsWith(QLatin1Char('/')))
                m_home.dir(path.chopped(1));
            else
                m_home.file(path, "x");
        }
    }

    QString lib(const char* relative) const { return m_home.path(QStringLiteral("Library/") + QLatin1String(relative)); }

    TempTree m_home;
};

TEST_F(Leftovers, findsTheFixedPlacesAndLaunchAgentsInOrder)
{
    const InstalledApp example = app(QStringLiteral("/Applications/Example.app"), kId, QStringLiteral("Example"));
    const QList<AppsScanner::Leftover> expected{
        {lib("Application Support/com.example.app"), true},
        {lib("Caches/com.example.app"), false},
        {lib("Preferences/com.example.app.plist"), false},
        {lib("Saved Application State/com.example.app.savedState"), false},
        {lib("Containers/com.example.app"), true},
        {lib("HTTPStorages/com.example.app"), false},
        {lib("HTTPStorages/com.example.app.binarycookies"), false},
        {lib("WebKit/com.example.app"), false},
        {lib("Cookies/com.example.app.binarycookies"), false},
        {lib("Application Support/Example"), true},
        {lib("Logs/Example"), false},
        {lib("LaunchAgents/com.example.app.agent.plist"), false},
        {lib("LaunchAgents/com.example.app.plist"), false},
    };
    // The same app listed twice at one path is still one app.
    const InstalledApp again = app(QStringLiteral("/Applications/./Example.app"), kId, QStringLiteral("Example"));
    EXPECT_EQ(AppsScanner::leftovers(example, {example, again}, m_home.root()), expected);
}

TEST_F(Leftovers, guardsTheIdentifierAndTheName)
{
    const QString other = QStringLiteral("/Applications/Other.app");
    const QStringList byId{lib("Application Support/com.example.app"), lib("Caches/com.example.app"),
                           lib("Preferences/com.example.app.plist"),
                           lib("Saved Application State/com.example.app.savedState"), lib("Containers/com.example.app"),
                           lib("HTTPStorages/com.example.app"), lib("HTTPStorages/com.example.app.binarycookies"),
                           lib("WebKit/com.example.app"), lib("Cookies/com.example.app.binarycookies")};
    const QStringList agents{lib("LaunchAgents/com.example.app.agent.plist"), lib("LaunchAgents/com.example.app.plist")};
    struct Case {
        const char* what;
        QString id;
        QString name;
        QList<InstalledApp> others;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"an Apple app", QStringLiteral("com.apple.Mail"), QStringLiteral("Mail"), {}, {}},
        {"an identifier without a dot", QStringLiteral("example"), QStringLiteral("Example"), {}, {}},
        {"the same identifier at two paths", kId, QStringLiteral("Example"),
         {app(other, QStringLiteral("COM.example.APP"), QStringLiteral("Copy"))}, {}},
        {"a reserved name", kId, QStringLiteral("Mail"), {}, byId + agents},
        {"a two-letter name", kId, QStringLiteral("Xy"), {}, byId + agents},
        {"a name another app has", kId, QStringLiteral("Example"),
         {app(other, QStringLiteral("org.other.app"), QStringLiteral("EXAMPLE"))}, byId + agents},
        {"a name that is a path", kId, QStringLiteral("../Example"), {}, byId + agents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InstalledApp self = app(QStringLiteral("/Applications/Self.app"), c.id, c.name);
        EXPECT_EQ(urls(AppsScanner::leftovers(self, QList<InstalledApp>{self} + c.others, m_home.root())), c.expected);
    }
}

TEST_F(Leftovers, missingFoldersAndDanglingItemsGiveNothing)
{
    TempTree empty;
    const InstalledApp example = app(QStringLiteral("/Applications/Example.app"), kId, QStringLiteral("Example"));
    EXPECT_TRUE(AppsScanner::leftovers(example, {example}, empty.root()).isEmpty());
    empty.symlink(QStringLiteral("Library/Caches/com.example.app"), QStringLiteral("/no/such/target"));
    EXPECT_TRUE(AppsScanner::leftovers(example, {example}, empty.root()).isEmpty());
}

TEST(AppsScanner, systemComponentsAreOnlyTheAppsOwn)
{
    TempTree system;
    system.file(QStringLiteral("Library/LaunchDaemons/com.example.app.helper.plist"))
        .file(QStringLiteral("Library/LaunchDaemons/com.example.application.plist"))
        .file(QStringLiteral("Library/LaunchAgents/com.example.app.plist"))
        .file(QStringLiteral("Library/PrivilegedHelperTools/com.example.app"))
        .file(QStringLiteral("Library/LaunchAgents/com.apple.Mail.plist"));
    MachineRoot::Scoped root(system.root());
    EXPECT_EQ(AppsScanner::systemComponents(app(QStringLiteral("/A.app"), kId, QStringLiteral("Example"))),
              (QStringList{system.path(QStringLiteral("Library/LaunchDaemons/com.example.app.helper.plist")),
                           system.path(QStringLiteral("Library/LaunchAgents/com.example.app.plist")),
                           system.path(QStringLiteral("Library/PrivilegedHelperTools/com.example.app"))}));
    EXPECT_TRUE(AppsScanner::systemComponents(app(QStringLiteral("/M.app"), QStringLiteral("com.apple.Mail"), {})).isEmpty());
    EXPECT_TRUE(AppsScanner::systemComponents(app(QStringLiteral("/E.app"), QStringLiteral("example"), {})).isEmpty());
}

TEST(AppsScanner, isRunningMatchesTheExactIdentifier)
{
    FakeRunningApps running{{kId}};
    EXPECT_TRUE(AppsScanner::isRunning(app({}, kId, {})));
    EXPECT_FALSE(AppsScanner::isRunning(app({}, QStringLiteral("com.example.App"), {})));
    EXPECT_FALSE(AppsScanner::isRunning(app({}, QStringLiteral("com.example"), {})));
}

class Uninstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tree.sized(QStringLiteral("Applications/Example.app/Contents/MacOS/example"), 40'000)
            .sized(QStringLiteral("Library/Caches/com.example.app/cache.db"), 20'000)
            .file(QStringLiteral("Library/LaunchAgents/com.example.app.plist"), "<plist/>")
            .file(QStringLiteral("Documents/notes.txt"), "mine")
            .symlink(QStringLiteral("Library/Application Support/com.example.app"), m_tree.path(QStringLiteral("Documents")));
        m_app = app(m_tree.path(QStringLiteral("Applications/Example.app")), kId, QStringLiteral("Example"));
    }

    QString path(const char* relative) const { return m_tree.path(QLatin1String(relative)); }

    // Records every tool run.
    SystemTool::ScopedRunner m_tools{[this](const QString& tool, const QStringList& args, double timeout) {
        m_runs << tool + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(" %1").arg(timeout);
        return std::optional<QString>();
    }};
    QStringList m_runs;
    TempTree m_tree;
    InstalledApp m_app;
};

TEST_F(Uninstall, sendsTheAppAndLeftoversToTheTrashAndCountsTheirBytes)
{
    const qint64 appBytes = DiskUsage::walk(m_app.url);
    const qint64 cacheBytes = DiskUsage::walk(path("Library/Caches/com.example.app"));
    const qint64 agentBytes = DiskUsage::size(path("Library/LaunchAgents/com.example.app.plist"));
    const QStringList leftovers{path("Library/Caches/com.example.app"), path("Library/LaunchAgents/com.example.app.plist"),
                                path("Library/Application Support/com.example.app")};

    const AppsScanner::Uninstalled done = AppsScanner::uninstall(m_app, leftovers);

    EXPECT_EQ(done.error, std::nullopt);
    EXPECT_EQ(done.bytes, appBytes + cacheBytes + agentBytes) << "a link counts nothing";
    for (const QString& p : leftovers + QStringList{m_app.url})
        EXPECT_FALSE(QFileInfo::exists(p) || QFileInfo(p).isSymLink()) << qPrintable(p);
    EXPECT_EQ(m_runs, (QStringList{QStringLiteral("/bin/launchctl bootout gui/%1 %2 5")
                                       .arg(::getuid())
                                       .arg(path("Library/LaunchAgents/com.example.app.plist"))}));

    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    QStringList links;
    for (const QFileInfo& f : QDir(trash).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (f.isSymLink())
            links << f.symLinkTarget();
    EXPECT_EQ(links, QStringList{path("Documents")}) << "the link itself went to the Trash";
    EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/Example.app")).isDir());
    EXPECT_TRUE(QFileInfo::exists(path("Documents/notes.txt"))) << "what the link pointed at stays";
    QDir(QFileInfo(trash).path()).removeRecursively();
}

TEST_F(Uninstall, aRefusedAppLeavesEverythingElseAlone)
{
    QStringList asked;
    Trash::ScopedMover refuse([&](const QString& p) {
        asked << p;
        return Trash::Result{.moved = false, .reason = QStringLiteral("Permission denied")};
    });
    useLanguage("en");
    const auto done = AppsScanner::uninstall(m_app, {path("Library/LaunchAgents/com.example.app.plist")});
    EXPECT_EQ(done.bytes, 0);
    EXPECT_EQ(done.error, QStringLiteral("“Example.app” could not be moved to the Trash: Permission denied"));
    EXPECT_EQ(asked, QStringList{m_app.url});
    EXPECT_TRUE(m_runs.isEmpty()) << "no agent is stopped for an app that stays";
    EXPECT_TRUE(QFileInfo::exists(path("Library/LaunchAgents/com.example.app.plist")));
}

TEST_F(Uninstall, aRefusedLeftoverDoesNotStopTheOthers)
{
    const QString cache = path("Library/Caches/com.example.app");
    const QString agent = path("Library/LaunchAgents/com.example.app.plist");
    const QString support = path("Library/Application Support/com.example.app");
    QStringList asked;
    Trash::ScopedMover someRefused([&](const QString& p) {
        asked << p;
        if (p == cache || p == support)
            return Trash::Result{.moved = false, .reason = p == cache ? QStringLiteral("first") : QStringLiteral("second")};
        return Trash::Result{.moved = true, .reason = {}};
    });
    useLanguage("es");
    const auto done = AppsScanner::uninstall(m_app, {cache, agent, cache, support});
    useLanguage("en");
    EXPECT_EQ(asked, (QStringList{m_app.url, cache, agent, support})) << "each item once, the app first";
    EXPECT_EQ(done.error, QStringLiteral("No se pudo mover «com.example.app» a la Papelera: first"));
    EXPECT_EQ(done.bytes, DiskUsage::walk(m_app.url) + DiskUsage::size(agent));
}

TEST_F(Uninstall, aLeftoverInsideTheAppOrAnotherLeftoverGoesWithItAndCountsOnce)
{
    const QString cache = path("Library/Caches/com.example.app");
    QStringList asked;
    Trash::ScopedMover record([&](const QString& p) {
        asked << p;
        return Trash::Result{.moved = true, .reason = {}};
    });
    // A link goes in as the link, so what lies below it is asked on its own.
    const QString linked = path("Library/Application Support/com.example.app");
    const auto done = AppsScanner::uninstall(m_app, {cache + QStringLiteral("/cache.db"), cache,
                                                     m_app.url + QStringLiteral("/Contents"), cache + QStringLiteral("/"),
                                                     linked + QStringLiteral("/notes.txt"), linked});
    EXPECT_EQ(asked, (QStringList{m_app.url, cache, linked + QStringLiteral("/notes.txt"), linked}));
    EXPECT_EQ(done.error, std::nullopt);
    EXPECT_EQ(done.bytes, DiskUsage::walk(m_app.url) + DiskUsage::walk(cache) + DiskUsage::size(linked + QStringLiteral("/notes.txt")));
}
