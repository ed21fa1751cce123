/*
 * Maps the model's findings and flags to what the cleanup screen shows, using pure functions only.
 * groups() sorts findings into one entry per group that has any. The selection helpers count only
 * findings that are not in use and not marked Never. screenState() derives the pose, the body, the
 * pill and the bar from the scan flags. The Texts functions pick each string's English or Spanish
 * form through Text::pick and fill its numbers in.
 */
#include "screens/cleanup/cleanup_rows.h"

#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"

#include <cmath>
#include <limits>

namespace CleanupRows {

QList<Group> groups(const QList<Finding>& findings)
{
    QList<Group> out;
    // The group order sets the output order. Each group scans all findings, so the findings keep
    // their own order inside it.
    for (const Place::Group group : Place::Group::allCases()) {
        Group entry{group, {}};
        for (const Finding& finding : findings) {
            if (finding.place.group == group)
                entry.items.append(finding);
        }
        if (!entry.items.isEmpty())
            out.append(std::move(entry));
    }
    return out;
}

qint64 total(const QList<Finding>& items)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 sum = 0;
    for (const Finding& item : items) {
        // A negative size counts as 0. The check is made before the add because signed overflow is
        // undefined. Example: with a sum of kMax - 5, adding 10 stays at kMax.
        const qint64 bytes = std::max<qint64>(item.bytes, 0);
        sum = bytes > kMax - sum ? kMax : sum + bytes;
    }
    return sum;
}

bool selectable(const Finding& finding) { return !finding.inUse && finding.place.safety != Safety::Never; }

QStringList selectablePaths(const QList<Finding>& items)
{
    QStringList paths;
    for (const Finding& item : items) {
        if (selectable(item))
            paths.append(item.path);
    }
    return paths;
}

// Skips unselectable items. If none are selectable, the result is false, so the select-all box is
// never ticked for an empty or locked group.
bool allSelected(const QList<Finding>& items, const QSet<QString>& selected)
{
    bool any = false;
    for (const Finding& item : items) {
        if (!selectable(item))
            continue;
        if (!selected.contains(item.path))
            return false;
        any = true;
    }
    return any;
}

bool rowTicked(const Finding& finding, const QSet<QString>& selected)
{
    // An item in use never shows ticked, even if its path is in the selection.
    return !finding.inUse && selected.contains(finding.path);
}

Mark mark(const Finding& finding)
{
    // Checked first, so an open item that also regrows shows only "Open now".
    if (finding.inUse)
        return Mark::OpenNow;
    return finding.place.regrows ? Mark::GrowsBack : Mark::None;
}

QString markSymbol(Mark mark)
{
    switch (mark) {
    case Mark::OpenNow:
        return QStringLiteral("exclamationmark.circle");
    case Mark::GrowsBack:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case Mark::None:
        break;
    }
    return {};
}

// Example: 75 findings show 60 rows; a negative count shows 0.
qsizetype shownRows(qsizetype count) { return std::clamp<qsizetype>(count, 0, kShownRows); }

QString moreText(qsizetype count)
{
    if (count <= kShownRows)
        return {};
    // Example: 75 findings give "…and 15 more" in English.
    return Text::pick("…and %1 more", "…y %1 más").arg(count - kShownRows);
}

QString symbol(Place::Group group)
{
    switch (group) {
    case Place::Group::Caches:
        return QStringLiteral("tray.full");
    case Place::Group::Logs:
        return QStringLiteral("doc.text");
    case Place::Group::Developer:
        return QStringLiteral("hammer");
    case Place::Group::Creators:
        return QStringLiteral("film.stack");
    case Place::Group::Installers:
        return QStringLiteral("shippingbox");
    case Place::Group::Mail:
        return QStringLiteral("paperclip");
    case Place::Group::Backups:
        return QStringLiteral("iphone");
    case Place::Group::Messaging:
        return QStringLiteral("bubble.left.and.bubble.right");
    case Place::Group::Trash:
        return QStringLiteral("trash");
    }
    return {};
}

