/*
 * Turns sampled machine data into what the speed screen shows. It clamps a snapshot for drawing
 * and builds the findings in a fixed order: memory pressure, heavy apps, a nearly full disk, a
 * long time since restart, then many start items. It also builds the four gauges, the per-app
 * memory and CPU cells, and every label, each picked in English or Spanish through Text::pick.
 * None of the functions keeps state; each result depends only on its arguments, so callers can use
 * them in any order. The thresholds come from SpeedRows constants and the MachineState pressure
 * levels. fraction and freeShare turn NaN, negative and zero-total inputs into drawable values or
 * into no value at all.
 */
#include "screens/speed/speed_rows.h"

#include "engine/prefs/text.h"
#include "inspection/system/machine_state.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A fraction to draw: NaN and below 0 as 0, above 1 as 1.
double fraction(double value)
{
    // NaN fails every comparison, so std::clamp would pass it through; it is caught first. Other
    // values clamp: 1.3 becomes 1 and -0.2 becomes 0.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// Free over total of a volume whose size could be read; absent otherwise.
std::optional<double> freeShare(const Volume::Space& volume)
{
    // A total of zero or less means the size could not be read, so there is no share and no
    // division by zero. A negative free counts as 0; 20 GB free of 500 GB gives 0.04.
    if (volume.total <= 0)
        return std::nullopt;
    return static_cast<double>(std::max<qint64>(volume.free, 0)) / static_cast<double>(volume.total);
}

bool diskNearlyFull(const Volume::Space& volume)
{
    const std::optional<double> share = freeShare(volume);
    // Below one tenth free counts as nearly full, so 0.04 is nearly full. A volume whose size
    // could not be read never is.
    return share && *share < 0.1;
}

bool isHeavy(const AppUsage& app)
{
    // An app is heavy on memory alone, or on CPU when a finite CPU value is known; a missing, NaN
    // or infinite CPU only removes the CPU test.
    return app.memory >= SpeedRows::kHeavyMemory
        || (app.cpu && std::isfinite(*app.cpu) && *app.cpu >= SpeedRows::kHeavyCpu);
}

// Shown in place of any value that is missing or could not be read.
QString dash() { return u"—"_s; }

} // namespace

// Fractions go through fraction() and byte counts are floored at 0; the battery is clamped only
// when present, and other fields are copied as they are.
SystemSnapshot SpeedRows::clamped(const SystemSnapshot& snapshot)
{
    SystemSnapshot out = snapshot;
    out.memoryUsed = fraction(snapshot.memoryUsed);
    out.cpu = fraction(snapshot.cpu);
    out.memoryTotal = std::max<qint64>(snapshot.memoryTotal, 0);
    out.diskTotal = std::max<qint64>(snapshot.diskTotal, 0);
    out.diskFree = std::max<qint64>(snapshot.diskFree, 0);
    if (out.battery)
        out.battery = fraction(*out.battery);
    return out;
}

// Keeps the input order, so build() turns the heavy apps that come first in apps into findings.
QList<AppUsage> SpeedRows::heavyApps(const QList<AppUsage>& apps)
{
    QList<AppUsage> heavy;
    std::copy_if(apps.begin(), apps.end(), std::back_inserter(heavy), isHeavy);
    return heavy;
}

QList<LaunchItem> SpeedRows::startItems(const QList<LaunchItem>& items)
{
    QList<LaunchItem> starting;
    std::copy_if(items.begin(), items.end(), std::back_inserter(starting),
                 [](const LaunchItem& item) { return item.runsAtLoad && !item.disabled; });
    return starting;
}

