/*
 * Turns the clutter model's lists and flags into what the clutter screen shows: the tab order,
 * names and keys, which body and mascot pose a scan state gets, the bytes a selection frees, and
 * the bilingual texts. The byte figure comes in two steps: sizes turns the large, forgotten and
 * duplicate lists into a path-to-bytes table, and selectedBytes sums only the ticked paths against
 * that table. inICloud asks the platform about each ticked path. The Texts pick English or Spanish
 * through Text::pick.
 */
#include "screens/clutter/clutter_rows.h"

#include "engine/prefs/date_text.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/tilde_path.h"
#include "platform/ubiquity.h"

#include <QtCore/QHash>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

const QList<ClutterRows::Tab>& ClutterRows::tabs()
{
    // The order here is the order of the segmented control's segments, so an index from the
    // control maps back to a tab through this list.
    static const QList<Tab> kTabs{Tab::Duplicates, Tab::Large, Tab::Forgotten};
    return kTabs;
}

QString ClutterRows::rawValue(Tab tab)
{
    // Forgotten breaks out to the shared return below, so a value outside the three cases also
    // gets "forgotten" and the function always returns a key.
    switch (tab) {
    case Tab::Duplicates: return u"duplicates"_s;
    case Tab::Large: return u"large"_s;
    case Tab::Forgotten: break;
    }
    return u"forgotten"_s;
}

QString ClutterRows::title(Tab tab)
{
    switch (tab) {
    case Tab::Duplicates: return Text::pick("Duplicates", "Repetidos");
    case Tab::Large: return Text::pick("Large", "Grandes");
    case Tab::Forgotten: break;
    }
    return Text::pick("Forgotten downloads", "Descargas olvidadas");
}

ClutterRows::Body ClutterRows::body(const State& state)
{
    // Scanning wins over done: a rescan after results shows the scanning card again, not the
    // earlier results.
    if (state.scanning)
        return Body::Scanning;
    if (!state.done)
        return Body::Start;
    return Body::Results;
}

std::optional<Pose> ClutterRows::pose(const State& state)
{
    if (state.scanning)
        return Pose::Buscando;
    if (!state.done)
        return std::nullopt; // the world's own
    // After a finished scan, Idea when something was found and Celebrando when all three lists
    // were empty.
    return state.anything ? Pose::Idea : Pose::Celebrando;
}

ClutterRows::Sizes ClutterRows::sizes(const QList<LooseFile>& large, const QList<LooseFile>& forgotten,
                                      const QList<DuplicateSet>& duplicates)
{
    // A large or forgotten file's own figure comes first; a copy that is also
    // large keeps it.
    Sizes sizes;
    // Large is read before forgotten, so a path listed in both counts once at its large figure:
    // 600 in large and 590 in forgotten gives 600.
    for (const QList<LooseFile>* list : {&large, &forgotten}) {
        for (const LooseFile& file : *list) {
            if (!sizes.contains(file.url))
                sizes.insert(file.url, file.bytes);
        }
    }
    // Copies come last and only fill paths not yet in the table; each path in a set's files counts
    // that set's bytesEach.
    for (const DuplicateSet& set : duplicates) {
        for (const QString& file : set.files) {
            if (!sizes.contains(file))
                sizes.insert(file, set.bytesEach);
        }
    }
    return sizes;
}

qint64 ClutterRows::selectedBytes(const Sizes& sizes, const QSet<QString>& selected)
{
    qint64 total = 0;
    for (const QString& path : selected) {
        // A path absent from the table adds 0, and a negative figure is clamped to 0, so the total
        // never goes down.
        const qint64 bytes = qMax<qint64>(0, sizes.value(path, 0));
        // On overflow the sum saturates: with the total already 10 below the qint64 maximum and a
        // 20-byte file next, the result is the maximum, not a wrapped negative number.
        if (__builtin_add_overflow(total, bytes, &total))
            return std::numeric_limits<qint64>::max();
    }
    return total;
}

qint64 ClutterRows::selectedBytes(const QSet<QString>& selected, const QList<LooseFile>& large,
                                  const QList<LooseFile>& forgotten, const QList<DuplicateSet>& duplicates)
{
    // This form builds the whole table for one sum, so a screen that sums on every tick keeps the
    // table and calls the two-step form instead.
    return selectedBytes(sizes(large, forgotten, duplicates), selected);
}

int ClutterRows::inICloud(const QSet<QString>& selected)
{
    int count = 0;
    // One platform lookup per ticked path, so each call costs in proportion to the selection.
    for (const QString& path : selected) {
        const std::optional<Ubiquity::Item> item = Ubiquity::item(path);
        if (item && item->ubiquitous)
            ++count;
    }
    return count;
}

