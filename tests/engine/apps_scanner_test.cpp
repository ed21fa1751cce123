/*
 * Unit tests for AppsScanner's separate steps: reading a bundle's Info.plist, the unused filter,
 * checks on path components and identifiers, finding leftovers in a home folder, finding system
 * units and entries tied to an app, the running check, and uninstall, which sends items to the
 * Trash. Small helpers build plists and InstalledApp values by hand, so each test sets only the
 * fields the step reads. Tool runs, the Trash mover, the running apps and the last-used reader are
 * replaced through scoped overrides, and the Uninstall fixture keeps a string for each tool call
 * it receives.
 */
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
#include "support/scoped_home.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>


namespace {

const QString kId = QStringLiteral("com.example.app");

// A plist dictionary of string values, as XML.
QByteArray info(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    // Keys and values are spliced in without escaping, so callers pass text free of markup
    // characters.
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
    // isApple follows the com.apple. prefix, as read() reports it for a bundle with such an
    // identifier, so hand-built apps look like scanned ones.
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

// Uninstall's error messages follow this preference in the standard Defaults.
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
    // A binary-format list; its case below gives the fields it is expected to yield.
    const QByteArray binary = QByteArray::fromBase64(
        "YnBsaXN0MDDTAQIDBAUGXxASQ0ZCdW5kbGVJZGVudGlmaWVyXENGQnVuZGxlTmFtZV8QGkNGQnVuZGxlU2hvcnRWZXJzaW9uU3Ry"
        "aW5nXxASb3JnLmV4YW1wbGUuQmluYXJ5V0JpbmFyaW9TMi4wCA8kMU5jawAAAAAAAAEBAAAAAAAAAAcAAAAAAAAAAAAAAAAAAABv");
    // Every name and version key holds a non-string type and only the identifier is a string, so
    // the app is still read, named after its folder and without a version.
    const QByteArray wrongTypes =
        "<plist><dict><key>CFBundleIdentifier</key><string>org.example.Typed</string>"
        "<key>CFBundleDisplayName</key><integer>7</integer><key>CFBundleName</key><array/>"
        "<key>CFBundleShortVersionString</key><real>1.5</real></dict></plist>";
    // Names come from CFBundleDisplayName, then CFBundleName, then the folder name without .app;
    // the version is empty when absent. A missing, non-string or unparsable identifier, a root
    // that is no dictionary, or 100,000 nested arrays all give nullopt.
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
        // An empty plist writes no file, leaving only Contents/MacOS.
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
        // The size is the walk of the whole bundle folder.
        EXPECT_EQ(read->bytes, DiskUsage::walk(read->url));
        EXPECT_FALSE(read->isApple);
        EXPECT_EQ(read->lastUsed, std::nullopt) << "Linux keeps no last-used date";
    }
}

TEST(AppsScanner, readRefusesHugeListsAndFilesAndTakesFlatBundles)
{
    TempTree t;
    // 5 MiB of filler, a list this size gives nullopt.
    t.sized(QStringLiteral("Huge.app/Contents/Info.plist"), 5 * 1024 * 1024);
    // A plain file named like a bundle gives nullopt even though its content is a valid list.
    t.file(QStringLiteral("File.app"), info({{"CFBundleIdentifier", "org.example.File"}}));
    // A flat bundle keeps Info.plist at its top; with a com.apple. identifier it is flagged
    // isApple and, having no names, takes its folder's name.
    t.file(QStringLiteral("Flat.app/Info.plist"), info({{"CFBundleIdentifier", "com.apple.Flat"}}));
    EXPECT_EQ(AppsScanner::read(t.path(QStringLiteral("Huge.app"))), std::nullopt);
    EXPECT_EQ(AppsScanner::read(t.path(QStringLiteral("File.app"))), std::nullopt);
    EXPECT_EQ(AppsScanner::read(t.path(QStringLiteral("Nowhere.app"))), std::nullopt);

    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // While this reader is in scope every lookup returns the fixed time, so lastUsed comes from
    // it.
    LastUsed::ScopedReader dated([&](const QString&) { return std::optional(when); });
    const auto flat = AppsScanner::read(t.path(QStringLiteral("Flat.app")));
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(flat->name, QStringLiteral("Flat"));
    EXPECT_TRUE(flat->isApple);
    EXPECT_EQ(flat->lastUsed, when);
}

