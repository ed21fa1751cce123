/*
 * Runs the security inspection from the command line and reports both its findings and its timing.
 * `security` runs the whole check, timing each step, then prints one tab-separated line per
 * finding, followed by the total wall time. `apt` times only the automatic-updates reading under a
 * given root, then reports how APT's configuration read. `useFixture` points the home folder and
 * the machine root at a fixture, and keeps the root scope in the caller's optional so it stays in
 * force until the command returns.
 */
#include "security_bench.h"

#include "inspection/security/apt_config.h"
#include "inspection/security/launch_items.h"
#include "inspection/security/protections.h"
#include "inspection/security/security_scan.h"
#include "inspection/security/signing.h"
#include "platform/machine_root.h"

#include <QtCore/QFile>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <optional>

namespace {

// Each field is taken by value, so the replacements change only the copy. Turning tabs and line
// breaks into spaces keeps every finding on one line with fixed columns.
QByteArray line(const QStringList& fields)
{
    QStringList clean;
    for (QString f : fields)
        clean << f.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean.join(QLatin1Char('\t')).toUtf8();
}

// An empty optional means the state could not be read, which is reported apart from a definite
// off.
QString stateOf(const std::optional<bool>& on)
{
    if (!on)
        return QStringLiteral("unknown");
    return *on ? QStringLiteral("on") : QStringLiteral("off");
}

QString scopeOf(LaunchItem::Scope scope)
{
    switch (scope) {
    case LaunchItem::Scope::user: return QStringLiteral("user");
    case LaunchItem::Scope::allUsers: return QStringLiteral("all");
    case LaunchItem::Scope::system: return QStringLiteral("system");
    }
    // Reached only for a value outside the listed enumerators, giving an empty column.
    return {};
}

QString verdictOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::fine: return QStringLiteral("fine");
    case Verdict::doubtful: return QStringLiteral("doubtful");
    case Verdict::risky: return QStringLiteral("risky");
    }
    // Reached only for a value outside the listed enumerators, giving an empty column.
    return {};
}

// The processor time of this process so far, in milliseconds.
double cpuNow()
{
    // CLOCK_PROCESS_CPUTIME_ID counts every thread of this process. Example: tv_sec 2, tv_nsec
    // 500000 gives 2000.5 ms.
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

void SecurityBench::useFixture(const QString& fixture, std::optional<MachineRoot::Scoped>& root)
{
    const QByteArray home = QFile::encodeName(fixture + QStringLiteral("/home"));
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    // Clearing the inherited list means none of the caller's data folders take part in the run.
    qunsetenv("XDG_DATA_DIRS");
    // The scope lives in the caller's optional, so the fixture root stays in force after this
    // returns.
    root.emplace(fixture + QStringLiteral("/root"));
}

int SecurityBench::security(const QStringList& args)
{
    // At most one argument, the fixture; anything more returns 2.
    if (args.size() > 1)
        return 2;
    // Declared before the scan so the fixture root covers every step.
    std::optional<MachineRoot::Scoped> root;
    if (args.size() == 1)
        useFixture(args[0], root);
    const double cpuStart = cpuNow();
    const auto start = std::chrono::steady_clock::now();
    auto lap = start;
    QByteArray steps;
    // Each call records the time since the previous lap and then moves the lap forward, so the
    // step times add up to the whole. Example: laps at 0, 12.3 and 40.0 ms give "protections 12.3
    // ms  start-items 27.7 ms".
    const auto step = [&](const char* name) {
        const auto now = std::chrono::steady_clock::now();
        steps += QByteArray(name) + ' ' + QByteArray::number(std::chrono::duration<double, std::milli>(now - lap).count(), 'f', 1)
            + " ms  ";
        lap = now;
    };
    // One index is handed to both the start-item and app scans.
    Signing::Index index;
    const QList<Protection> protections = Protections::check();
    step("protections");
    const QList<LaunchItem> items = LaunchItems::scan(index);
    step("start-items");
    const QList<SignedThing> apps = SecurityScan::apps(index);
    step("apps");
    const QList<SignedThing> downloads = SecurityScan::downloads();
    step("downloads");
    // The total is read before any formatting, so printing is not timed.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Where the time went, on the error stream so the lines above stay as they are.
    // The processor time beside it tells a busy machine from a slow scan.
    std::fprintf(stderr, "%s cpu %.1f ms\n", steps.constData(), cpuNow() - cpuStart);

    QByteArray out;
    for (const Protection& p : protections)
        out += line({QStringLiteral("protection"), p.id(), stateOf(p.on), p.title()}) + '\n';
    for (const LaunchItem& item : items)
        out += line({QStringLiteral("start"), scopeOf(item.scope), item.label, item.signer.token(),
                     verdictOf(item.verdict())})
            + '\n';
    for (const SignedThing& app : apps)
        if (SecurityScan::deservesALook(app))
            out += line({QStringLiteral("app"), app.path, app.signer.token()}) + '\n';
    for (const SignedThing& d : downloads)
        out += line({QStringLiteral("download"), d.path, d.signer.token(), d.origin.value_or(QStringLiteral("-"))})
            + '\n';
    // The byte count comes from the array, so the whole buffer is written.
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    std::printf("%.1f ms\n", ms);
    return 0;
}

int SecurityBench::apt(const QStringList& args)
{
    // Requires exactly one argument; otherwise returns 2.
    if (args.size() != 1)
        return 2;
    const MachineRoot::Scoped root(args[0]);
    const double cpuStart = cpuNow();
    const auto start = std::chrono::steady_clock::now();
    // Only this reading is timed, against both wall and processor clocks.
    const std::optional<bool> updates = Protections::securityUpdates();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuNow() - cpuStart;
    // Loaded after the timing, so the report costs nothing in the measured figures.
    const AptConfig::Reading reading = AptConfig::load();
    // Any outcome other than read or refused prints as "unreadable".
    const char* outcome = reading.outcome == AptConfig::Reading::Outcome::read      ? "read"
                          : reading.outcome == AptConfig::Reading::Outcome::refused ? "refused"
                                                                                    : "unreadable";
    const std::optional<QString> value = reading.settings.find("APT::Periodic::Unattended-Upgrade");
    std::printf("%s\t%s\t%s\n", outcome, value ? qPrintable(*value) : "-", qPrintable(stateOf(updates)));
    std::printf("%.1f ms wall, %.1f ms cpu\n", ms, cpu);
    return 0;
}
