/*
 * Checks the machine readings against kernel files written into a temporary tree. Each test builds
 * proc and sys files, points a SystemMonitor or MachineState at them through rootsOf, and reads
 * back a snapshot or a single figure. SystemMonitor keeps the previous processor counters between
 * snapshot calls, so processor share needs two readings from the same monitor. Memory, battery and
 * disk come from a single reading. Tests rewrite a file in place between calls to show how the
 * monitor reacts to the change.
 */
#include "inspection/system/machine_state.h"
#include "inspection/system/system_monitor.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace {

// Puts the given ten counters on the aggregate cpu line. A per-core line, interrupt and context
// lines and btime follow, so parsing must pick out the aggregate line. MachineState reads the boot
// time from the btime here.
QByteArray statWith(const QByteArray& cpu)
{
    return "cpu  " + cpu + "\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 1 2 3\nctxt 99\nbtime 1700000000\nprocesses 5\n";
}

// MemFree is fixed at 1000 kB so that a reading built on it instead of MemAvailable would fail the
// cases below: 8,000,000 total with 6,000,000 available must give 0.25 used, not nearly 1.
QByteArray meminfo(qint64 totalKib, qint64 availableKib)
{
    return "MemTotal:       " + QByteArray::number(totalKib) + " kB\nMemFree:          1000 kB\n"
           "MemAvailable:   " + QByteArray::number(availableKib) + " kB\nBuffers:  10 kB\n";
}

// Both roots lie inside the temporary tree, so the code under test reads these files and not the
// running machine's.
KernelMounts rootsOf(const TempTree& t)
{
    return {t.path(QStringLiteral("proc")), t.path(QStringLiteral("sys"))};
}

TEST(SystemMonitor, processorShareSincePreviousReading)
{
    TempTree t;
    // user nice system idle iowait irq softirq steal guest guest_nice
    t.file(QStringLiteral("proc/stat"), statWith("100 10 50 800 40 5 3 2 7 0"));
    SystemMonitor monitor(rootsOf(t));
    // The first snapshot has no earlier counters to subtract from and reports 0; a second reading
    // of the unchanged file also gives 0 because no tick passed.
    EXPECT_EQ(monitor.snapshot().cpu, 0) << "first reading";
    EXPECT_EQ(monitor.snapshot().cpu, 0) << "no tick advanced";

    // +30 user, +10 nice, +5 system, +5 irq+softirq+steal, +40 idle, +10 iowait:
    // busy 50 of 100.
    t.file(QStringLiteral("proc/stat"), statWith("130 20 55 840 50 7 5 3 9 0"));
    // Guest moved by 2, yet the share is exactly 50 of 100, so the guest columns must stay out of
    // both the busy sum and the total.
    EXPECT_DOUBLE_EQ(monitor.snapshot().cpu, 0.5);

    // Counters that wrapped around 64 bits still give the right difference.
    t.file(QStringLiteral("proc/stat"), statWith("18446744073709551606 20 55 840 50 7 5 3 9 0"));
    // The first counter is 2^64 minus 10, so moving to 10 is a step of 20 modulo 2^64; idle also
    // rises by 20, giving 20 busy of 40.
    SystemMonitor wrapped(rootsOf(t));
    (void)wrapped.snapshot();
    t.file(QStringLiteral("proc/stat"), statWith("10 20 55 860 50 7 5 3 9 0"));
    EXPECT_DOUBLE_EQ(wrapped.snapshot().cpu, 0.5);

    // An unreadable file reads 0 and keeps the previous counters.
    t.file(QStringLiteral("proc/stat"), "garbage\n");
    EXPECT_EQ(wrapped.snapshot().cpu, 0);
    t.file(QStringLiteral("proc/stat"), statWith("30 20 55 880 50 7 5 3 9 0"));
    // Measured from the last good reading, not from the garbage: user goes from 10 to 30 and idle
    // from 860 to 880, again 20 of 40.
    EXPECT_DOUBLE_EQ(wrapped.snapshot().cpu, 0.5);
}