// Each finding's id stays the same from one sample to the next ("memory", "app-" plus pid, "disk",
// "restart", "start"), so FindingsCard keeps its row instead of fading it out and back in.
QList<SpeedRows::Finding> SpeedRows::build(int pressure, const QList<AppUsage>& apps, const Volume::Space& volume,
                                           int days, const QList<LaunchItem>& launchItems)
{
    QList<Finding> findings;
    // Any pressure at or above the warning level, not only that exact value, adds the memory
    // finding.
    if (pressure >= MachineState::kPressureWarning) {
        findings.append(Finding{u"memory"_s, u"memorychip"_s,
                         Text::pick("Memory is at its limit", "La memoria está al límite"),
                         Text::pick("The system is compressing memory and moving it to disk. Quitting apps you "
                                    "don't use relieves it right away.",
                                    "El sistema está comprimiendo y moviendo memoria al disco. Cerrar apps que no "
                                    "usas lo alivia de inmediato."),
                         Finding::Action::none, {}, {}});
    }
    const QList<AppUsage> heavy = heavyApps(apps);
    // At most kMostHeavyFindings heavy apps become findings, taken in input order.
    for (qsizetype i = 0; i < std::min<qsizetype>(heavy.size(), kMostHeavyFindings); ++i) {
        const AppUsage& app = heavy.at(i);
        // This is the same CPU test as in isHeavy. An app that is heavy only on memory gets the
        // text about freeing memory.
        const bool busy = app.cpu && std::isfinite(*app.cpu) && *app.cpu >= kHeavyCpu;
        // The finding carries a copy of the app, so its quit action knows which process to ask.
        findings.append(Finding{u"app-"_s + QString::number(app.pid), u"app.badge"_s,
                         Text::pick("%1 uses %2", "%1 usa %2").arg(appName(app), Text::bytes(app.memory)),
                         busy ? Text::pick("And it's using a lot of processor right now.",
                                           "Y está usando mucho procesador ahora mismo.")
                              : Text::pick("If you're not using it, quitting frees that memory.",
                                           "Si no la estás usando, cerrarla libera esa memoria."),
                         Finding::Action::quit, quit(), app});
    }
    if (diskNearlyFull(volume)) {
        findings.append(Finding{u"disk"_s, u"internaldrive"_s,
                         Text::pick("The disk is almost full", "El disco está casi lleno"),
                         Text::pick("With less than 10% free, the system has no room for virtual memory or "
                                    "updates, and everything slows down.",
                                    "Con menos de 10 % libre, el sistema no tiene espacio para la memoria virtual "
                                    "ni para actualizarse, y todo va más lento."),
                         Finding::Action::makeSpace, Text::pick("Make space", "Hacer espacio"), {}});
    }
    // At or beyond kRestartDays without a restart.
    if (days >= kRestartDays) {
        findings.append(Finding{u"restart"_s, u"arrow.clockwise"_s,
                         Text::pick("%1 days without a restart", "Lleva %1 días sin reiniciarse").arg(days),
                         Text::pick("Restarting ends stuck processes and frees memory. Do it when you're not in "
                                    "the middle of something.",
                                    "Reiniciar termina procesos atascados y libera memoria. Hazlo cuando no estés "
                                    "en medio de algo."),
                         Finding::Action::none, {}, {}});
    }
    const QList<LaunchItem> starting = startItems(launchItems);
    // The trigger counts only the user's own starting items, while the title counts all of them: 3
    // user items and 2 system ones read "5 things start on their own", but 2 user items and 10
    // system ones add no finding.
    const auto yours = std::count_if(starting.begin(), starting.end(),
                                     [](const LaunchItem& item) { return item.scope == LaunchItem::Scope::user; });
    if (yours > 2) {
        findings.append(Finding{u"start"_s, u"power"_s,
                         Text::pick("%1 things start on their own", "%1 cosas se abren solas").arg(starting.size()),
                         Text::pick("Each one takes memory from the moment you turn the computer on. You can "
                                    "switch yours off below.",
                                    "Cada una ocupa memoria desde que enciendes el equipo. Abajo puedes desactivar "
                                    "las tuyas."),
                         Finding::Action::none, {}, {}});
    }
    return findings;
}

QString SpeedRows::title() { return Text::pick("Speed", "Velocidad"); }

QString SpeedRows::subtitle()
{
    return Text::pick("What really slows a computer, measured now: memory, apps that never stop, what starts on "
                      "its own and a nearly full disk. No magic buttons: I show you what weighs and you decide.",
                      "Lo que de verdad frena un equipo, medido ahora: memoria, apps que no paran, lo que se abre "
                      "solo y un disco casi lleno. Sin botones mágicos: te muestro qué pesa y tú decides.");
}