TEST(AppsScanner, unusedMeansNotAppleAndLastUsedOver90DaysAgo)
{
    // Each app is dated a whole number of days before now: exactly 90 is not over the limit and 91
    // is; no date and com.apple. ids never count.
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
    // Refused: empty, the dot entries, a slash, a colon, a NUL, leading white space and a trailing
    // newline; a space inside and leading dots before other text are accepted.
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

    // Identifiers need at least two non-empty dot-separated parts of ASCII letters, digits,
    // hyphens and underscores; com_x.app is refused while a.b_c-d and -.x_ pass, so an underscore
    // is refused in the first part but not in later ones.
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
    // The places the leftovers tests look at, plus decoys: Mail and Xy for reserved and short
    // names, the applications folder, an autostart entry of a longer id, one with the wrong
    // suffix, and a cache of a com.apple. id. A trailing slash makes a folder, anything else a
    // one-byte file.
    void SetUp() override
    {
        for (const char* item : {".local/share/com.example.app/", ".cache/com.example.app/", ".config/com.example.app/",
                                 ".var/app/com.example.app/", ".local/share/Example/", ".cache/example/",
                                 ".config/example/", ".local/share/Mail/", ".config/Xy/", ".local/share/applications/",
                                 ".config/autostart/com.example.app.desktop",
                                 ".config/autostart/com.example.app.agent.desktop",
                                 ".config/autostart/com.example.application.desktop",
                                 ".config/autostart/com.example.app.agent.txt", ".cache/com.apple.Mail/"}) {
            const QString path = QLatin1String(item);
            if (path.endsWith(QLatin1Char('/')))
                m_home.dir(path.chopped(1));
            else
                m_home.file(path, "x");
        }
    }

    QString at(const char* relative) const { return m_home.path(QLatin1String(relative)); }

    TempTree m_home;
};

TEST_F(Leftovers, findsTheFixedPlacesAndAutostartEntriesInOrder)
{
    InstalledApp example = app(QStringLiteral("/x/org.example.desktop"), kId, QStringLiteral("Example"));
    // A user Flatpak, so its folder in ~/.var/app is also a candidate.
    example.origin = InstalledApp::Origin::userFlatpak;
    // Order is the share, cache and config folders by id, the Flatpak folder, the same three by
    // name, then autostart entries sorted by path; the name is used as given under share and in
    // lower case under cache and config, and the second field is true only for the share and
    // .var/app folders.
    const QList<AppsScanner::Leftover> expected{
        {at(".local/share/com.example.app"), true},
        {at(".cache/com.example.app"), false},
        {at(".config/com.example.app"), false},
        {at(".var/app/com.example.app"), true},
        {at(".local/share/Example"), true},
        {at(".cache/example"), false},
        {at(".config/example"), false},
        {at(".config/autostart/com.example.app.agent.desktop"), false},
        {at(".config/autostart/com.example.app.desktop"), false},
    };
    // The same app listed twice at one path is still one app.
    const InstalledApp again = [&] {
        InstalledApp a = example;
        a.url = QStringLiteral("/x/./org.example.desktop");
        return a;
    }();
    // The second entry differs only by a ./ in its path and must not count as another app with the
    // same id, which would clear the id-based places.
    EXPECT_EQ(AppsScanner::leftovers(example, {example, again}, m_home.root()), expected);
    example.origin = InstalledApp::Origin::local;
    // A local app with the same id loses only the ~/.var/app place.
    EXPECT_FALSE(AppsScanner::leftovers(example, {example}, m_home.root()).contains(expected[3]))
        << "only a Flatpak keeps its data in ~/.var/app";
}