TEST(SystemMonitor, memoryUsedIsTotalLessAvailableClampedToZeroAndOne)
{
    // Used share is (MemTotal minus MemAvailable) over MemTotal, held between 0 and 1, and
    // memoryTotal is the kB figure times 1024. A missing MemAvailable line or a zero total gives 0
    // used rather than a bad division.
    struct Case {
        const char* label;
        QByteArray meminfo; // empty: no file
        double used;
        qint64 total;       // -1: the machine's own
    };
    const Case cases[] = {
        {"quarter used", meminfo(8'000'000, 6'000'000), 0.25, 8'000'000 * 1024LL},
        {"available above total", meminfo(8'000'000, 9'000'000), 0.0, 8'000'000 * 1024LL},
        {"nothing available", meminfo(8'000'000, 0), 1.0, 8'000'000 * 1024LL},
        {"no MemAvailable line", "MemTotal: 4000 kB\nMemFree: 10 kB\n", 0.0, 4000 * 1024LL},
        {"zero total", meminfo(0, 0), 0.0, 0},
        {"no file", {}, 0.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempTree t;
        t.dir(QStringLiteral("proc"));
        if (!c.meminfo.isEmpty())
            t.file(QStringLiteral("proc/meminfo"), c.meminfo);
        const SystemSnapshot snapshot = SystemMonitor(rootsOf(t)).snapshot();
        EXPECT_DOUBLE_EQ(snapshot.memoryUsed, c.used);
        // With no meminfo file the total falls back to MachineReadings::physicalMemory(), which
        // the test also calls for its expected value.
        EXPECT_EQ(snapshot.memoryTotal, c.total < 0 ? MachineReadings::physicalMemory() : c.total);
    }
}

TEST(SystemMonitor, batteryIsTheFirstPresentSystemBattery)
{
    // Each supply becomes a folder under sys/class/power_supply holding one file per name and
    // content pair.
    struct Supply {
        QString name;
        QList<std::pair<QString, QByteArray>> files;
    };
    struct Case {
        const char* label;
        QList<Supply> supplies;
        std::optional<double> level;
        bool charging;
    };
    // Mains is not a battery, and the mouse's battery has Device scope, so neither may be chosen.
    const Supply mains{QStringLiteral("AC"), {{QStringLiteral("type"), "Mains\n"}, {QStringLiteral("online"), "1\n"}}};
    const Supply mouse{QStringLiteral("hidpp_battery_0"),
                       {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("scope"), "Device\n"},
                        {QStringLiteral("capacity"), "90\n"}, {QStringLiteral("status"), "Discharging\n"}}};
    // energy_now over energy_full, 30,000,000 / 40,000,000 = 0.75, is preferred over this supply's
    // capacity file of 70.
    const Supply energy{QStringLiteral("BAT0"),
                        {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("present"), "1\n"},
                         {QStringLiteral("energy_now"), "30000000\n"}, {QStringLiteral("energy_full"), "40000000\n"},
                         {QStringLiteral("capacity"), "70\n"}, {QStringLiteral("status"), "Charging\n"}}};
    // present 0 makes this battery skipped even though it has a capacity file.
    const Supply absent{QStringLiteral("BAT0"),
                        {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("present"), "0\n"},
                         {QStringLiteral("capacity"), "0\n"}}};
    // charge_now over charge_full gives 2,200,000 / 2,000,000 = 1.1, which the monitor leaves
    // above 1; status Full counts as not charging.
    const Supply charge{QStringLiteral("BAT1"),
                        {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("charge_now"), "2200000\n"},
                         {QStringLiteral("charge_full"), "2000000\n"}, {QStringLiteral("status"), "Full\n"}}};
    const Supply capacityOnly{QStringLiteral("CMB0"),
                              {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("capacity"), "42\n"}}};
    const Supply noFigures{QStringLiteral("BAT0"), {{QStringLiteral("type"), "Battery\n"}}};
    // Charging sets charging, while Full and a missing status leave it false; a supply with no
    // figures at all is passed over for the next one.
    const Case cases[] = {
        {"desktop: no supplies", {}, std::nullopt, false},
        {"mains and a mouse only", {mains, mouse}, std::nullopt, false},
        {"energy figures, charging", {mains, mouse, energy}, 0.75, true},
        {"absent first, then charge figures, not clamped", {absent, charge}, 1.1, false},
        {"capacity only, no status", {capacityOnly}, 0.42, false},
        {"no figures, then another", {noFigures, charge}, 1.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempTree t;
        t.dir(QStringLiteral("sys/class/power_supply"));
        for (const Supply& supply : c.supplies) {
            for (const auto& [file, content] : supply.files)
                t.file(QStringLiteral("sys/class/power_supply/") + supply.name + QLatin1Char('/') + file, content);
        }
        const SystemSnapshot snapshot = SystemMonitor(rootsOf(t)).snapshot();
        // ASSERT ends this case before an empty optional would be read when presence does not
        // match.
        ASSERT_EQ(snapshot.battery.has_value(), c.level.has_value());
        if (c.level) {
            EXPECT_DOUBLE_EQ(*snapshot.battery, *c.level);
        }
        EXPECT_EQ(snapshot.charging, c.charging);
    }
}

