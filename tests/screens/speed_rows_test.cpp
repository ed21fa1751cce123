/*
 * Checks the speed screen's row logic as plain function calls. SpeedRows::build turns memory
 * pressure, sampled apps, a volume's space, days since restart and autostart items into an ordered
 * list of findings. The other SpeedRows and LiveGauge helpers turn the same readings into pill,
 * pressure, gauge, cell and caches texts. The small builders below make sampled apps and autostart
 * items with just the fields each case varies. Texts are checked in the language last set through
 * the fixture's setLanguage.
 */
#include "shell/shell_fixture.h"

#include "screens/speed/live_gauge.h"
#include "screens/speed/speed_rows.h"
#include "engine/prefs/text.h"

#include <cmath>
#include <limits>

namespace {

// cpu defaults to no value, as for an app before its first processor sample, so a call that omits
// it tests findings on memory alone.
AppUsage app(qint32 pid, qint64 memory, std::optional<double> cpu = std::nullopt, const char* name = "App")
{
    AppUsage a;
    a.pid = pid;
    a.name = QString::fromUtf8(name);
    a.memory = memory;
    a.cpu = cpu;
    return a;
}

// The path joins the scope's numeric value and n, so items of different scopes with the same n
// stay distinct; by default an item is enabled and runs at load, the kind the start finding
// counts.
LaunchItem start(LaunchItem::Scope scope, int n, bool runsAtLoad = true, bool disabled = false)
{
    LaunchItem item;
    item.plist = QStringLiteral("/autostart/%1-%2.desktop").arg(static_cast<int>(scope)).arg(n);
    item.label = QStringLiteral("item %1").arg(n);
    item.scope = scope;
    item.runsAtLoad = runsAtLoad;
    item.disabled = disabled;
    return item;
}

// User items come first, then the others alternate by index: even ones allUsers, odd ones system,
// so starts(2, 5) adds three allUsers and two system items.
QList<LaunchItem> starts(int user, int others)
{
    QList<LaunchItem> items;
    for (int i = 0; i < user; ++i)
        items.append(start(LaunchItem::Scope::user, i));
    for (int i = 0; i < others; ++i)
        items.append(start(i % 2 ? LaunchItem::Scope::system : LaunchItem::Scope::allUsers, i));
    return items;
}

// Flattening to ids lets each case compare both which findings appear and their order.
QStringList ids(const QList<SpeedRows::Finding>& findings)
{
    QStringList out;
    for (const SpeedRows::Finding& f : findings)
        out.append(f.id);
    return out;
}

// Read as {total, free}: 500 of 1000 free is 50 %, far from the disk finding's 10 % line.
const Volume::Space kRoomy{1000, 500};

class SpeedRowsTest : public ShellTest {};

TEST_F(SpeedRowsTest, FindingsFollowTheirThresholdsInOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        int pressure;
        QList<AppUsage> apps;
        Volume::Space volume;
        int days;
        QList<LaunchItem> items;
        QStringList ids;
    };
    // The edges these cases pin: an app is heavy at 1,500,000,000 bytes or more, or busy below
    // that at 60 % processor or more; a missing or NaN processor figure never makes it busy;
    // exactly 10 % free (100 of 1000) gives no disk finding, 99 does; 7 days first asks for a
    // restart; pressure 2 and above adds the memory finding; three enabled, run-at-load user items
    // trip the start finding, and other scopes don't count toward it.
    const Case cases[] = {
        {"calm", 1, {app(1, 100)}, kRoomy, 0, {}, {}},
        {"memory at the line is heavy", 1, {app(7, 1'500'000'000)}, kRoomy, 0, {}, {"app-7"}},
        {"just under the line, busy", 1, {app(7, 1'499'999'999, 60.0)}, kRoomy, 0, {}, {"app-7"}},
        {"just under the line, not quite busy", 1, {app(7, 1'499'999'999, 59.9)}, kRoomy, 0, {}, {}},
        {"no processor figure on the first sample", 1, {app(7, 1'499'999'999)}, kRoomy, 0, {}, {}},
        {"a processor figure that is no number", 1, {app(7, 10, nan)}, kRoomy, 0, {}, {}},
        {"five heavy give three, in sample order", 1,
         {app(5, 9e9), app(4, 8e9), app(3, 7e9), app(2, 6e9), app(1, 5e9)}, kRoomy, 0, {},
         {"app-5", "app-4", "app-3"}},
        {"free exactly 10 %", 1, {}, {1000, 100}, 0, {}, {}},
        {"free just below 10 %", 1, {}, {1000, 99}, 0, {}, {"disk"}},
        {"a volume that could not be read", 1, {}, {0, 0}, 0, {}, {}},
        {"6 days", 1, {}, kRoomy, 6, {}, {}},
        {"7 days", 1, {}, kRoomy, 7, {}, {"restart"}},
        {"pressure 2", 2, {}, kRoomy, 0, {}, {"memory"}},
        {"pressure 3 still presses", 3, {}, kRoomy, 0, {}, {"memory"}},
        {"pressure 4", 4, {}, kRoomy, 0, {}, {"memory"}},
        {"three of the user's own start", 1, {}, kRoomy, 0, starts(3, 0), {"start"}},
        {"two of the user's and five others", 1, {}, kRoomy, 0, starts(2, 5), {}},
        {"disabled and not-at-load items never count", 1, {}, kRoomy, 0,
         starts(2, 0) + QList<LaunchItem>{start(LaunchItem::Scope::user, 8, true, true),
                                          start(LaunchItem::Scope::user, 9, false)},
         {}},
        {"everything at once", 4, {app(9, 2e9)}, {1000, 1}, 30, starts(3, 1),
         {"memory", "app-9", "disk", "restart", "start"}},
    };
    // The last case fixes the order of findings: memory, then apps, disk, restart and start.
    for (const Case& c : cases)
        EXPECT_EQ(ids(SpeedRows::build(c.pressure, c.apps, c.volume, c.days, c.items)), c.ids) << c.label;
}

TEST_F(SpeedRowsTest, FindingTextsAndActionsInBothLanguages)
{
    // Editor is heavy and busy at 80 %, Browser heavy but idle, so their details differ.
    const QList<AppUsage> apps{app(7, 2'000'000'000, 80.0, "Editor"), app(8, 1'600'000'000, 1.0, "Browser")};
    // Pressure 3, 50 of 1000 free (5 %), 9 days and three user items give memory, two apps, disk,
    // restart and start: six findings, at indices 0 to 5.
    QList<SpeedRows::Finding> findings = SpeedRows::build(3, apps, {1000, 50}, 9, starts(3, 5));
    ASSERT_EQ(findings.size(), 6);
    EXPECT_EQ(findings.at(1).title, QStringLiteral("Editor uses 2 GB"));
    EXPECT_EQ(findings.at(1).detail, QStringLiteral("And it's using a lot of processor right now."));
    EXPECT_EQ(findings.at(1).action, SpeedRows::Finding::Action::quit);
    EXPECT_EQ(findings.at(1).actionTitle, QStringLiteral("Quit"));
    EXPECT_EQ(findings.at(1).app, apps.at(0));
    EXPECT_EQ(findings.at(2).detail, QStringLiteral("If you're not using it, quitting frees that memory."));
    EXPECT_EQ(findings.at(3).action, SpeedRows::Finding::Action::makeSpace);
    EXPECT_EQ(findings.at(3).actionTitle, QStringLiteral("Make space"));
    EXPECT_EQ(findings.at(4).title, QStringLiteral("9 days without a restart"));
    EXPECT_EQ(findings.at(4).action, SpeedRows::Finding::Action::none);
    // The title counts every start item, of every scope.
    EXPECT_EQ(findings.at(5).title, QStringLiteral("8 things start on their own"));
    // Pressure 3 reads as normal even though build raised the memory finding for it at index 0.
    EXPECT_EQ(SpeedRows::pressureText(3), QStringLiteral("Normal pressure"));

    setLanguage("es");
    findings = SpeedRows::build(3, apps, {1000, 50}, 9, starts(3, 5));
    EXPECT_EQ(findings.at(0).title, QStringLiteral("La memoria está al límite"));
    EXPECT_EQ(findings.at(1).title, QStringLiteral("Editor usa 2 GB"));
    EXPECT_EQ(findings.at(1).actionTitle, QStringLiteral("Cerrar"));
    EXPECT_EQ(findings.at(3).actionTitle, QStringLiteral("Hacer espacio"));
    EXPECT_EQ(findings.at(4).title, QStringLiteral("Lleva 9 días sin reiniciarse"));
    EXPECT_EQ(findings.at(5).title, QStringLiteral("8 cosas se abren solas"));
}

TEST_F(SpeedRowsTest, PillPoseAndPressureTexts)
{
    struct Case {
        const char* language;
        bool measured;
        qsizetype findings;
        const char* pill;
    };
    // Before the first sample the pill says it is measuring whatever the count, as the English row
    // with three findings shows.
    const Case cases[] = {
        {"en", false, 3, "Measuring…"},         {"en", true, 0, "All good right now"},
        {"en", true, 1, "1 thing to look at"},  {"en", true, 2, "2 things to look at"},
        {"es", false, 0, "Midiendo…"},          {"es", true, 0, "Todo en orden ahora"},
        {"es", true, 1, "1 cosa para mirar"},   {"es", true, 2, "2 cosas para mirar"},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        EXPECT_EQ(SpeedRows::pill(c.measured, c.findings), QString::fromUtf8(c.pill)) << c.language << c.findings;
    }
    EXPECT_EQ(SpeedRows::pose(0), std::nullopt);
    EXPECT_EQ(SpeedRows::pose(1), Pose::Idea);
    setLanguage("en");
    EXPECT_EQ(SpeedRows::pressureText(1), QStringLiteral("Normal pressure"));
    EXPECT_EQ(SpeedRows::pressureText(2), QStringLiteral("High pressure"));
    EXPECT_EQ(SpeedRows::pressureText(4), QStringLiteral("Critical pressure"));
    setLanguage("es");
    EXPECT_EQ(SpeedRows::pressureText(2), QStringLiteral("Presión alta"));
    EXPECT_EQ(SpeedRows::pressureText(4), QStringLiteral("Presión crítica"));
}

TEST_F(SpeedRowsTest, GaugesCaptionsAndTints)
{
    SystemSnapshot snapshot;
    snapshot.memoryUsed = 0.5;
    snapshot.cpu = 0.999;
    QList<SpeedRows::Gauge> gauges = SpeedRows::gauges(snapshot, 2, {1000, 99}, 1);
    ASSERT_EQ(gauges.size(), 4);
    EXPECT_EQ(gauges.at(0).caption, QStringLiteral("High pressure"));
    EXPECT_TRUE(gauges.at(0).warning);
    // 0.999 reads as 99 %, not 100: the processor share is cut down rather than rounded.
    EXPECT_EQ(gauges.at(1).caption, QStringLiteral("99% in use"));
    EXPECT_TRUE(gauges.at(1).warning);
    // The disk gauge holds the used share, (1000 − 99) / 1000 = 0.901, compared with a
    // floating-point tolerance.
    EXPECT_DOUBLE_EQ(gauges.at(2).value, 0.901);
    EXPECT_TRUE(gauges.at(2).warning);
    EXPECT_EQ(gauges.at(3).caption, QStringLiteral("1 day"));
    EXPECT_EQ(gauges.at(3).center, QStringLiteral("1"));
    EXPECT_FALSE(gauges.at(3).warning);

    setLanguage("es");
    snapshot.cpu = 0.8; // exactly 0.8 is no warning
    gauges = SpeedRows::gauges(snapshot, 1, {0, 0}, 20);
    // Spanish puts a space before the percent sign, English none.
    EXPECT_EQ(gauges.at(1).caption, QStringLiteral("80 % en uso"));
    EXPECT_FALSE(gauges.at(1).warning);
    // A volume that could not be read: empty, no warning.
    EXPECT_EQ(gauges.at(2).value, 0.0);
    EXPECT_FALSE(gauges.at(2).warning);
    EXPECT_EQ(gauges.at(3).caption, QStringLiteral("20 días"));
    // Twenty days fills the days gauge to 1.0 and warns.
    EXPECT_EQ(gauges.at(3).value, 1.0);
    EXPECT_TRUE(gauges.at(3).warning);
}

TEST_F(SpeedRowsTest, NothingReadsAFalseZero)
{
    // Before the first sample every gauge says it is measuring.
    for (const char* language : {"en", "es"}) {
        setLanguage(language);
        const QString measuring = Text::pick("Measuring…", "Midiendo…");
        for (const SpeedRows::Gauge& gauge : SpeedRows::measuringGauges()) {
            EXPECT_EQ(gauge.caption, measuring) << gauge.title.toStdString();
            EXPECT_EQ(gauge.center, QStringLiteral("—")) << gauge.title.toStdString();
            EXPECT_FALSE(gauge.warning);
        }
    }
    // A volume that could not be read has no free space to tell.
    setLanguage("en");
    // With an unreadable {0, 0} volume the disk gauge shows a dash in place of a free size.
    const SpeedRows::Gauge disk = SpeedRows::gauges(SystemSnapshot{}, 1, {0, 0}, 3).at(2);
    EXPECT_EQ(disk.caption, QStringLiteral("—"));
    EXPECT_EQ(disk.center, QStringLiteral("—"));
}

TEST_F(SpeedRowsTest, NotANumberSnapshotsAreClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SystemSnapshot snapshot;
    snapshot.memoryUsed = nan;
    snapshot.cpu = -3;
    snapshot.memoryTotal = -1;
    snapshot.battery = 7.0;
    // NaN and negatives clamp to zero, and the battery fraction is capped at 1.0.
    const SystemSnapshot clamped = SpeedRows::clamped(snapshot);
    EXPECT_EQ(clamped.memoryUsed, 0.0);
    EXPECT_EQ(clamped.cpu, 0.0);
    EXPECT_EQ(clamped.memoryTotal, 0);
    EXPECT_EQ(clamped.battery, 1.0);
    // gauges gets the unclamped snapshot, −5 free and −2 days, and still reads each as zero.
    const QList<SpeedRows::Gauge> gauges = SpeedRows::gauges(snapshot, 1, {1000, -5}, -2);
    EXPECT_EQ(gauges.at(0).value, 0.0);
    EXPECT_EQ(gauges.at(1).caption, QStringLiteral("0% in use"));
    EXPECT_EQ(gauges.at(2).caption, QStringLiteral("0 KB free"));
    EXPECT_EQ(gauges.at(3).center, QStringLiteral("0"));
}

TEST_F(SpeedRowsTest, CellAndCentreFormats)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A fraction becomes a whole percent, with 12.5 rounding up to 13 and NaN giving 0; a text
    // passed in overrides the value.
    EXPECT_EQ(LiveGauge::centreText(0.424, std::nullopt), QStringLiteral("42"));
    EXPECT_EQ(LiveGauge::centreText(0.125, std::nullopt), QStringLiteral("13"));
    EXPECT_EQ(LiveGauge::centreText(0, std::nullopt), QStringLiteral("0"));
    EXPECT_EQ(LiveGauge::centreText(1, std::nullopt), QStringLiteral("100"));
    EXPECT_EQ(LiveGauge::centreText(nan, std::nullopt), QStringLiteral("0"));
    EXPECT_EQ(LiveGauge::centreText(0.5, QStringLiteral("12")), QStringLiteral("12"));

    struct Cpu {
        std::optional<double> cpu;
        const char* text;
        bool warning;
    };
    // cpuCell takes a percent, not a fraction: 59.5 shows as 60 % yet doesn't warn, since the
    // warning tests the value itself against 60; NaN, missing and infinite read as a dash,
    // negatives as 0 %.
    const Cpu cpus[] = {
        {59.5, "60 %", false}, {60.0, "60 %", true}, {0.4, "0 %", false}, {nan, "—", false},
        {std::nullopt, "—", false}, {std::numeric_limits<double>::infinity(), "—", false}, {-2, "0 %", false},
    };
    for (const Cpu& c : cpus) {
        const SpeedRows::Cell cell = SpeedRows::cpuCell(c.cpu);
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << c.cpu.value_or(-1);
        EXPECT_EQ(cell.warning, c.warning) << c.cpu.value_or(-1);
    }
    // Zero or negative memory reads as a dash; the warning line is the same 1,500,000,000 bytes as
    // the heavy-app finding.
    EXPECT_EQ(SpeedRows::memoryCell(0).text, QStringLiteral("—"));
    EXPECT_EQ(SpeedRows::memoryCell(-5).text, QStringLiteral("—"));
    EXPECT_TRUE(SpeedRows::memoryCell(1'500'000'000).warning);
    EXPECT_FALSE(SpeedRows::memoryCell(1'499'999'999).warning);

    setLanguage("es");
    SystemSnapshot snapshot;
    snapshot.cpu = 0.999;
    EXPECT_EQ(SpeedRows::gauges(snapshot, 1, kRoomy, 0).at(1).caption, QStringLiteral("99 % en uso"));
}

TEST_F(SpeedRowsTest, AnAppWithNoNameStillHasOne)
{
    // With no name the app is called by its pid; a desktop file, once set, takes over with its
    // base name without .desktop, and line breaks in a name become spaces.
    AppUsage nameless = app(42, 10, std::nullopt, "");
    EXPECT_EQ(SpeedRows::appName(nameless), QStringLiteral("App 42"));
    nameless.desktopFile = QStringLiteral("/usr/share/applications/org.example.Tool.desktop");
    EXPECT_EQ(SpeedRows::appName(nameless), QStringLiteral("org.example.Tool"));
    EXPECT_EQ(SpeedRows::appName(app(1, 1, std::nullopt, "Two\nlines")), QStringLiteral("Two lines"));
}

TEST_F(SpeedRowsTest, CachesCardTexts)
{
    EXPECT_EQ(SpeedRows::cachesButton(false), QStringLiteral("Find caches"));
    EXPECT_EQ(SpeedRows::cachesButton(true), QStringLiteral("Review caches"));
    // A size of 0, or −1 in Spanish, reads as 0 KB.
    EXPECT_TRUE(SpeedRows::cachesDetail(true, 0).startsWith(QStringLiteral("0 KB in caches of closed apps.")));
    setLanguage("es");
    EXPECT_EQ(SpeedRows::cachesButton(false), QStringLiteral("Buscar cachés"));
    EXPECT_TRUE(SpeedRows::cachesDetail(true, -1).startsWith(QStringLiteral("0 KB en cachés")));
}

} // namespace
