/*
 * Tests the LaunchItems code that turns launch-item dictionaries and autostart .desktop entries
 * into LaunchItem values, and how each item is judged. Cases pin how parse finds the program
 * really run and reads label, start and disabled flags. SuspiciousPath grades a program's resolved
 * location, including through symlinks. verdict and why combine signer, interpreter use and
 * location into a grade and a translated sentence. Other cases cover updater recognition and the
 * ordering sort gives. LaunchScanTest redirects the machine root into a temporary tree, writes
 * autostart entries there and in the home folder, and checks what scan lists and how it names
 * entries in the preferred language.
 */
#include "inspection/security/launch_items.h"

#include "engine/prefs/prefs.h"
#include "inspection/security/suspicious_path.h"
#include "platform/defaults.h"
#include "platform/machine_root.h"
#include "security_fixture.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

using Scope = LaunchItem::Scope;
using SK = Signer::Kind;

// parse expects argument lists as QVariantList, so tests build them from plain strings.
QVariantList texts(const QStringList& list)
{
    QVariantList out;
    for (const QString& s : list)
        out << s;
    return out;
}

// A signer with an identified developer; it grades fine in a plain place, and why names it.
const Signer kDeveloper = Signer::developer("Jane Doe", "AB12CD34EF");

TEST(LaunchItems, parseFindsTheProgramReallyRun)
{
    const QString home = QDir::homePath();
    struct Case {
        const char* name;
        QVariantMap dict;
        std::optional<QString> program;
        bool viaInterpreter;
    };
    // Program wins over argv[0], and when Program is an interpreter, argv[0] is not taken as its
    // script. After -c the first word of the command line counts, options such as -u are skipped,
    // and ~ expands to the home folder. A relative script gives nullopt, while a relative program
    // is taken from "/". Non-text arguments or an empty dictionary give nullopt.
    const QList<Case> cases{
        {"Program with its argv", {{"Program", "/usr/local/bin/tool"}, {"ProgramArguments", texts({"tool", "--daemon"})}},
         "/usr/local/bin/tool", false},
        {"Program is an interpreter, argv[0] not counted twice",
         {{"Program", "/bin/sh"}, {"ProgramArguments", texts({"sh", "/Users/me/run.sh"})}}, "/Users/me/run.sh", true},
        {"Program alone", {{"Program", "/opt/agent"}}, "/opt/agent", false},
        {"-c with a command line", {{"ProgramArguments", texts({"/bin/sh", "-c", "/Users/me/bin/run.sh --quiet"})}},
         "/Users/me/bin/run.sh", true},
        {"script in home", {{"ProgramArguments", texts({"/usr/bin/python3", "-u", "~/agent.py"})}},
         home + "/agent.py", true},
        {"-c as last argument", {{"ProgramArguments", texts({"/bin/bash", "-c"})}}, std::nullopt, true},
        {"-c with no word", {{"ProgramArguments", texts({"/bin/sh", "-c", "   "})}}, std::nullopt, true},
        {"relative script", {{"ProgramArguments", texts({"/usr/bin/env", "node", "server.js"})}}, std::nullopt, true},
        {"tilde program", {{"ProgramArguments", texts({"~/bin/agent"})}}, home + "/bin/agent", false},
        {"relative program starts from /", {{"ProgramArguments", texts({"agent", "-x"})}}, "/agent", false},
        {"arguments that are not all texts", {{"ProgramArguments", QVariantList{"/bin/x", qint64(3)}}}, std::nullopt,
         false},
        {"nothing to run", {}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Every parsed item carries the unsigned signer in these cases, since parse is given only
        // the dictionary.
        const LaunchItem item = LaunchItems::parse(c.dict, "/x/a.plist", Scope::system);
        EXPECT_EQ(item.program, c.program) << c.name;
        EXPECT_EQ(item.viaInterpreter, c.viaInterpreter) << c.name;
        EXPECT_EQ(item.signer, Signer::of(SK::unsignedCode)) << c.name;
        EXPECT_EQ(item.scope, Scope::system);
    }
}

TEST(LaunchItems, parseReadsLabelStartAndDisabled)
{
    struct Case {
        QVariantMap dict;
        QString label;
        bool runsAtLoad;
        bool disabled;
    };
    const QVariantMap conditions{{"SuccessfulExit", false}};
    // A missing or non-text Label falls back to the plist's file name without ".plist". KeepAlive
    // set to true, or to a dictionary of conditions, counts as running at load. Disabled counts
    // only as a boolean true, not as the text "true".
    const QList<Case> cases{
        {{{"Label", "com.example.own"}}, "com.example.own", false, false},
        {{{"Label", qint64(5)}}, "com.example.agent", false, false},
        {{{"RunAtLoad", true}}, "com.example.agent", true, false},
        {{{"RunAtLoad", false}}, "com.example.agent", false, false},
        {{{"KeepAlive", true}}, "com.example.agent", true, false},
        {{{"KeepAlive", false}}, "com.example.agent", false, false},
        {{{"KeepAlive", conditions}}, "com.example.agent", true, false},
        {{{"Disabled", true}}, "com.example.agent", false, true},
        {{{"Disabled", "true"}}, "com.example.agent", false, false},
    };
    for (const Case& c : cases) {
        const LaunchItem item = LaunchItems::parse(c.dict, "/Library/LaunchAgents/com.example.agent.plist", Scope::user);
        EXPECT_EQ(item.label, c.label);
        EXPECT_EQ(item.runsAtLoad, c.runsAtLoad) << c.dict.keys().join(',').toStdString();
        EXPECT_EQ(item.disabled, c.disabled) << c.dict.keys().join(',').toStdString();
    }
}

TEST(SuspiciousPath, gradesTheResolvedPath)
{
    struct Case {
        QString path;
        std::optional<Verdict> level;
    };
    // The listed temporary and shared folders are risky, and "." and ".." are resolved before
    // grading. /tmpfiles shows matching is by whole folder, not by text prefix. A known dot folder
    // such as .cargo passes, while an unknown one inside it, or a different case, is doubtful;
    // "./" is not a hidden folder.
    const QList<Case> cases{
        {"/tmp/x", Verdict::risky},
        {"/private/tmp/x", Verdict::risky},
        {"/var/tmp/x", Verdict::risky},
        {"/private/var/tmp/x", Verdict::risky},
        {"/Users/Shared/x", Verdict::risky},
        {"/dev/shm/x", Verdict::risky},
        {"/usr/../tmp/x", Verdict::risky},
        {"/usr/./local/../../var/tmp/x", Verdict::risky},
        {"/usr/local/bin/tool", std::nullopt},
        {"/tmpfiles/x", std::nullopt},
        {"/home/me/.cargo/bin/x", std::nullopt},
        {"/home/me/.hidden/x", Verdict::doubtful},
        {"/home/me/.cargo/.evil/x", Verdict::doubtful},
        {"/home/me/.Cargo/bin/x", Verdict::doubtful},
        {"/home/me/./bin/x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuspiciousPath::level(c.path), c.level) << c.path.toStdString();
    // Pins the size of the known dot-folder list, so any change to it must be deliberate.
    EXPECT_EQ(SuspiciousPath::knownDotFolders().size(), 43);
}

TEST(SuspiciousPath, aLinkIsGradedWhereItReallyPoints)
{
    // One temporary folder of the test's own counts as the temporary folder,
    // so where the test runs (a build below /tmp) changes nothing.
    TempTree temp;
    temp.file("payload");
    // For this object's lifetime, only the canonical temp root with a trailing slash counts as
    // temporary.
    const SuspiciousPath::ScopedTemporaryFolders temporary({QFileInfo(temp.root()).canonicalFilePath() + "/"});
    TempTree links;
    // The links tree itself must grade as nothing, or the two link checks below would prove
    // nothing.
    ASSERT_EQ(SuspiciousPath::level(links.path("x")), std::nullopt) << links.root().toStdString();
    // to-temp points into the temporary folder and to-hidden into a hidden folder; their own paths
    // are neither.
    links.file(".secret/tool").symlink("to-temp", temp.path("payload")).symlink("to-hidden", links.path(".secret/tool"));
    EXPECT_EQ(SuspiciousPath::level(links.path("to-temp")), Verdict::risky);
    EXPECT_EQ(SuspiciousPath::level(links.path("to-hidden")), Verdict::doubtful);

    LaunchItem item;
    item.program = links.path("to-temp");
    item.signer = kDeveloper;
    useLanguage("en");
    // A developer signer does not outweigh a risky place; why names the folder of the path as
    // written, not of the link's target.
    EXPECT_EQ(item.verdict(), Verdict::risky);
    EXPECT_EQ(item.why(), "Runs from a temporary or shared folder, where almost no legitimate program lives ("
                              + links.root() + ").")
        << "the explanation names the path as written";
}

TEST(LaunchItems, verdictWeighsSignerInterpreterAndPlace)
{
    struct Case {
        Signer signer;
        bool via;
        std::optional<QString> program;
        Verdict verdict;
    };
    const QString plain = "/usr/local/bin/tool";
    const QString hidden = "/home/me/.hidden/tool";
    const QString shared = "/Users/Shared/tool";
    // An unsigned program is risky when run directly but doubtful through an interpreter. A broken
    // signature is risky, and ad hoc, missing and unverifiable are doubtful. Even an apple signer
    // is doubtful through an interpreter and risky in a temporary folder. A developer signer in a
    // hidden folder is doubtful, and risky in a shared one.
    const QList<Case> cases{
        {Signer::of(SK::unsignedCode), false, plain, Verdict::risky},
        {Signer::of(SK::unsignedCode), true, plain, Verdict::doubtful},
        {Signer::of(SK::unsignedCode), true, std::nullopt, Verdict::doubtful},
        {Signer::of(SK::broken), false, plain, Verdict::risky},
        {Signer::of(SK::adHoc), false, plain, Verdict::doubtful},
        {Signer::of(SK::missing), false, std::nullopt, Verdict::doubtful},
        {Signer::of(SK::unverifiable), false, plain, Verdict::doubtful},
        {Signer::of(SK::apple), false, plain, Verdict::fine},
        {Signer::of(SK::apple), true, plain, Verdict::doubtful},
        {kDeveloper, false, plain, Verdict::fine},
        {kDeveloper, false, hidden, Verdict::doubtful},
        {kDeveloper, false, shared, Verdict::risky},
        {Signer::of(SK::apple), false, "/tmp/../tmp/x", Verdict::risky},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchItem::verdict(c.signer, c.via, c.program), c.verdict)
            << int(c.signer.kind) << " via " << c.via << " " << c.program.value_or("-").toStdString();
}

TEST(LaunchItems, whyExplainsTheGradeInTheLanguageOfTheMoment)
{
    struct Case {
        Signer signer;
        bool via;
        std::optional<QString> program;
        QString english;
    };
    // The folder named is the parent of the path as written: "/usr/../tmp" stays unresolved in the
    // text, though it is graded as /tmp.
    const QList<Case> cases{
        {kDeveloper, false, "/usr/../tmp/x",
         "Runs from a temporary or shared folder, where almost no legitimate program lives (/usr/../tmp)."},
        {kDeveloper, false, "/home/me/.hidden/x",
         "Runs from a hidden folder (/home/me/.hidden). Many tools do; if you don't recognise it, check it."},
        {Signer::of(SK::unsignedCode), true, std::nullopt,
         "Runs an unsigned script. If you don't know which app it's from, check it."},
        {Signer::of(SK::unsignedCode), false, "/usr/bin/x", "The program isn't signed by any identified developer."},
        {Signer::of(SK::adHoc), false, "/usr/bin/x",
         "Signed on this computer, with no identified developer. Normal for tools like Homebrew; if you don't "
         "recognise it, check it."},
        {Signer::of(SK::broken), false, "/usr/bin/x",
         "The program is signed, but it no longer matches: it was modified after signing."},
        {Signer::of(SK::missing), false, std::nullopt,
         "Points to a program that is gone. Usually left behind by an uninstalled app."},
        {Signer::of(SK::unverifiable), false, "/usr/bin/x",
         "The system couldn't check its signature. That doesn't make it bad; check it if you don't recognise it."},
        {Signer::of(SK::apple), true, "/usr/bin/x", "Runs a script. If you don't know which app it's from, check it."},
        {Signer::vendor("Debian GNU/Linux"), false, "/usr/bin/x", "Signed by Debian GNU/Linux"},
        {kDeveloper, false, "/usr/bin/x", "Signed by Jane Doe"},
    };
    useLanguage("en");
    for (const Case& c : cases) {
        LaunchItem item;
        item.signer = c.signer;
        item.viaInterpreter = c.via;
        item.program = c.program;
        EXPECT_EQ(item.why(), c.english);
    }
    // Switching the language changes why's text on later calls; no item needs rebuilding.
    useLanguage("es");
    LaunchItem item;
    item.program = "/home/me/.hidden/x";
    EXPECT_EQ(item.why(), QStringLiteral("Se ejecuta desde una carpeta oculta (/home/me/.hidden). Muchas herramientas lo "
                                         "hacen; si no la reconoces, revísala."));
    item.program = "/usr/bin/x";
    item.signer = Signer::of(SK::missing);
    EXPECT_EQ(item.why(), QStringLiteral("Apunta a un programa que ya no está. Suele quedar al desinstalar una app."));
    item.signer = kDeveloper;
    EXPECT_EQ(item.why(), QStringLiteral("Firmado por Jane Doe"));
}

TEST(LaunchItems, updatersAreRecognisedByLabelOrProgram)
{
    struct Case {
        QString label;
        std::optional<QString> program;
        bool updater;
    };
    // Matched on the label or the program path, case-insensitively, as "UPDATE" shows.
    const QList<Case> cases{
        {"Google Updater", std::nullopt, true},
        {"com.google.keystone.agent", "/opt/x", true},
        {"org.app.helper", "/Applications/App.app/Contents/Frameworks/Sparkle.framework/Autoupdate", true},
        {"com.example.UPDATE", std::nullopt, true},
        {"com.example.sync", "/usr/bin/sync", false},
    };
    for (const Case& c : cases) {
        LaunchItem item;
        item.label = c.label;
        item.program = c.program;
        EXPECT_EQ(item.isUpdater(), c.updater) << c.label.toStdString();
    }
}

TEST(LaunchItems, sortPutsConcernFirstThenLabelsFromZToAByScalarValue)
{
    auto make = [](const QString& label, Signer signer, const QString& plist = {}) {
        LaunchItem item;
        item.label = label;
        item.plist = plist;
        item.program = "/usr/bin/x";
        item.signer = signer;
        return item;
    };
    const Signer fine = Signer::of(SK::apple);
    // Sort puts the broken signer (risky) before the ad hoc one (doubtful), then lists labels from
    // Z to A by scalar value, so U+1F600 comes before U+FFFD though UTF-16 compares it lower. "B"
    // comes last, as 'B' is below 'a'. The two equal labels come out in the order first, second.
    QList<LaunchItem> items{
        make("a", fine),
        make("same", fine, "first"),
        make("b", fine),
        make("x", Signer::of(SK::adHoc)),
        make("c", fine),
        make("B", fine),
        make("same", fine, "second"),
        make(QString::fromUtf8("\xef\xbf\xbd"), fine),     // U+FFFD
        make(QString::fromUtf8("\xf0\x9f\x98\x80"), fine), // U+1F600, below U+FFFD in UTF-16
        make("y", Signer::of(SK::broken)),
    };
    LaunchItems::sort(items);
    QStringList order;
    for (const LaunchItem& i : items)
        order << i.label + (i.plist.isEmpty() ? QString() : ":" + i.plist);
    EXPECT_EQ(order, (QStringList{"y", "x", QString::fromUtf8("\xf0\x9f\x98\x80"), QString::fromUtf8("\xef\xbf\xbd"),
                                  "same:first", "same:second", "c", "b", "a", "B"}));
}

class LaunchScanTest : public ::testing::Test {
protected:
    static QByteArray plist(const QByteArray& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    }

    // Removes what the scans read, so each test starts without launch agents or autostart entries.
    void TearDown() override
    {
        QDir(home.path("Library")).removeRecursively();
        QDir(home.path(".config/autostart")).removeRecursively();
    }

    // A program that exists outside every risky place wherever the tests run:
    // the build folder, like the temporary folder, may itself lie in /tmp.
    static QString program() { return QStringLiteral("/usr/bin/cmp"); }

    TempTree system;
    // System-wide paths such as etc/xdg/autostart resolve inside `system`; it is declared before
    // root, so it exists when root is built.
    MachineRoot::Scoped root{system.root()};
    TempTree home{QDir::homePath()};
};

TEST_F(LaunchScanTest, scanReadsAutostartEntriesAndGradesThem)
{
    const QString tool = program();
    // agent runs an existing program through sh -c; tray's program is missing and carries a %U
    // field code; notes.txt is not a .desktop file and is not listed.
    home.file(".config/autostart/agent.desktop", "[Desktop Entry]\nExec=/bin/sh -c \"" + tool.toUtf8() + " --go\"\n")
        .file(".config/autostart/tray.desktop", "[Desktop Entry]\nExec=/nowhere/tray %U\n")
        .file(".config/autostart/notes.txt", "[Desktop Entry]\nExec=/nowhere/not-an-entry\n");
    // gone is a system-wide entry whose program is missing; Hidden=true keeps the other entry out
    // of the list.
    system.file("etc/xdg/autostart/gone.desktop", "[Desktop Entry]\nExec=/nowhere/gone\n")
        .file("etc/xdg/autostart/hidden.desktop", "[Desktop Entry]\nExec=/bin/bash -c \"echo hi\"\nHidden=true\n");

    const QList<LaunchItem> items = LaunchItems::scan();
    QStringList seen;
    for (const LaunchItem& i : items)
        seen << i.label;
    // Every doubtful item (missing programs, scripts) from Z to A; a hidden
    // entry is not listed.
    EXPECT_EQ(seen, (QStringList{"tray.desktop", "gone.desktop", "agent.desktop"}));
    ASSERT_EQ(items.size(), 3);

    const LaunchItem& tray = items[0];
    EXPECT_EQ(tray.scope, Scope::user);
    EXPECT_EQ(tray.plist, home.path(".config/autostart/tray.desktop"));
    EXPECT_EQ(tray.signer, Signer::of(SK::missing));
    // Autostart entries count as running at load.
    EXPECT_TRUE(tray.runsAtLoad);

    const LaunchItem& gone = items[1];
    EXPECT_EQ(gone.scope, Scope::allUsers);
    EXPECT_EQ(gone.signer, Signer::of(SK::missing)) << "a missing program is never called unsigned";

    const LaunchItem& mine = items[2];
    EXPECT_EQ(mine.scope, Scope::user);
    EXPECT_EQ(mine.program, tool);
    EXPECT_TRUE(mine.viaInterpreter);
    // An existing program run through an interpreter is doubtful.
    EXPECT_EQ(mine.verdict(), Verdict::doubtful);
}

// An autostart entry is listed by the name the desktop gives it, in the
// language of the scan, and by its file name only when it has none.
TEST_F(LaunchScanTest, autostartEntriesAreNamedByTheirNameInTheLanguageOfTheScan)
{
    QTemporaryDir prefs;
    // A fresh Defaults in a temporary folder, so the language set here does not touch the user's
    // preferences; it is cleared at the end.
    Defaults::setStandard(std::make_shared<Defaults>(prefs.path() + QStringLiteral("/prefs.conf")));
    const auto entry = [&](const char* file, const QByteArray& names) {
        home.file(QStringLiteral(".config/autostart/") + QLatin1String(file),
                  "[Desktop Entry]\nType=Application\nExec=/nowhere/x\n" + names);
    };
    // Name[es] is chosen for Spanish, and a plain Name for English.
    entry("both.desktop", "Name=Chat\nName[es]=Charla\nName[de]=Plaudern\n");
    entry("english.desktop", "Name=Notes\n");
    entry("nameless.desktop", "");
    // Blank names fall back to the file name.
    entry("blank.desktop", "Name=   \nName[es]=\t\n");
    // The \n and \t escapes become spaces in the label.
    entry("broken.desktop", "Name=Two\\nlines\\tand a tab\n");
    // A Name outside the [Desktop Entry] group is ignored.
    entry("other-group.desktop", "[Other]\nName=Elsewhere\n");
    const auto labels = [] {
        QMap<QString, QString> byFile;
        // Labels are keyed by file name, since the scan's order depends on verdicts and labels.
        for (const LaunchItem& item : LaunchItems::scan())
            byFile.insert(QFileInfo(item.plist).fileName(), item.label);
        return byFile;
    };

    Defaults::standard().set(Prefs::Key::language, QStringLiteral("en"));
    EXPECT_EQ(labels(), (QMap<QString, QString>{{"both.desktop", "Chat"},
                                                {"english.desktop", "Notes"},
                                                {"nameless.desktop", "nameless.desktop"},
                                                {"blank.desktop", "blank.desktop"},
                                                {"broken.desktop", "Two lines and a tab"},
                                                {"other-group.desktop", "other-group.desktop"}}));
    Defaults::standard().set(Prefs::Key::language, QStringLiteral("es"));
    const QMap<QString, QString> spanish = labels();
    EXPECT_EQ(spanish.value("both.desktop"), "Charla");
    EXPECT_EQ(spanish.value("english.desktop"), "Notes") << "no Spanish name: the plain one";
    EXPECT_EQ(spanish.value("blank.desktop"), "blank.desktop");
    Defaults::setStandard(nullptr);
}

} // namespace