TEST(SystemMonitor, diskFiguresAreTheHomeVolume)
{
    TempTree t;
    const SystemSnapshot snapshot = SystemMonitor(rootsOf(t)).snapshot();
    EXPECT_GT(snapshot.diskTotal, 0);
    EXPECT_LE(snapshot.diskFree, snapshot.diskTotal);
    EXPECT_EQ(snapshot.cpu, 0);
    EXPECT_FALSE(snapshot.battery);
}

TEST(MachineState, bootTimeAndWholeDaysSinceIt)
{
    TempTree t;
    t.file(QStringLiteral("proc/stat"), statWith("1 2 3 4 5 6 7 8 0 0"));
    // statWith writes btime 1700000000, which comes back as the boot instant in seconds since the
    // epoch.
    const auto boot = MachineState::bootDate(rootsOf(t));
    ASSERT_TRUE(boot);
    EXPECT_EQ(boot->toSecsSinceEpoch(), 1'700'000'000);

    struct Case {
        qint64 secondsAfterBoot;
        int days;
    };
    // Days are whole days rounded down: 25 hours gives 1, one second short of nine days gives 8,
    // and a time before boot gives 0 rather than a negative count.
    for (const Case& c : {Case{23 * 3600, 0}, Case{25 * 3600, 1}, Case{86'400 * 9 - 1, 8},
                          Case{86'400 * 9, 9}, Case{-3600, 0}}) {
        SCOPED_TRACE(c.secondsAfterBoot);
        EXPECT_EQ(MachineState::daysSinceBoot(boot->addSecs(c.secondsAfterBoot), rootsOf(t)), c.days);
    }

    TempTree missing;
    // Without proc/stat there is no boot date and daysSinceBoot falls back to 0; a btime that is
    // not a number also gives no date.
    EXPECT_FALSE(MachineState::bootDate(rootsOf(missing)));
    EXPECT_EQ(MachineState::daysSinceBoot(QDateTime::currentDateTimeUtc(), rootsOf(missing)), 0);
    missing.file(QStringLiteral("proc/stat"), "cpu 1 2 3 4\nbtime nonsense\n");
    EXPECT_FALSE(MachineState::bootDate(rootsOf(missing)));
}

TEST(MachineState, memoryPressureLevels)
{
    struct Case {
        const char* label;
        QByteArray pressure; // empty: no file
        int level;
    };
    // Levels follow the avg10 figures of the some and full lines: 0.50 and 0.00 stay normal, 12
    // and 4 give a warning, and 40 and 25 give critical. A missing or malformed file reads as
    // normal.
    const Case cases[] = {
        {"no file", {}, MachineState::kPressureNormal},
        {"calm", "some avg10=0.50 avg60=0.10 avg300=0.00 total=1\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         MachineState::kPressureNormal},
        {"some tasks stall", "some avg10=12.00 avg60=3.00 avg300=1.00 total=9\nfull avg10=4.00 avg60=0.00 avg300=0.00 total=2\n",
         MachineState::kPressureWarning},
        {"every task stalls", "some avg10=40.00 avg60=3.00 avg300=1.00 total=9\nfull avg10=25.00 avg60=0.00 avg300=0.00 total=2\n",
         MachineState::kPressureCritical},
        {"malformed", "nothing here\n", MachineState::kPressureNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempTree t;
        t.dir(QStringLiteral("proc"));
        if (!c.pressure.isEmpty())
            t.file(QStringLiteral("proc/pressure/memory"), c.pressure);
        EXPECT_EQ(MachineState::memoryPressure(rootsOf(t)), c.level);
    }
}

} // namespace