// "Measuring…" shows until the first sample, then either the all-good text or a singular or plural
// count of findings.
QString SpeedRows::pill(bool measured, qsizetype findings)
{
    if (!measured)
        return measuring();
    if (findings == 0)
        return Text::pick("All good right now", "Todo en orden ahora");
    return Text::count(findings, {"1 thing to look at", "1 cosa para mirar"},
                       {"%1 things to look at", "%1 cosas para mirar"});
}

// The screen gets the Idea pose only when there is at least one finding.
std::optional<Pose> SpeedRows::pose(qsizetype findings)
{
    return findings > 0 ? std::optional<Pose>(Pose::Idea) : std::nullopt;
}

// Matches the levels exactly, so any other value, unknown ones included, reads as normal.
QString SpeedRows::pressureText(int pressure)
{
    if (pressure == MachineState::kPressureWarning)
        return Text::pick("High pressure", "Presión alta");
    if (pressure == MachineState::kPressureCritical)
        return Text::pick("Critical pressure", "Presión crítica");
    return Text::pick("Normal pressure", "Presión normal");
}

// Always four gauges in the same order: memory, processor, disk and days since restart. Every
// value is clamped, so each fraction stays within 0 to 1.
QList<SpeedRows::Gauge> SpeedRows::gauges(const SystemSnapshot& raw, int pressure, const Volume::Space& volume,
                                          int days)
{
    const SystemSnapshot snapshot = clamped(raw);
    const int percent = static_cast<int>(snapshot.cpu * 100); // truncated: 0.999 is 99
    const std::optional<double> share = freeShare(volume);
    const int shownDays = std::max(days, 0);
    const QString dayText = Text::count(shownDays, {"1 day", "1 día"}, {"%1 days", "%1 días"});
    return {
        {Text::pick("Memory", "Memoria"), snapshot.memoryUsed, pressureText(pressure),
         pressure >= MachineState::kPressureWarning, std::nullopt},
        {Text::pick("Processor", "Procesador"), snapshot.cpu,
         Text::pick("%1% in use", "%1 % en uso").arg(percent), snapshot.cpu > 0.8, std::nullopt},
        share ? Gauge{Text::pick("Disk", "Disco"), fraction(1.0 - *share),
                      Text::pick("%1 free", "%1 libres").arg(Text::bytes(std::max<qint64>(volume.free, 0))),
                      diskNearlyFull(volume), std::nullopt}
              : Gauge{Text::pick("Disk", "Disco"), 0.0, dash(), false, dash()},
        {Text::pick("Since restart", "Sin reiniciar"),
         std::min(static_cast<double>(shownDays) / kFullGaugeDays, 1.0), dayText, shownDays >= kRestartDays,
         QString::number(shownDays)},
    };
}

// The same four gauges in the same order as gauges(), so the screen can swap one set for the
// other.
QList<SpeedRows::Gauge> SpeedRows::measuringGauges()
{
    const QString measuring = Text::pick("Measuring…", "Midiendo…");
    return {
        {Text::pick("Memory", "Memoria"), 0.0, measuring, false, dash()},
        {Text::pick("Processor", "Procesador"), 0.0, measuring, false, dash()},
        {Text::pick("Disk", "Disco"), 0.0, measuring, false, dash()},
        {Text::pick("Since restart", "Sin reiniciar"), 0.0, measuring, false, dash()},
    };
}

SpeedRows::Cell SpeedRows::memoryCell(qint64 bytes)
{
    // Zero or negative bytes read as unknown and show a dash, not "0 bytes".
    if (bytes < 1)
        return {dash(), false};
    return {Text::bytes(bytes), bytes >= kHeavyMemory};
}