TEST_F(Leftovers, guardsTheIdentifierAndTheName)
{
    const QString other = QStringLiteral("/x/other.desktop");
    const QStringList byId{at(".local/share/com.example.app"), at(".cache/com.example.app"),
                           at(".config/com.example.app")};
    const QStringList byName{at(".local/share/Example"), at(".cache/example"), at(".config/example")};
    const QStringList agents{at(".config/autostart/com.example.app.agent.desktop"),
                             at(".config/autostart/com.example.app.desktop")};
    struct Case {
        const char* what;
        QString id;
        QString name;
        QList<InstalledApp> others;
        QStringList expected;
    };
    // A com.apple. id gets nothing; an id without a dot or one the desktop uses keeps only the
    // name-based places; the same id at another path, compared without case, gets nothing at all;
    // a reserved, desktop-owned, two-letter, shared or path-like name, again compared without
    // case, keeps only the id-based places and autostart entries.
    const std::vector<Case> cases{
        {"an app of the system", QStringLiteral("com.apple.Mail"), QStringLiteral("Mail"), {}, {}},
        {"an identifier without a dot names nothing", QStringLiteral("example"), QStringLiteral("Example"), {},
         byName},
        {"an identifier the desktop uses itself", QStringLiteral("gtk-3.0"), QStringLiteral("Example"), {}, byName},
        {"the same identifier at two paths", kId, QStringLiteral("Example"),
         {app(other, QStringLiteral("COM.example.APP"), QStringLiteral("Copy"))}, {}},
        {"a reserved name", kId, QStringLiteral("Mail"), {}, byId + agents},
        {"a name the desktop uses itself", kId, QStringLiteral("Applications"), {}, byId + agents},
        {"a two-letter name", kId, QStringLiteral("Xy"), {}, byId + agents},
        {"a name another app has", kId, QStringLiteral("Example"),
         {app(other, QStringLiteral("org.other.app"), QStringLiteral("EXAMPLE"))}, byId + agents},
        {"a name that is a path", kId, QStringLiteral("../Example"), {}, byId + agents},
        {"both", kId, QStringLiteral("Example"), {}, byId + byName + agents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InstalledApp self = app(QStringLiteral("/x/self.desktop"), c.id, c.name);
        // The app itself is always in the list of all apps, so matching itself must not count as a
        // clash.
        EXPECT_EQ(urls(AppsScanner::leftovers(self, QList<InstalledApp>{self} + c.others, m_home.root())), c.expected);
    }
}

TEST_F(Leftovers, missingFoldersAndDanglingItemsGiveNothing)
{
    // A home with none of the places gives nothing, and so does a link at a candidate place that
    // points nowhere.
    TempTree empty;
    const InstalledApp example = app(QStringLiteral("/x/example.desktop"), kId, QStringLiteral("Example"));
    EXPECT_TRUE(AppsScanner::leftovers(example, {example}, empty.root()).isEmpty());
    empty.symlink(QStringLiteral(".cache/com.example.app"), QStringLiteral("/no/such/target"));
    EXPECT_TRUE(AppsScanner::leftovers(example, {example}, empty.root()).isEmpty());
}

TEST(AppsScanner, systemComponentsAreThoseNamedAfterTheAppOrStartingItsFilesThatNoPackageOwns)
{
    TempTree home;
    TempTree system;
    const ScopedHome scopedHome(home.root());
    MachineRoot::Scoped root(system.root());
    useLanguage("en");
    // An AppImage with its launcher entry, and a tool of the user's own in a
    // folder of its own.
    home.sized(QStringLiteral("Applications/Tuner-2.1.0-x86_64.AppImage"), 5'000)
        .sized(QStringLiteral("apps/Tool/bin/tool"), 3'000)
        .sized(QStringLiteral("apps/Tool/agent"), 1'000);
    // An AppImage's program is the image file itself.
    InstalledApp tuner = app(home.path(QStringLiteral("Applications/Tuner-2.1.0-x86_64.AppImage")),
                             QStringLiteral("org.example.Tuner"), QStringLiteral("Tuner"));
    tuner.origin = InstalledApp::Origin::appImage;
    tuner.program = tuner.url;
    InstalledApp tool = app(home.path(QStringLiteral(".local/share/applications/tool.desktop")), QStringLiteral("tool"),
                            QStringLiteral("Tool"));
    tool.origin = InstalledApp::Origin::local;
    // The tool's program is in bin under apps/Tool, and files elsewhere under apps/Tool also count
    // as the tool's.
    tool.program = home.path(QStringLiteral("apps/Tool/bin/tool"));

    const QByteArray agent = home.path(QStringLiteral("apps/Tool/agent")).toUtf8();
    // For Tuner, a unit named after its lower-cased name and a policy named after its id match
    // exactly, while tuner-cloud and TunerPro only share a prefix and are left out; the autostart
    // entry counts because its Exec, after env and an assignment, runs the AppImage.
    system.file(QStringLiteral("usr/share/polkit-1/actions/org.example.Tuner.policy"), "<policyconfig/>")
        .file(QStringLiteral("etc/systemd/system/tuner.service"), "[Service]\nExecStart=/usr/bin/true\n")
        .file(QStringLiteral("etc/systemd/system/tuner-cloud.service"), "[Service]\nExecStart=/usr/bin/true\n")
        .file(QStringLiteral("etc/dbus-1/system.d/org.example.TunerPro.conf"), "<busconfig/>")
        .file(QStringLiteral("etc/xdg/autostart/tray.desktop"),
              "[Desktop Entry]\nExec=env LANG=C " + tuner.url.toUtf8() + " --tray\n")
        // Named after the app, but its package's: the package manager removes it.
        .file(QStringLiteral("etc/systemd/system/org.example.Tuner.helper.service"), "[Service]\n")
        .file(QStringLiteral("var/lib/dpkg/info/tuner-helper.list"),
              "/etc/systemd/system/org.example.Tuner.helper.service\n")
        .file(QStringLiteral("var/lib/dpkg/status"), "Package: tuner-helper\nStatus: install ok installed\n\n")
        // The tool's agent, started by a unit and by the system bus.
        .file(QStringLiteral("etc/systemd/system/backup-agent.service"),
              "[Unit]\nDescription=x\n[Service]\nExecStart=-" + agent + " --serve\n")
        .file(QStringLiteral("usr/share/dbus-1/system-services/org.example.Agent.service"),
              "[D-BUS Service]\nName=org.example.Agent\nExec=" + agent + "\n")
        .file(QStringLiteral("etc/systemd/user/tool@.service"), "[Service]\nExecStart=/usr/bin/true\n")
        .file(QStringLiteral("etc/systemd/user/other.service"), "[Service]\nExecStart=/usr/bin/tool\n")
        // A link is judged by where it points, never read through.
        .symlink(QStringLiteral("etc/systemd/user/linked.service"), home.path(QStringLiteral("apps/Tool/tool.service")))
        .symlink(QStringLiteral("etc/xdg/autostart/elsewhere.desktop"), home.path(QStringLiteral("elsewhere.desktop")));
    // The autostart link points at this file but is never read through, so its Exec naming the
    // agent does not count.
    home.file(QStringLiteral("elsewhere.desktop"), "[Desktop Entry]\nExec=" + agent + "\n");

    // Results come in path order.
    EXPECT_EQ(AppsScanner::systemComponents(tuner),
              (QStringList{system.path(QStringLiteral("etc/systemd/system/tuner.service")),
                           system.path(QStringLiteral("etc/xdg/autostart/tray.desktop")),
                           system.path(QStringLiteral("usr/share/polkit-1/actions/org.example.Tuner.policy"))}));
    // backup-agent's ExecStart starts with a minus and still runs the agent; tool@.service is a
    // template named after the id; linked.service counts because it points into apps/Tool;
    // other.service runs a different file and is left out.
    EXPECT_EQ(AppsScanner::systemComponents(tool),
              (QStringList{system.path(QStringLiteral("etc/systemd/system/backup-agent.service")),
                           system.path(QStringLiteral("etc/systemd/user/linked.service")),
                           system.path(QStringLiteral("etc/systemd/user/tool@.service")),
                           system.path(QStringLiteral("usr/share/dbus-1/system-services/org.example.Agent.service"))}));

    // The base system's apps and a package's apps get none; nor does an id
    // that names a folder of the desktop's own.
    InstalledApp base = tuner;
    base.isApple = true;
    InstalledApp packaged = tuner;
    packaged.origin = InstalledApp::Origin::package;
    packaged.package = QStringLiteral("tuner");
    InstalledApp desktop = app(home.path(QStringLiteral(".local/share/applications/systemd.desktop")),
                               QStringLiteral("systemd"), QStringLiteral("Units"));
    desktop.origin = InstalledApp::Origin::local;
    // A unit starting with the id exists, so the empty result shows the id is refused, not merely
    // unmatched.
    system.file(QStringLiteral("etc/systemd/system/systemd.special.service"));
    for (const InstalledApp& none : {base, packaged, desktop})
        EXPECT_TRUE(AppsScanner::systemComponents(none).isEmpty()) << none.bundleID.toStdString();
}

TEST(AppsScanner, isRunningMatchesTheExactIdentifier)
{
    // Matching is exact and case-sensitive: a different case or a prefix does not count.
    FakeRunningApps running{{kId}};
    EXPECT_TRUE(AppsScanner::isRunning(app({}, kId, {})));
    EXPECT_FALSE(AppsScanner::isRunning(app({}, QStringLiteral("com.example.App"), {})));
    EXPECT_FALSE(AppsScanner::isRunning(app({}, QStringLiteral("com.example"), {})));
}

class Uninstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bundle, a cache and an autostart entry of its id, and a share folder that is a link
        // into Documents, so uninstall must move the link without touching what it points at.
        m_tree.sized(QStringLiteral("Applications/Example.app/Contents/MacOS/example"), 40'000)
            .sized(QStringLiteral(".cache/com.example.app/cache.db"), 20'000)
            .file(QStringLiteral(".config/autostart/com.example.app.desktop"), "<plist/>")
            .file(QStringLiteral("Documents/notes.txt"), "mine")
            .symlink(QStringLiteral(".local/share/com.example.app"), m_tree.path(QStringLiteral("Documents")));
        m_app = app(m_tree.path(QStringLiteral("Applications/Example.app")), kId, QStringLiteral("Example"));
    }

    QString path(const char* relative) const { return m_tree.path(QLatin1String(relative)); }

    // Records every tool run.
    SystemTool::ScopedRunner m_tools{[this](const QString& tool, const QStringList& args, double timeout) {
        // Each call is kept as the tool, its arguments and its timeout in one string.
        m_runs << tool + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(" %1").arg(timeout);
        return std::optional<QString>();
    }};
    QStringList m_runs;
    TempTree m_tree;
    InstalledApp m_app;
};

TEST_F(Uninstall, sendsTheAppAndLeftoversToTheTrashAndCountsTheirBytes)
{
    // Sizes are measured before the uninstall, since the items are gone afterwards.
    const qint64 appBytes = DiskUsage::walk(m_app.url);
    const qint64 cacheBytes = DiskUsage::walk(path(".cache/com.example.app"));
    const qint64 agentBytes = DiskUsage::size(path(".config/autostart/com.example.app.desktop"));
    const QStringList leftovers{path(".cache/com.example.app"), path(".config/autostart/com.example.app.desktop"),
                                path(".local/share/com.example.app")};

    const AppsScanner::Uninstalled done = AppsScanner::uninstall(m_app, leftovers);

    EXPECT_EQ(done.error, std::nullopt);
    EXPECT_EQ(done.bytes, appBytes + cacheBytes + agentBytes) << "a link counts nothing";
    // exists() follows links, so isSymLink is checked as well to catch a link still in place whose
    // target is gone.
    for (const QString& p : leftovers + QStringList{m_app.url})
        EXPECT_FALSE(QFileInfo::exists(p) || QFileInfo(p).isSymLink()) << qPrintable(p);
    EXPECT_TRUE(m_runs.isEmpty()) << "an autostart entry is only a file: nothing to stop";

    // The files folder of the Trash under the generic data location, where the items land by name.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    QStringList links;
    for (const QFileInfo& f : QDir(trash).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (f.isSymLink())
            links << f.symLinkTarget();
    EXPECT_EQ(links, QStringList{path("Documents")}) << "the link itself went to the Trash";
    EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/Example.app")).isDir());
    EXPECT_TRUE(QFileInfo::exists(path("Documents/notes.txt"))) << "what the link pointed at stays";
    // Removes the whole Trash folder so later runs start without these items.
    QDir(QFileInfo(trash).path()).removeRecursively();
}

TEST_F(Uninstall, aRefusedAppLeavesEverythingElseAlone)
{
    QStringList asked;
    // Every move is refused and recorded.
    Trash::ScopedMover refuse([&](const QString& p) {
        asked << p;
        return Trash::Result{.moved = false, .reason = QStringLiteral("Permission denied")};
    });
    useLanguage("en");
    const auto done = AppsScanner::uninstall(m_app, {path(".config/autostart/com.example.app.desktop")});
    EXPECT_EQ(done.bytes, 0);
    EXPECT_EQ(done.error, QStringLiteral("“Example.app” could not be moved to the Trash: Permission denied"));
    // Once the app itself is refused, no leftover is offered to the Trash and no bytes are
    // counted.
    EXPECT_EQ(asked, QStringList{m_app.url});
    EXPECT_TRUE(m_runs.isEmpty()) << "no agent is stopped for an app that stays";
    EXPECT_TRUE(QFileInfo::exists(path(".config/autostart/com.example.app.desktop")));
}

TEST_F(Uninstall, aRefusedLeftoverDoesNotStopTheOthers)
{
    const QString cache = path(".cache/com.example.app");
    const QString agent = path(".config/autostart/com.example.app.desktop");
    const QString support = path(".local/share/com.example.app");
    QStringList asked;
    Trash::ScopedMover someRefused([&](const QString& p) {
        asked << p;
        // The cache and the support folder are refused with distinct reasons, so the error shows
        // which refusal is reported.
        if (p == cache || p == support)
            return Trash::Result{.moved = false, .reason = p == cache ? QStringLiteral("first") : QStringLiteral("second")};
        return Trash::Result{.moved = true, .reason = {}};
    });
    useLanguage("es");
    // The cache is passed twice; Spanish is set only for the call and English is back before any
    // check.
    const auto done = AppsScanner::uninstall(m_app, {cache, agent, cache, support});
    useLanguage("en");
    EXPECT_EQ(asked, (QStringList{m_app.url, cache, agent, support})) << "each item once, the app first";
    // The first refusal is reported, naming the item by its last path component.
    EXPECT_EQ(done.error, QStringLiteral("No se pudo mover «com.example.app» a la Papelera: first"));
    // Only moved items count: the app and the entry file, not the refused cache or support folder.
    EXPECT_EQ(done.bytes, DiskUsage::walk(m_app.url) + DiskUsage::size(agent));
}

TEST_F(Uninstall, aLeftoverInsideTheAppOrAnotherLeftoverGoesWithItAndCountsOnce)
{
    const QString cache = path(".cache/com.example.app");
    QStringList asked;
    Trash::ScopedMover record([&](const QString& p) {
        asked << p;
        return Trash::Result{.moved = true, .reason = {}};
    });
    // A link goes in as the link, so what lies below it is asked on its own.
    const QString linked = path(".local/share/com.example.app");
    // Paths inside the app or the cache are dropped and a trailing slash is the same path, so the
    // cache is asked once; the kept items stay in the given order after the app, and because the
    // link is moved as itself, notes.txt below it is asked on its own.
    const auto done = AppsScanner::uninstall(m_app, {cache + QStringLiteral("/cache.db"), cache,
                                                     m_app.url + QStringLiteral("/Contents"), cache + QStringLiteral("/"),
                                                     linked + QStringLiteral("/notes.txt"), linked});
    EXPECT_EQ(asked, (QStringList{m_app.url, cache, linked + QStringLiteral("/notes.txt"), linked}));
    EXPECT_EQ(done.error, std::nullopt);
    // notes.txt counts by its own size; the link adds nothing.
    EXPECT_EQ(done.bytes, DiskUsage::walk(m_app.url) + DiskUsage::walk(cache) + DiskUsage::size(linked + QStringLiteral("/notes.txt")));
}
