/*
 * Tests the six macOS protection rows. Four rows come from system tools answered by FakeTools, and
 * the updates and XProtect rows from plists read below a TempTree set as the machine root. The
 * cases fix how each tool's text maps to on, off or unknown, the order, arguments and time-out of
 * the tool calls, where the XProtect list is looked up, the ninety-day rule for its age, and the
 * row titles in both languages.
 */
#include "inspection/security/protections.h"

#include "platform/machine_root.h"
#include "security_fixture.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace {

using Kind = Protection::Kind;

// Absolute paths: FakeTools answers by exact path, so these must match what Protections runs.
const QString kSpctl = QStringLiteral("/usr/sbin/spctl");
const QString kCsrutil = QStringLiteral("/usr/bin/csrutil");
const QString kFdesetup = QStringLiteral("/usr/bin/fdesetup");
const QString kFirewall = QStringLiteral("/usr/libexec/ApplicationFirewall/socketfilterfw");

// Both paths are relative to the fixture root; the first is tried first, and the second is used
// when the first is absent.
const char* const kXProtectList = "Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist";
const char* const kOldXProtectList = "System/Library/CoreServices/XProtect.bundle/Contents/Info.plist";
const char* const kUpdatePrefs = "Library/Preferences/com.apple.SoftwareUpdate.plist";

// Wraps a dict body into a minimal XML property list.
QByteArray plist(const QByteArray& dictBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>";
}

// Returns the row of a kind. A missing row fails the test and returns a default Protection, so the
// caller's comparison still runs.
Protection row(const QList<Protection>& rows, Kind kind)
{
    for (const Protection& p : rows)
        if (p.kind == kind)
            return p;
    ADD_FAILURE() << "no row " << Protection::rawValue(kind).toStdString();
    return {};
}

class ProtectionsTest : public ::testing::Test {
protected:
    TempTree system;
    // For the fixture's lifetime every reading looks below this tree instead of the real root.
    MachineRoot::Scoped root{system.root()};
    // It has no answers unless a test gives some, so every tool reads as absent.
    FakeTools tools;
};

TEST_F(ProtectionsTest, eachToolsOutputDecidesItsRow)
{
    struct Case {
        Kind kind;
        QString tool;
        std::optional<QString> output; // absent: missing, failed or timed out
        std::optional<bool> on;
    };
    // Output that is present but unrecognised reads as off; only absent output is unknown.
    // Gatekeeper and fileVault ignore case and surrounding blanks, and fileVault needs the whole
    // answer to be true. For the firewall, a "State = " marker decides when present: a non-zero
    // number is on, a missing number is off even beside "enabled". Without the marker, "enabled"
    // in any case is on.
    const QList<Case> cases{
        {Kind::gatekeeper, kSpctl, "assessments enabled\n", true},
        {Kind::gatekeeper, kSpctl, "Assessments ENABLED", true},
        {Kind::gatekeeper, kSpctl, "assessments disabled\n", false},
        {Kind::gatekeeper, kSpctl, "\x01garbage", false},
        {Kind::gatekeeper, kSpctl, std::nullopt, std::nullopt},
        {Kind::sip, kCsrutil, "System Integrity Protection status: enabled.\n", true},
        {Kind::sip, kCsrutil, "System Integrity Protection status: disabled.\n", false},
        {Kind::sip, kCsrutil, "", false},
        {Kind::sip, kCsrutil, std::nullopt, std::nullopt},
        {Kind::fileVault, kFdesetup, "true\n", true},
        {Kind::fileVault, kFdesetup, "TRUE ", true},
        {Kind::fileVault, kFdesetup, "false\n", false},
        {Kind::fileVault, kFdesetup, "FileVault is On. true", false},
        {Kind::fileVault, kFdesetup, std::nullopt, std::nullopt},
        {Kind::firewall, kFirewall, "Firewall is enabled. (State = 1)\n", true},
        {Kind::firewall, kFirewall, "Firewall is disabled. (State = 0)\n", false},
        {Kind::firewall, kFirewall, "State = 2", true},
        {Kind::firewall, kFirewall, "Firewall is enabled. State = ", false},
        {Kind::firewall, kFirewall, "Firewall is Enabled", true},
        {Kind::firewall, kFirewall, "state = 1 but no such marker", false},
        {Kind::firewall, kFirewall, std::nullopt, std::nullopt},
    };
    // Each case gets its own FakeTools holding only its one answer, so answers don't carry over
    // from earlier cases.
    for (const Case& c : cases) {
        FakeTools fake;
        fake.answer(c.tool, c.output);
        EXPECT_EQ(row(Protections::check(), c.kind).on, c.on)
            << Protection::rawValue(c.kind).toStdString() << ": " << c.output.value_or("(absent)").toStdString();
    }
}

