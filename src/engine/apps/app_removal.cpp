/*
 * Decides how an installed app leaves the machine and, for packages, Snaps and Flatpaks, has the
 * system's tools remove it. wayOf() maps the app's origin to a Way. plan() uses that Way to report
 * whether removal can happen here, what blocks it and the command to run by hand. remove() carries
 * the Way out and returns nullopt on success or when nothing is its to do, else a localised
 * reason. Both plan() and remove() read the machine's places afresh on each call.
 */
#include "engine/apps/app_removal.h"

#include "engine/apps/flatpak_apps.h"
#include "engine/apps/launcher_apps.h"
#include "engine/apps/package_records.h"
#include "engine/base/system_tool.h"
#include "engine/prefs/text.h"
#include "platform/package_kit.h"

#include <QtCore/QFileInfo>

namespace {

// snap remove may wait for the administrator's password first.
constexpr double kSnapTimeout = 1800.0;

// For an id "foo_bar" this yields "foo"; an id without "_" is returned whole.
QString snapName(const InstalledApp& app)
{
    // Snap names its entries "<snap>_<app>.desktop".
    return app.bundleID.section(QLatin1Char('_'), 0, 0);
}

// True only for an existing regular file with execute permission; a missing path or a folder gives
// false.
bool isTool(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Appended to most failure messages so the user knows the app is still installed.
QString unchanged() { return Text::pick("Nothing was changed.", "No se cambió nada."); }

QString dependentsText(const QString& name, const QStringList& dependents)
{
    return Text::pick("Other installed software needs %1: %2. Removing it would remove that too, so nothing was "
                      "changed.",
                      "Otros programas instalados necesitan %1: %2. Quitarla los quitaría también, así que no se "
                      "cambió nada.")
        .arg(name, dependents.join(QStringLiteral(", ")));
}

} // namespace

// Bundles, AppImages and local apps fall through to the Trash way, as does any origin value the
// switch does not list.
AppRemoval::Way AppRemoval::wayOf(const InstalledApp& app)
{
    switch (app.origin) {
    case InstalledApp::Origin::userFlatpak:
        return Way::userFlatpak;
    case InstalledApp::Origin::package:
        return Way::package;
    case InstalledApp::Origin::snap:
        return Way::snap;
    case InstalledApp::Origin::systemFlatpak:
        return Way::systemFlatpak;
    case InstalledApp::Origin::system:
        return Way::none;
    case InstalledApp::Origin::bundle:
    case InstalledApp::Origin::appImage:
    case InstalledApp::Origin::local:
        break;
    }
    return Way::trash;
}

// The Trash way keeps the defaults: possible, with no command and no dependents.
AppRemoval::Plan AppRemoval::plan(const InstalledApp& app)
{
    Plan p;
    p.way = wayOf(app);
    const LauncherApps::Places places = LauncherApps::Places::current();
    switch (p.way) {
    case Way::trash:
        break;
    case Way::none:
        p.possible = false;
        break;
    case Way::userFlatpak:
        p.possible = isTool(places.flatpakTool);
        p.command = QStringLiteral("flatpak uninstall --user ") + app.bundleID;
        break;
    case Way::systemFlatpak:
        p.possible = isTool(places.flatpakTool);
        p.command = QStringLiteral("flatpak uninstall --system ") + app.bundleID;
        break;
    case Way::snap:
        p.possible = isTool(places.snapTool);
        p.command = QStringLiteral("sudo snap remove ") + snapName(app);
        break;
    case Way::package:
        // A package is removable here only with a non-empty name, no dpkg dependents and
        // PackageKit present; the hand-run command is still filled in so the user can try it.
        p.dependents = DpkgDatabase::dependents(PackageRecords::installedPackages(places.dpkgStatus), app.package);
        p.command = QStringLiteral("sudo apt remove ") + app.package;
        p.possible = !app.package.isEmpty() && p.dependents.isEmpty() && PackageKit::available();
        break;
    }
    // Checked last so it overrides whatever the way allowed.
    if (app.isApple)
        p.possible = false;
    return p;
}

// The Trash way returns nullopt untouched; AppsScanner::uninstall moves those files itself and
// calls this only for the other ways.
std::optional<QString> AppRemoval::remove(const InstalledApp& app, const std::function<bool()>& cancelled)
{
    const LauncherApps::Places places = LauncherApps::Places::current();
    const QString& name = app.name;
    switch (wayOf(app)) {
    case Way::package: {
        // Dependents are read again rather than taken from a Plan, so the check reflects dpkg's
        // records at the moment of removal.
        const QStringList dependents =
            DpkgDatabase::dependents(PackageRecords::installedPackages(places.dpkgStatus), app.package);
        if (!dependents.isEmpty())
            return dependentsText(name, dependents);
        // Blocks until PackageKit answers; `cancelled` is polled while it waits.
        const PackageKit::Result result = PackageKit::remove(app.package, cancelled);
        switch (result.outcome) {
        case PackageKit::Outcome::removed:
            return std::nullopt;
        case PackageKit::Outcome::refused:
            return Text::pick("The system did not allow removing %1: the administrator's password was not given. ",
                              "El sistema no permitió quitar %1: no se dio la contraseña de administrador. ")
                       .arg(name)
                + unchanged();
        case PackageKit::Outcome::cancelled:
            return Text::pick("Removing %1 was cancelled. ", "Se canceló la desinstalación de %1. ").arg(name)
                + unchanged();
        case PackageKit::Outcome::dependents:
            return Text::pick("Other installed software needs %1, so the system did not remove it. ",
                              "Otros programas instalados necesitan %1, así que el sistema no la quitó. ")
                       .arg(name)
                + unchanged();
        case PackageKit::Outcome::unavailable:
            return Text::pick("PackageKit isn't available here, so %1 can't be removed from this app. In a "
                              "terminal: %2. ",
                              "PackageKit no está disponible aquí, así que %1 no se puede quitar desde esta app. En "
                              "una terminal: %2. ")
                       .arg(name, QStringLiteral("sudo apt remove ") + app.package)
                + unchanged();
        // Both use the generic message below, which shows PackageKit's detail or, when that is
        // empty, the package name.
        case PackageKit::Outcome::notFound:
        case PackageKit::Outcome::failed:
            break;
        }
        return Text::pick("The system could not remove %1 (%2). ", "El sistema no pudo quitar %1 (%2). ")
                   .arg(name, result.detail.isEmpty() ? app.package : result.detail)
            + unchanged();
    }
    case Way::snap: {
        const QString snap = snapName(app);
        if (!isTool(places.snapTool))
            return Text::pick("Snap isn't installed here, so %1 can't be removed. ",
                              "Snap no está instalado aquí, así que %1 no se puede quitar. ")
                       .arg(name)
                + unchanged();
        // Success is not judged by the tool's output: when the Snap is no longer recorded in its
        // mounts or files, it counts as removed.
        const auto said = SystemTool::run(places.snapTool, {QStringLiteral("remove"), snap}, kSnapTimeout);
        if (!PackageRecords::snap(snap, places.snapMounts, places.snapFiles))
            return std::nullopt;
        // The last line of the tool's trimmed output serves as the reason; no output, or a blank
        // one, reads as "it did not finish".
        QString why = said ? said->trimmed().section(QLatin1Char('\n'), -1) : QString();
        if (why.isEmpty())
            why = Text::pick("it did not finish", "no terminó");
        return Text::pick("Snap could not remove %1: %2. ", "Snap no pudo quitar %1: %2. ").arg(name, why)
            + unchanged();
    }
    case Way::systemFlatpak:
    case Way::userFlatpak: {
        // One branch serves both kinds; `system` chooses the installation folder and is passed on
        // to the uninstall.
        const bool system = wayOf(app) == Way::systemFlatpak;
        if (!isTool(places.flatpakTool))
            return Text::pick("Flatpak isn't installed here, so %1 can't be removed. ",
                              "Flatpak no está instalado aquí, así que %1 no se puede quitar. ")
                       .arg(name)
                + unchanged();
        const QString installation = system ? places.systemFlatpak : places.userFlatpak;
        // A returned value is the failure's reason; this message has no "Nothing was changed."
        // suffix.
        if (const auto why = FlatpakApps::uninstall(places.flatpakTool, installation, app.bundleID, system))
            return Text::pick("Flatpak could not remove %1: %2", "Flatpak no pudo quitar %1: %2").arg(name, *why);
        return std::nullopt;
    }
    case Way::none:
        return Text::pick("%1 was not installed by a package, so it can't be removed here. ",
                          "%1 no se instaló con un paquete, así que no se puede quitar aquí. ")
                   .arg(name)
            + unchanged();
    // Nothing to do here: the caller trashes the app's files.
    case Way::trash:
        break;
    }
    return std::nullopt;
}
