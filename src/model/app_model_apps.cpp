/*
 * Runs the apps and cloud actions: listing installed apps, uninstalling one, planning a removal,
 * scanning cloud files and dropping their local copies. Each action that has a busy flag sets it
 * first, hands the disk or system work to a pool through settle, and publishes the result back on
 * the main thread inside one Transaction, so lists, selections and flags change together for any
 * slot. The recover handlers clear that busy flag and put up a message when the job threw.
 * uninstall and cancelUninstall share m_uninstallCancelled, which a new uninstall replaces before
 * its job starts.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"
#include "engine/apps/app_removal.h"

#include "engine/apps/apps_scanner.h"
#include "engine/apps/cloud_scanner.h"
#include "engine/prefs/text.h"
#include "model/error_text.h"
#include "platform/file_ops.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace {

// "It left 2 system components that need an administrator: a, b. Its maker's
// uninstaller can remove them."
QString componentsText(const QStringList& components)
{
    // Only the last path component of each component is shown; two paths, for example, take the
    // plural text with both names joined by ", ".
    QStringList names;
    for (const QString& path : components)
        names << QFileInfo(path).fileName();
    return Text::count(components.size(),
                       {"It left 1 system component that need an administrator: %2. Its maker's uninstaller can "
                        "remove them.",
                        "Dejó 1 componente del sistema que necesitan permiso de administrador: %2. Puedes quitarlos "
                        "desde el desinstalador de su fabricante."},
                       {"It left %1 system components that need an administrator: %2. Its maker's uninstaller can "
                        "remove them.",
                        "Dejó %1 componentes del sistema que necesitan permiso de administrador: %2. Puedes "
                        "quitarlos desde el desinstalador de su fabricante."})
        .arg(names.join(QStringLiteral(", ")));
}

// `left` counts the chosen files whose local copy stayed; a count of 1 takes the singular text.
QString notEvictedText(qsizetype left)
{
    return Text::count(left,
                       {"1 file wasn't removed: it hasn't finished uploading to the cloud or has unsynced changes. "
                        "It stays on your computer.",
                        "1 archivo no se quitó: aún no termina de subir a la nube o tiene cambios sin "
                        "sincronizar. Sigue en tu equipo."},
                       {"%1 files weren't removed: they haven't finished uploading to the cloud or have unsynced "
                        "changes. They stay on your computer.",
                        "%1 archivos no se quitaron: aún no terminan de subir a la nube o tienen cambios sin "
                        "sincronizar. Siguen en tu equipo."});
}

// Whether a listed entry stands for the same installed software as `app`:
// the same file, or an entry of the same package, Snap or Flatpak
// installation (a package's several launcher entries go with it).
bool sameSoftware(const InstalledApp& listed, const InstalledApp& app)
{
    using Origin = InstalledApp::Origin;
    // A matching file is the same software whatever the origins say.
    if (listed.url == app.url)
        return true;
    // Entries of different origins never match unless their files are the same.
    if (listed.origin != app.origin)
        return false;
    switch (app.origin) {
    case Origin::package:
        // An entry with no package name matches no other entry, so unrelated unpackaged entries
        // are never removed together.
        return !app.package.isEmpty() && listed.package == app.package;
    case Origin::snap:
        // Only the part before the first underscore is compared: "code_code" and
        // "code_url-handler" both give "code". An id with no underscore is compared whole.
        return listed.bundleID.section(QLatin1Char('_'), 0, 0) == app.bundleID.section(QLatin1Char('_'), 0, 0);
    case Origin::userFlatpak:
    case Origin::systemFlatpak:
        // User and system Flatpak entries reach this case only with equal origins, and they match
        // on the whole id.
        return listed.bundleID == app.bundleID;
    default:
        // Any other origin matches by file only.
        return false;
    }
}

} // namespace

QFuture<void> AppModel::loadApps()
{
    // A second call while one listing runs starts nothing.
    if (m_appsLoading)
        return QtFuture::makeReadyFuture();
    assign(m_appsLoading, true, &AppModel::appsLoadingChanged);
    return settle(
        m_pools->user([list = m_env->listApps](std::stop_token stop) { return list(stop); }),
        [this](const QList<InstalledApp>& apps) {
            Transaction transaction(*this);
            // named() is applied here, not on the pool, because the language may have changed
            // while the listing ran.
            assign(m_apps, named(apps), &AppModel::appsChanged);
            assign(m_appsLoading, false, &AppModel::appsLoadingChanged);
        },
        [this](const std::exception_ptr& error) {
            // Only a non-null error puts up a message; the flag is cleared either way.
            assign(m_appsLoading, false, &AppModel::appsLoadingChanged);
            if (error)
                setMessage(scanFailedText(error));
        });
}

QFuture<void> AppModel::uninstall(const InstalledApp& app, const QStringList& leftovers)
{
    // Carries the pool's verdict to the main thread, so the publish step reads no disk or process
    // table.
    struct Done {
        bool running = false;
        AppsScanner::Uninstalled result;
        QStringList components;
        // The listed entries whose file went with the app.
        QSet<QString> vanished;
    };
    // A fresh flag per uninstall: a cancel aimed at an earlier removal cannot stop this one, and
    // cancelUninstall reaches only the job that holds this flag.
    m_uninstallCancelled = std::make_shared<std::atomic_bool>(false);
    // The job takes a copy of the current list so it can test each listed file off the main
    // thread.
    return settle(
        m_pools->user([app, leftovers, listed = m_apps, cancelled = m_uninstallCancelled] {
            // A running app is refused before anything is touched (finding
            // out reads the process table: here, off the main thread).
            if (AppsScanner::isRunning(app))
                return Done{true, {}, {}, {}};
            // The scanner is handed a check of the shared flag rather than the flag, so a cancel
            // from the main thread is seen while it waits.
            Done done{false, AppsScanner::uninstall(app, leftovers, [cancelled] { return cancelled->load(); }), {},
                      {}};
            // When the app was not trashed, no components are read and no entries are checked.
            if (!done.result.appTrashed)
                return done;
            done.components = AppsScanner::systemComponents(app);
            // Catches entries removed along with the app, such as another launcher file that the
            // package manager deleted.
            for (const InstalledApp& other : listed)
                if (!FileOps::exists(other.url))
                    done.vanished.insert(other.url);
            return done;
        }),
        [this, app](const Done& done) {
            Transaction transaction(*this);
            // A running app changes nothing: the list stays as it was.
            if (done.running) {
                setMessage(Text::pick("Quit %1 first and try again.", "Cierra %1 primero y vuelve a intentarlo.")
                               .arg(app.name));
                return;
            }
            const AppsScanner::Uninstalled& result = done.result;
            // An absent error text leaves the placeholder empty.
            if (!result.appTrashed) {
                setMessage(Text::pick("Couldn't uninstall: %1", "No se pudo desinstalar: %1")
                               .arg(result.error.value_or(QString())));
                return;
            }
            // Every entry of what is gone leaves the list, not only the one
            // the user chose.
            QList<InstalledApp> kept;
            // An entry leaves when it is the same software or its file is gone.
            for (const InstalledApp& listed : m_apps) {
                if (!sameSoftware(listed, app) && !done.vanished.contains(listed.url))
                    kept.append(listed);
            }
            assign(m_apps, kept, &AppModel::appsChanged);

            const QStringList& components = done.components;
            // bySystem holds for every way except trash and userFlatpak; the flags pick which
            // wording follows.
            const AppRemoval::Way way = AppRemoval::wayOf(app);
            // Flatpak removes its apps itself: only the leftovers are in the Trash.
            const bool byFlatpak = way == AppRemoval::Way::userFlatpak;
            // The package manager, Snap or Flatpak removed it for every user.
            const bool bySystem = way != AppRemoval::Way::trash && !byFlatpak;
            // A leftover error still keeps the list change made above, since it was published in
            // the same transaction.
            if (result.error) {
                // The app is gone from its folder, so it leaves the list; the
                // user still learns which leftover stayed behind.
                QString text = (byFlatpak ? Text::pick("%1 was removed with Flatpak, but not all its leftovers are in "
                                                       "the Trash: %2.",
                                                       "%1 se quitó con Flatpak, pero no todos sus restos están en la "
                                                       "Papelera: %2.")
                                : bySystem ? Text::pick("The system removed %1, but not all its leftovers are in the "
                                                        "Trash: %2.",
                                                        "El sistema quitó %1, pero no todos sus restos están en la "
                                                        "Papelera: %2.")
                                           : Text::pick("%1 is in the Trash, but not all its leftovers: %2.",
                                                        "%1 está en la Papelera, pero no todos sus restos: %2."))
                                   .arg(app.name, *result.error);
                if (!components.isEmpty())
                    text += QLatin1Char(' ') + componentsText(components);
                setMessage(text);
                return;
            }
            // Each success without components ends in a toast; the order of the three checks picks
            // system, Flatpak, then plain Trash.
            if (components.isEmpty() && bySystem) {
                notify(Text::pick("The system removed %1 (%2). The leftovers you chose are in the Trash; to have "
                                  "the app back, install it again.",
                                  "El sistema quitó %1 (%2). Los restos que elegiste están en la Papelera; para "
                                  "recuperar la app, vuelve a instalarla.")
                           .arg(app.name, Text::bytes(result.bytes)),
                       Toast::Tone::Success);
                return;
            }
            if (components.isEmpty() && byFlatpak) {
                notify(Text::pick("%1 was removed with Flatpak and its leftovers are in the Trash (%2). Changed your "
                                  "mind? Install it again and take them out of there.",
                                  "%1 se quitó con Flatpak y sus restos están en la Papelera (%2). Si te arrepientes, "
                                  "vuelve a instalarla y sácalos de allí.")
                           .arg(app.name, Text::bytes(result.bytes)),
                       Toast::Tone::Success);
                return;
            }
            if (components.isEmpty()) {
                notify(Text::pick("%1 and its leftovers are in the Trash (%2). Changed your mind? Take them out "
                                  "of there.",
                                  "%1 y sus restos están en la Papelera (%2). Si te arrepientes, sácalos de allí.")
                           .arg(app.name, Text::bytes(result.bytes)),
                       Toast::Tone::Success);
                return;
            }
            // With components left behind, the outcome goes to the message with their names.
            setMessage(Text::pick("%1 is in the Trash.", "%1 está en la Papelera.").arg(app.name) + QLatin1Char(' ')
                       + componentsText(components));
        },
        [this](const std::exception_ptr& error) {
            // As in the other recover handlers, only a non-null error yields a message.
            if (error)
                setMessage(unfinishedText(error));
        });
}

void AppModel::cancelUninstall()
{
    // The running uninstall reads this through the check it was given; the next uninstall starts
    // false again.
    m_uninstallCancelled->store(true);
}

QFuture<AppRemoval::Plan> AppModel::removalPlan(const InstalledApp& app)
{
    // The plan passes through unchanged; when the job fails, the recovery still returns a plan,
    // with the app's way and possible set to false, so the caller always gets one.
    return settle(
        m_pools->user([app] { return AppRemoval::plan(app); }), [](const AppRemoval::Plan& plan) { return plan; },
        [app] {
            AppRemoval::Plan unknown;
            unknown.way = AppRemoval::wayOf(app);
            unknown.possible = false;
            return unknown;
        });
}

QFuture<void> AppModel::scanCloud()
{
    if (m_cloudScanning)
        return QtFuture::makeReadyFuture();
    // The cloud scan runs on the utility pool, unlike the listing and removals, which run on the
    // user pool.
    assign(m_cloudScanning, true, &AppModel::cloudScanningChanged);
    return settle(
        m_pools->utility([scan = m_env->scanCloud](std::stop_token stop) { return scan(stop); }),
        [this](const QList<CloudFile>& files) {
            Transaction transaction(*this);
            assign(m_cloud, files, &AppModel::cloudChanged);
            // The selection is cleared because its paths came from the previous list.
            assign(m_cloudSelected, PathSet{}, &AppModel::cloudSelectedChanged);
            assign(m_cloudScanning, false, &AppModel::cloudScanningChanged);
            // cloudDone turns true only on a published scan; a failed one leaves it as it was.
            assign(m_cloudDone, true, &AppModel::cloudDoneChanged);
        },
        [this](const std::exception_ptr& error) {
            assign(m_cloudScanning, false, &AppModel::cloudScanningChanged);
            if (error)
                setMessage(scanFailedText(error));
        });
}

QFuture<void> AppModel::evictCloud()
{
    if (m_cloudEvicting)
        return QtFuture::makeReadyFuture();
    // Walks the list, not the selection, so chosen keeps the list's order and a selected path that
    // is no longer listed is skipped.
    QList<CloudFile> chosen;
    QStringList paths;
    for (const CloudFile& file : m_cloud) {
        if (m_cloudSelected.contains(file.url)) {
            chosen.append(file);
            paths.append(file.url);
        }
    }
    assign(m_cloudEvicting, true, &AppModel::cloudEvictingChanged);
    return settle(
        m_pools->user([paths] { return CloudScanner::evict(paths); }),
        [this, chosen](const QStringList& evicted) {
            Transaction transaction(*this);
            assign(m_cloudEvicting, false, &AppModel::cloudEvictingChanged);
            // The pool returns the paths it actually evicted; only these leave the list and the
            // selection.
            const PathSet gone(evicted.begin(), evicted.end());
            qint64 freed = 0;
            // Sums only the chosen files that were evicted: chosen files of 2, 3 and 5 MB with the
            // 5 MB one kept give 5 MB freed.
            for (const CloudFile& file : chosen) {
                if (gone.contains(file.url))
                    freed += file.bytes;
            }
            QList<CloudFile> kept;
            for (const CloudFile& file : m_cloud) {
                if (!gone.contains(file.url))
                    kept.append(file);
            }
            assign(m_cloud, kept, &AppModel::cloudChanged);
            // Files that were not evicted stay selected, so the user can try them again.
            assign(m_cloudSelected, m_cloudSelected - gone, &AppModel::cloudSelectedChanged);

            // With 3 chosen and 2 evicted, left is 1 and the singular message explains why one
            // file stayed.
            const qsizetype left = chosen.size() - gone.size();
            if (left == 0)
                notify(Text::pick("Done: %1 are back to cloud-only.", "Listo: %1 vuelven a estar solo en la nube.")
                           .arg(Text::bytes(freed)),
                       Toast::Tone::Success);
            else
                setMessage(notEvictedText(left));
        },
        [this](const std::exception_ptr& error) {
            // The flag clears even when the job threw, so a later drop can start.
            assign(m_cloudEvicting, false, &AppModel::cloudEvictingChanged);
            if (error)
                setMessage(unfinishedText(error));
        });
}