TEST_F(ProtectionsTest, toolsRunOneAfterAnotherByAbsolutePathAndAHungOneSpoilsOnlyItsRow)
{
    tools.answer(kCsrutil, "System Integrity Protection status: enabled.");
    tools.answer(kFdesetup, "true");
    tools.answer(kFirewall, "(State = 1)");
    // spctl gives nothing, as after its time-out.
    const QList<Protection> rows = Protections::check();
    // The four tools run in row order, each with a 5 s time-out, and spctl's missing answer
    // doesn't stop the others.
    const QList<FakeTools::Call> expected{
        {kSpctl, {"--status"}, 5.0},
        {kCsrutil, {"status"}, 5.0},
        {kFdesetup, {"isactive"}, 5.0},
        {kFirewall, {"--getglobalstate"}, 5.0},
    };
    EXPECT_EQ(tools.calls(), expected);
    EXPECT_EQ(row(rows, Kind::gatekeeper).on, std::nullopt);
    EXPECT_EQ(row(rows, Kind::sip).on, true);
    EXPECT_EQ(row(rows, Kind::fileVault).on, true);
    EXPECT_EQ(row(rows, Kind::firewall).on, true);
}

TEST_F(ProtectionsTest, withNothingToReadEverySixRowsIsUnreadable)
{
    // The fixture's FakeTools has no answers and the root tree is empty, so every row is unknown
    // and has no detail.
    const QList<Protection> rows = Protections::check();
    QStringList ids;
    for (const Protection& p : rows) {
        ids << p.id();
        EXPECT_EQ(p.on, std::nullopt) << p.id().toStdString();
        EXPECT_TRUE(p.detail.isEmpty());
    }
    // Ids come in the fixed row order and are the kinds' raw values. kindFromRaw matches them
    // exactly, so a capitalised id gives nothing.
    EXPECT_EQ(ids, (QStringList{"gatekeeper", "sip", "fileVault", "firewall", "updates", "xprotect"}));
    for (const QString& id : ids)
        EXPECT_EQ(Protection::kindFromRaw(id).has_value(), true);
    EXPECT_EQ(Protection::kindFromRaw("Gatekeeper"), std::nullopt);
}

TEST_F(ProtectionsTest, softwareUpdatePreferencesDecideTheUpdatesRow)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> file; // absent: no preferences file
        std::optional<bool> on;
    };
    // A missing or unparseable file is unknown. A readable one is on unless CriticalUpdateInstall
    // or ConfigDataInstall is a boolean false, so absent keys and a string "false" both count as
    // on.
    const QList<Case> cases{
        {"no preferences", std::nullopt, std::nullopt},
        {"unreadable preferences", QByteArray("garbage"), std::nullopt},
        {"no keys", plist(""), true},
        {"both on", plist("<key>CriticalUpdateInstall</key><true/><key>ConfigDataInstall</key><true/>"), true},
        {"config off", plist("<key>CriticalUpdateInstall</key><true/><key>ConfigDataInstall</key><false/>"), false},
        {"critical off", plist("<key>CriticalUpdateInstall</key><false/>"), false},
        {"not a boolean", plist("<key>CriticalUpdateInstall</key><string>false</string>"), true},
    };
    for (const Case& c : cases) {
        // The root tree is shared by all cases, so the previous case's file is removed first.
        QFile::remove(system.path(kUpdatePrefs));
        if (c.file)
            system.file(kUpdatePrefs, *c.file);
        EXPECT_EQ(row(Protections::check(), Kind::updates).on, c.on) << c.name;
    }
}