QStringList ClutterRows::sortedPaths(const QSet<QString>& selected)
{
    QStringList paths(selected.begin(), selected.end());
    // A QSet iterates in no fixed order; sorting gives the same list for the same selection.
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool ClutterRows::barEnabled(bool anythingTicked, bool scanning, bool moving, bool handingOff)
{
    return anythingTicked && !scanning && !moving && !handingOff;
}

// ---- Texts ----

QString ClutterRows::Texts::title() { return Text::pick("My clutter", "Mi desorden"); }

QString ClutterRows::Texts::subtitle()
{
    return Text::pick("Duplicate files, giant ones and downloads you forgot, in your folders. The libraries your photo "
                      "and music apps keep in Pictures and Music are left alone; loose photos are in Photos & videos.",
                      "Archivos repetidos, gigantes y descargas que ya ni recuerdas, en tus carpetas. Las bibliotecas "
                      "de tus apps de fotos y música en Imágenes y Música no se tocan; las fotos sueltas están en "
                      "Fotos y videos.");
}

QString ClutterRows::Texts::pill(qsizetype duplicates, qsizetype large)
{
    // The suffix is empty only for exactly one: 0 reads "0 duplicates", 1 reads "1 duplicate".
    const auto s = [](qsizetype n) { return n == 1 ? QString() : u"s"_s; };
    if (Text::isSpanish())
        return u"%1 repetido%2 · %3 grande%4"_s.arg(QString::number(duplicates), s(duplicates), QString::number(large),
                                                      s(large));
    // The English form pluralises only the duplicates: 2 and 3 give "2 duplicates · 3 large".
    return u"%1 duplicate%2 · %3 large"_s.arg(QString::number(duplicates), s(duplicates), QString::number(large));
}

QString ClutterRows::Texts::scanning()
{
    return Text::pick("Reading your folders and comparing files…", "Leyendo tus carpetas y comparando archivos…");
}

QString ClutterRows::Texts::start()
{
    return Text::pick("I check Downloads, Desktop, Documents, Videos, Music and Pictures.",
                      "Reviso Descargas, Escritorio, Documentos, Videos, Música e Imágenes.");
}

QString ClutterRows::Texts::search() { return Text::pick("Search", "Buscar"); }

QString ClutterRows::Texts::emptyLarge()
{
    return Text::pick("No files of 500 MB or more in your folders.", "No hay archivos de 500 MB o más en tus carpetas.");
}

QString ClutterRows::Texts::emptyForgotten()
{
    return Text::pick("No forgotten downloads. So tidy!", "No hay descargas olvidadas. ¡Qué orden!");
}

QString ClutterRows::Texts::detail(const LooseFile& file, const QDateTime& now)
{
    // Only a leading home folder is written "~" ("/home/al" inside "/home/alice" is not).
    const QString folder = TildePath::folderOf(file.url);
    // With no open date, or an invalid one, the line is the folder alone, passed through shownName
    // rather than isolated.
    if (!file.lastOpened || !file.lastOpened->isValid())
        return Text::shownName(folder);
    // The folder set apart: a right-to-left name keeps " · opened …" after it.
    return Text::isolated(folder)
         + Text::pick(" · opened %1", " · abierto %1").arg(DateText::relative(*file.lastOpened, now));
}

QString ClutterRows::Texts::barText(int inICloud, int quarantineDays)
{
    // The cloud-drive warning takes the bar's line whenever any ticked path is in the cloud drive;
    // the quarantine length shows only when none is.
    if (inICloud > 0)
        return Text::pick("%1 of what's marked is in your cloud drive: moving it also removes it from your other "
                          "devices (it comes back if you put it back).",
                          "%1 de lo marcado está en tu nube: al moverlo se quita también de tus otros equipos "
                          "(vuelve si lo devuelves).")
            .arg(inICloud);
    return Text::pick("Everything waits %1 in quarantine before it's deleted.",
                      "Todo pasa %1 en cuarentena antes de borrarse.")
        .arg(Prefs::days(quarantineDays));
}

QString ClutterRows::Texts::barButton(qint64 bytes)
{
    // The button names the total the move frees, formatted by Text::bytes.
    return Text::pick("Move %1 to quarantine", "Mover %1 a la cuarentena").arg(Text::bytes(bytes));
}

QString ClutterRows::Texts::handOff() { return Text::pick("Move to a disk…", "Pasar a un disco…"); }