SpeedRows::Cell SpeedRows::cpuCell(std::optional<double> cpu)
{
    if (!cpu || !std::isfinite(*cpu))
        return {dash(), false};
    // A negative value is shown as 0, while the warning tests the raw value. For example, 12.5
    // shows "13 %".
    const double shown = std::max(*cpu, 0.0);
    // std::round rounds halves away from zero.
    return {QString::number(static_cast<qint64>(std::round(shown))) + u" %"_s, *cpu >= kHeavyCpu};
}

// Falls back in order: the app's name on one line and trimmed, then the .desktop file name without
// its last suffix (/x/foo.bar.desktop gives foo.bar), then "App" followed by the pid.
QString SpeedRows::appName(const AppUsage& app)
{
    const QString name = Text::oneLine(app.name).trimmed();
    if (!name.isEmpty())
        return name;
    if (app.desktopFile)
        return QFileInfo(*app.desktopFile).completeBaseName();
    return Text::pick("App %1", "App %1").arg(app.pid);
}

QString SpeedRows::findingsTitle() { return Text::pick("What's slowing it now", "Qué lo frena ahora"); }
QString SpeedRows::measuring() { return Text::pick("Measuring…", "Midiendo…"); }

QString SpeedRows::noOpenApps()
{
    return Text::pick("No apps open right now.", "No hay apps abiertas ahora mismo.");
}

QString SpeedRows::allClear()
{
    return Text::pick("Nothing right now: calm memory, a disk with room and no runaway app.",
                      "Nada ahora mismo: memoria tranquila, disco con aire y ninguna app desbocada.");
}

QString SpeedRows::appsTitle() { return Text::pick("Open apps", "Apps abiertas"); }
QString SpeedRows::appsColumns() { return Text::pick("Memory · Processor", "Memoria · Procesador"); }
QString SpeedRows::quit() { return Text::pick("Quit", "Cerrar"); }
QString SpeedRows::quitApp(const QString& app) { return Text::pick("Quit %1", "Cerrar %1").arg(app); }
QString SpeedRows::quitTip() { return Text::pick("Like closing its window", "Como cerrar su ventana"); }
QString SpeedRows::startTitle() { return Text::pick("Start on their own", "Se abren solas al encender"); }

QString SpeedRows::startHeader()
{
    return Text::pick("Yours can be switched off (they go to the quarantine and come back if you put them back). "
                      "Ones for all users need an administrator to change.",
                      "Las tuyas se pueden desactivar (van a la cuarentena y vuelven si las devuelves). Las de "
                      "todos los usuarios necesitan permiso de administrador para cambiarse.");
}

QString SpeedRows::startEmpty()
{
    return Text::pick("Nothing starts on its own. Clean start!", "Nada se abre solo. ¡Arranque limpio!");
}

QString SpeedRows::startFooter()
{
    return Text::pick("Your own start entries are in ~/.config/autostart.",
                      "Tus propias entradas de inicio están en ~/.config/autostart.");
}

QString SpeedRows::loginItems() { return Text::pick("Login items", "Ítems de inicio"); }
QString SpeedRows::cachesTitle() { return Text::pick("Clear caches", "Borrar cachés"); }

// Before any scan the text explains what caches are. After one it starts with the safe cache size,
// floored at 0.
QString SpeedRows::cachesDetail(bool scannedOnce, qint64 safeCacheBytes)
{
    if (!scannedOnce)
        return Text::pick("Caches of closed apps can go safely: apps rebuild them.",
                          "Las cachés de apps cerradas se pueden quitar sin riesgo: las apps las vuelven a crear.");
    return Text::bytes(std::max<qint64>(safeCacheBytes, 0))
        + Text::pick(" in caches of closed apps. Apps rebuild them; it helps most when the disk is nearly full.",
                     " en cachés de apps cerradas. Las apps las vuelven a crear; ayuda sobre todo si el disco está "
                     "casi lleno.");
}

// The same flag that picks this label picks the button's action in CachesCard: find before the
// first scan, review after it.
QString SpeedRows::cachesButton(bool scannedOnce)
{
    return scannedOnce ? Text::pick("Review caches", "Revisar cachés") : Text::pick("Find caches", "Buscar cachés");
}