TEST_F(ProtectionsTest, xprotectIsReadFromEitherPlaceWithItsDate)
{
    // With neither list in the tree, both version and date are empty.
    EXPECT_EQ(Protections::xprotect(), Protections::XProtectInfo{});
    const QDateTime modified = QDateTime::currentDateTimeUtc().addDays(-10);
    // touch sets the file's modification time, which becomes the date; the comparison is in whole
    // seconds.
    system.file(kOldXProtectList, plist("<key>CFBundleShortVersionString</key><string>5012</string>"))
        .touch(kOldXProtectList, modified);
    Protections::XProtectInfo info = Protections::xprotect();
    EXPECT_EQ(info.version, QStringLiteral("5012"));
    ASSERT_TRUE(info.date.has_value());
    EXPECT_EQ(info.date->toSecsSinceEpoch(), modified.toSecsSinceEpoch());

    // The newer location now exists and takes precedence. Its version is an integer, which isn't
    // accepted, but its date is still read.
    system.file(kXProtectList, plist("<key>CFBundleShortVersionString</key><integer>7</integer>"));
    info = Protections::xprotect();
    EXPECT_EQ(info.version, std::nullopt) << "the first list wins, and a number is no version";
    EXPECT_TRUE(info.date.has_value());
    // Without a version the row is unknown and has an empty detail, even with a date.
    EXPECT_EQ(row(Protections::check(), Kind::xprotect), (Protection{Kind::xprotect, std::nullopt, {}}));
}

TEST_F(ProtectionsTest, xprotectIsOnForNinetyDaysAndUnreadableWithoutADate)
{
    useLanguage("en");
    // A fixed now keeps the ages exact: 90 days are 90 × 86,400 = 7,776,000 seconds, and one
    // second more turns the row off.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const QString v = QStringLiteral("5012");
    struct Case {
        const char* name;
        Protections::XProtectInfo info;
        std::optional<bool> on;
    };
    const QList<Case> cases{
        {"90 days exactly", {v, now.addSecs(-7776000)}, true},
        {"a second more", {v, now.addSecs(-7776001)}, false},
        {"fresh", {v, now.addDays(-1)}, true},
        {"no date", {v, std::nullopt}, std::nullopt},
        {"no version", {std::nullopt, now}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Protections::xprotectRow(c.info, now).on, c.on) << c.name;

    // Without a date the detail still names the version; without a version it is empty. A date
    // appends the update day after a middle dot, and its wording follows the language.
    EXPECT_EQ(Protections::xprotectRow({v, std::nullopt}, now).detail, QStringLiteral("Version 5012"));
    EXPECT_EQ(Protections::xprotectRow({std::nullopt, now}, now).detail, QString());
    const QString dated = Protections::xprotectRow({v, now.addDays(-3)}, now).detail;
    EXPECT_TRUE(dated.startsWith(QStringLiteral("Version 5012 · updated "))) << dated.toStdString();
    EXPECT_TRUE(dated.contains(QStringLiteral("2026"))) << dated.toStdString();
    useLanguage("es");
    EXPECT_TRUE(Protections::xprotectRow({v, now.addDays(-3)}, now).detail.startsWith(
        QStringLiteral("Versión 5012 · actualizado ")));
}

TEST_F(ProtectionsTest, titlesAndExplanationsFollowTheLanguage)
{
    // title() is worded on each call, so the same object's text changes with the language.
    const Protection sip{Kind::sip, true, {}};
    useLanguage("en");
    EXPECT_EQ(sip.title(), QStringLiteral("System Integrity Protection"));
    EXPECT_EQ((Protection{Kind::updates, true, {}}).title(), QStringLiteral("Automatic security responses"));
    useLanguage("es");
    EXPECT_EQ(sip.title(), QStringLiteral("Protección de integridad del sistema"));
    EXPECT_EQ((Protection{Kind::xprotect, true, {}}).explain(),
              QStringLiteral("Viene con el sistema y bloquea el malware conocido. Tovalin no lo reemplaza."));
}

} // namespace