ScreenState screenState(const ModelState& model)
{
    ScreenState state;
    // Scanning wins over every other state. After a scan, no findings celebrates and findings
    // shows the idea pose. Before any scan, the cleaning pose shows.
    if (model.scanning)
        state.pose = Pose::Buscando;
    else if (model.scannedOnce && !model.hasFindings)
        state.pose = Pose::Celebrando;
    else if (model.scannedOnce)
        state.pose = Pose::Idea;
    else
        state.pose = Pose::Limpiando;

    // The body follows the same order: scanning, never scanned, nothing found, groups.
    if (model.scanning)
        state.body = Body::Scanning;
    else if (!model.scannedOnce)
        state.body = Body::Start;
    else if (!model.hasFindings)
        state.body = Body::Empty;
    else
        state.body = Body::Groups;

    state.pill = model.scannedOnce;
    state.bar = model.scannedOnce && model.hasFindings;
    // The bar shows whenever a finished scan found something, but is enabled only with bytes
    // selected and no scan or move running. Example: findings with nothing selected show a
    // disabled bar.
    state.barEnabled = state.bar && model.selectedBytes > 0 && !model.scanning && !model.moving;
    // std::clamp returns NaN unchanged, because every comparison with NaN is false, so NaN is
    // caught first and becomes 0.
    state.progress = std::isnan(model.progress) ? 0.0 : std::clamp(model.progress, 0.0, 1.0);
    return state;
}

namespace Texts {

QString title() { return Text::pick("Cleanup", "Limpieza"); }

QString subtitle()
{
    return Text::pick("Caches, logs, developer and video-app leftovers. Each item says what it is, whether it grows "
                      "back and what happens if it goes.",
                      "Cachés, registros, restos de desarrollo y de apps de video. Cada cosa dice qué es, si vuelve "
                      "a crecer y qué pasa si la quitas.");
}

QString pill(qint64 selectedBytes)
{
    return Text::pick("%1 selected", "%1 seleccionados").arg(Text::bytes(selectedBytes));
}

QString scanning() { return Text::pick("Measuring every folder…", "Midiendo cada carpeta…"); }

QString start()
{
    return Text::pick("I only look at known places. Nothing is touched until you say so.",
                      "Reviso solo lugares conocidos. Nada se toca hasta que tú lo digas.");
}

QString scan() { return Text::pick("Scan", "Escanear"); }

QString empty() { return Text::pick("All tidy! Nothing to clean.", "¡Todo en orden! No encontré nada que sobre."); }

QString barText(int days)
{
    // Prefs::days formats the day count.
    return Text::pick("Everything waits %1 in quarantine before it's deleted.",
                      "Todo pasa %1 en cuarentena antes de borrarse.")
        .arg(Prefs::days(days));
}

QString barButton(qint64 selectedBytes)
{
    return Text::pick("Move %1 to quarantine", "Mover %1 a la cuarentena").arg(Text::bytes(selectedBytes));
}

QString openNow() { return Text::pick("Open now", "Abierta ahora"); }

QString openNowHelp()
{
    return Text::pick("This app is open. Quit it and scan again to clean it safely.",
                      "Esta app está abierta. Ciérrala y vuelve a escanear para limpiarla sin problemas.");
}

QString growsBack() { return Text::pick("Grows back", "Vuelve a crecer"); }

QString reveal() { return Text::pick("Show in the file manager", "Mostrar en el gestor de archivos"); }

QString whatIsThis() { return Text::pick("What is this?", "¿Qué es esto?"); }

QString whatIsThisAbout(const QString& item) { return Text::pick("What is %1?", "¿Qué es %1?").arg(item); }

QString whatItIs() { return Text::pick("What it is", "Qué es"); }

QString ifItGoes() { return Text::pick("If it goes", "Si lo quitas"); }

QString fold(bool open, qsizetype count, const QString& group)
{
    // One item takes the singular form; any other count, zero included, takes the plural.
    if (open)
        return count == 1 ? Text::pick("Hide 1 item in %1", "Ocultar 1 elemento de %1").arg(group)
                          : Text::pick("Hide %1 items in %2", "Ocultar %1 elementos de %2").arg(count).arg(group);
    return count == 1 ? Text::pick("Show 1 item in %1", "Mostrar 1 elemento de %1").arg(group)
                      : Text::pick("Show %1 items in %2", "Mostrar %1 elementos de %2").arg(count).arg(group);
}

QString rowsBelow(qsizetype count)
{
    // Same split: exactly 1 is singular, anything else plural.
    return count == 1 ? Text::pick("1 more item below", "1 elemento más abajo")
                      : Text::pick("%1 more items below", "%1 elementos más abajo").arg(count);
}

} // namespace Texts

} // namespace CleanupRows
