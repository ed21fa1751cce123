/*
 * Holds the media screen's stateless helpers. They map tabs to and from raw strings, take counts
 * and file sizes from a MediaReport, and decide the bar, body, pose, badge and progress states.
 * The Texts namespace builds every shown string through Text::pick, one English and one Spanish
 * version. Some texts read the current language, the locale or the quarantine days they are given.
 */
#include "screens/media/media_rows.h"

#include "engine/prefs/date_text.h"
#include "engine/prefs/pretty_path.h"
#include "engine/prefs/text.h"
#include "engine/prefs/prefs.h"
#include "platform/system_locale.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace MediaRows {

// Paired with tabFromRaw. An enum value outside the four gives an empty string.
QString rawValue(Tab tab)
{
    switch (tab) {
    case Tab::Similar:
        return u"similar"_s;
    case Tab::Duplicates:
        return u"duplicates"_s;
    case Tab::Videos:
        return u"videos"_s;
    case Tab::Screenshots:
        return u"screenshots"_s;
    }
    return {};
}

// Looks through kTabs, so an unknown or empty raw string gives nullopt.
std::optional<Tab> tabFromRaw(const QString& raw)
{
    for (const Tab tab : kTabs) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

int count(const MediaReport& report, Tab tab)
{
    switch (tab) {
    case Tab::Similar:
        return int(report.similar.size());
    case Tab::Duplicates:
        return int(report.duplicates.size());
    case Tab::Videos:
        return int(report.heavyVideos.size());
    case Tab::Screenshots:
        return int(report.screenshots.size());
    }
    return 0;
}

Sizes sizes(const MediaReport& report)
{
    Sizes out;
    // Reserves assuming about four files per look-alike group and two per duplicate set.
    out.reserve(report.heavyVideos.size() + report.screenshots.size() + report.similar.size() * 4
                + report.duplicates.size() * 2);
    // A later insert of the same path replaces the earlier size, so a file in several lists takes
    // its duplicate-set size if it has one.
    for (const LooseFile& file : report.heavyVideos)
        out.insert(file.url, file.bytes);
    for (const LooseFile& file : report.screenshots)
        out.insert(file.url, file.bytes);
    for (const SimilarGroup& group : report.similar) {
        for (const MediaFile& file : group.files)
            out.insert(file.url, file.bytes);
    }
    for (const DuplicateSet& set : report.duplicates) {
        for (const QString& file : set.files)
            out.insert(file, set.bytesEach);
    }
    return out;
}

qint64 selectedBytes(const Sizes& sizes, const QSet<QString>& selected)
{
    qint64 total = 0;
    for (const QString& path : selected) {
        // Missing paths and negative sizes count as 0. The sum saturates: total at max minus 5
        // plus a 10-byte file gives max, not an overflow.
        const qint64 bytes = std::max<qint64>(0, sizes.value(path, 0));
        total = bytes > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max()
                                                                     : total + bytes;
    }
    return total;
}

qint64 selectedBytes(const MediaReport& report, const QSet<QString>& selected)
{
    return selectedBytes(sizes(report), selected);
}

bool barEnabled(const BarInput& input)
{
    // The bar works only with something marked and nothing else running: no hand-off, scan, move,
    // or compression of a marked file.
    return input.anyMarked && !input.handingOff && !input.scanning && !input.moving && !input.markedCompressing;
}

bool anyCompressing(const QSet<QString>& selected, const QMap<QString, double>& compressing)
{
    // Few videos compress at once; the selection may be large.
    for (auto it = compressing.cbegin(); it != compressing.cend(); ++it) {
        if (selected.contains(it.key()))
            return true;
    }
    return false;
}

Body body(bool scanning, bool done)
{
    // A scan in progress wins even when an earlier scan finished.
    if (scanning)
        return Body::Scanning;
    return done ? Body::Tabs : Body::Start;
}

std::optional<Pose> pose(bool scanning, bool done, const MediaReport& report)
{
    if (scanning)
        return Pose::Buscando;
    // Nothing has been scanned yet, so no pose is shown.
    if (!done)
        return std::nullopt;
    const bool found = !report.duplicates.isEmpty() || !report.similar.isEmpty() || !report.heavyVideos.isEmpty()
                       || !report.screenshots.isEmpty();
    return found ? Pose::Idea : Pose::Celebrando;
}

// The notice about blocked folders waits until the scan ends.
bool folderNotice(bool scanning, const QStringList& blocked) { return !scanning && !blocked.isEmpty(); }

double clampedProgress(double progress)
{
    // std::clamp would pass NaN through, so it is mapped to 0 first; -0.3 becomes 0 and 1.4
    // becomes 1.
    if (std::isnan(progress))
        return 0;
    return std::clamp(progress, 0.0, 1.0);
}

Badge badge(bool kept, bool chosenByYou, bool marked)
{
    // A kept file always gets a kept badge, whether or not it is marked.
    if (kept)
        return chosenByYou ? Badge::KeptByYou : Badge::KeptBest;
    return marked ? Badge::Marked : Badge::LookAlike;
}

int markedInGroup(const SimilarGroup& group, const QSet<QString>& selected)
{
    int marked = 0;
    for (const MediaFile& file : group.files) {
        // The kept file never counts, even if it sits in the selection.
        if (file.url != group.keep && selected.contains(file.url))
            ++marked;
    }
    return marked;
}

namespace Texts {

namespace {
// Empty only for exactly 1, so 0 and 2 both take "s".
QString plural(qint64 n) { return n == 1 ? QString() : u"s"_s; }
} // namespace

QString title() { return Text::pick("Photos & videos", "Fotos y videos"); }

QString subtitle()
{
    return Text::pick("The photos and videos you keep as files in your folders. Your photo app's library and your "
                      "project folders are left alone.",
                      "Las fotos y videos que guardas como archivos en tus carpetas. La biblioteca de tu app de fotos "
                      "y las carpetas de tus proyectos no se tocan.");
}

QString pill(int photos, int videos)
{
    // For 1 photo and 0 videos this gives "1 photo · 0 videos"; in Spanish the same "s" turns "
    // foto" into " fotos".
    return QString::number(photos) + Text::pick(" photo", " foto") + plural(photos) + u" · "_s
           + QString::number(videos) + u" video"_s + plural(videos);
}

QString scanning()
{
    return Text::pick("Looking at your photos and videos and comparing them…",
                      "Mirando tus fotos y videos y comparándolos…");
}

QString start()
{
    return Text::pick("I look for look-alike and duplicate photos, heavy videos and old screenshots in Downloads, "
                      "Desktop, Documents, Movies, Music and Pictures.",
                      "Busco fotos parecidas y repetidas, videos pesados y capturas viejas en Descargas, Escritorio, "
                      "Documentos, Películas, Música e Imágenes.");
}

QString search() { return Text::pick("Search", "Buscar"); }

QString tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::Similar:
        return Text::pick("Look-alike", "Parecidas");
    case Tab::Duplicates:
        return Text::pick("Duplicates", "Repetidas");
    case Tab::Videos:
        return Text::pick("Heavy videos", "Videos pesados");
    case Tab::Screenshots:
        return Text::pick("Screenshots", "Capturas");
    }
    return {};
}

// For example "Screenshots (12)".
QString segment(Tab tab, int count) { return tabTitle(tab) + u" ("_s + QString::number(count) + u')'; }

QString similarEmpty() { return Text::pick("No look-alike photos. Nice!", "No encontré fotos parecidas. ¡Bien!"); }

QString groups(int count)
{
    return Text::count(count, {"1 group of look-alike photos", "1 grupo de fotos parecidas"},
                       {"%1 groups of look-alike photos", "%1 grupos de fotos parecidas"});
}

QString groupsNote()
{
    return Text::pick("Photos in the same folder, taken minutes apart, that look almost the same. The sharpest one "
                      "stays; you mark which go.",
                      "Fotos de la misma carpeta, tomadas con minutos de diferencia, que se ven casi iguales. La de "
                      "mejor resolución se queda; tú marcas cuáles se van.");
}

QString groupsOverflow(int count)
{
    // Empty while everything fits; otherwise it counts only the groups not shown.
    if (count <= kShownGroups)
        return {};
    return Text::count(count - kShownGroups,
                       {"…and 1 more group. Review these and search again.",
                        "…y 1 grupo más. Revisa estos y vuelve a buscar."},
                       {"…and %1 more groups. Review these and search again.",
                        "…y %1 grupos más. Revisa estos y vuelve a buscar."});
}

QString filesOverflow(qsizetype count)
{
    // Empty while everything fits; otherwise it counts only the files beyond kShownFiles.
    if (count <= kShownFiles)
        return {};
    return Text::pick("…and %1 more.", "…y %1 más.").arg(QString::number(count - kShownFiles));
}

QString videosNote()
{
    return Text::pick("Videos of 100 MB or more, heaviest first.", "Videos de 100 MB o más, el más pesado primero.");
}

QString videosEmpty()
{
    return Text::pick("No videos of 100 MB or more in your folders.", "No hay videos de 100 MB o más en tus carpetas.");
}

QString screenshotsNote()
{
    return Text::pick("Screenshots saved as files, oldest first.",
                      "Capturas de pantalla guardadas como archivo, la más antigua primero.");
}

QString screenshotsEmpty()
{
    return Text::pick("No loose screenshots. So tidy!", "No hay capturas de pantalla sueltas. ¡Qué orden!");
}

QString compressing() { return Text::pick("Compressing…", "Comprimiendo…"); }

QString compressingStatus(double progress)
{
    // Floors, so 0.999 shows 99 % and only a finished 1.0 shows 100 %. The 1e-9 catches rounding:
    // 0.29 × 100 is 28.999999999999996 in double, which would otherwise show 28.
    const auto percent = static_cast<int>(std::floor(clampedProgress(progress) * 100 + 1e-9));
    return Text::pick("Compressing… %1 %", "Comprimiendo… %1 %").arg(percent);
}
QString compress() { return Text::pick("Compress…", "Comprimir…"); }

QString compressHelp()
{
    return Text::pick("Makes a lighter copy and sends the original to quarantine",
                      "Hace una copia más liviana y manda el original a la cuarentena");
}

QString preview() { return Text::pick("Preview", "Vista previa"); }
QString reveal() { return Text::pick("Show in the file manager", "Mostrar en el gestor de archivos"); }

QString markFile(const QString& name) { return Text::pick("Mark %1", "Marcar %1").arg(name); }
QString compressFile(const QString& name) { return Text::pick("Compress %1…", "Comprimir %1…").arg(name); }
QString keepFile(const QString& name) { return Text::pick("Keep %1", "Conservar %1").arg(name); }

QString detail(const LooseFile& file, const QString& home)
{
    QString text = PrettyPath::folder(file.url, home);
    // The date is added only when one is known and valid; otherwise just the folder is shown.
    if (file.added && file.added->isValid())
        text += u" · "_s + DateText::abbreviated(*file.added, SystemLocale::current(), false);
    return text;
}

QString barText(int days)
{
    return Text::pick("Everything waits %1 in quarantine before it's deleted. I show you the list before moving.",
                      "Todo pasa %1 en cuarentena antes de borrarse. Antes de mover te muestro la lista.")
        .arg(Prefs::days(days));
}

QString barButton(qint64 bytes)
{
    return Text::pick("Move %1 to quarantine", "Mover %1 a la cuarentena").arg(Text::bytes(bytes));
}

QString moveToDisk() { return Text::pick("Move to a disk…", "Pasar a un disco…"); }

QString alike(qsizetype count)
{
    return u"· "_s + QString::number(count) + Text::pick(" alike", " parecidas");
}

QString marked(int count)
{
    // English keeps "marked" for any count; only Spanish adds the plural, so 3 gives "3 marcadas".
    return QString::number(count) + Text::pick(" marked", " marcada") + (Text::isSpanish() ? plural(count) : QString());
}

QString upTo(qint64 saving) { return Text::pick("Up to ", "Hasta ") + Text::bytes(saving); }

QString badge(Badge badge)
{
    switch (badge) {
    case Badge::KeptByYou:
        return Text::pick("STAYS · your pick", "SE QUEDA · la elegiste");
    case Badge::KeptBest:
        return Text::pick("STAYS · the best", "SE QUEDA · la mejor");
    case Badge::Marked:
        return Text::pick("GOES TO QUARANTINE", "IRÁ A CUARENTENA");
    case Badge::LookAlike:
        return Text::pick("LOOK-ALIKE", "PARECIDA");
    }
    return {};
}

QString photoDetail(qint64 pixels, qint64 bytes)
{
    QString text;
    // Always a point before the decimal, whatever the language.
    if (pixels >= 1)
        text = QString::asprintf("%.1f MP · ", static_cast<double>(pixels) / 1'000'000.0);
    return text + Text::bytes(bytes);
}

QString keepThis() { return Text::pick("Keep this", "Conservar esta"); }

QString keepThisHelp()
{
    return Text::pick("Make this one stay instead", "Que esta se quede en lugar de la otra");
}


QString sheetTitle() { return Text::pick("Compress this video?", "¿Comprimir este video?"); }

QString sheetFile(const QString& name, qint64 bytes) { return name + u" · "_s + Text::bytes(bytes); }

// Four steps in the order the compression runs; only the last one states the quarantine days.
QStringList steps(int days)
{
    return {
        Text::pick("I make an HEVC copy, which takes less space with nearly the same quality.",
                   "Hago una copia en HEVC, que ocupa menos con casi la misma calidad."),
        Text::pick("I check that it plays and lasts just as long.", "Compruebo que se reproduce y dura lo mismo."),
        Text::pick("If it doesn't save at least 20 %, I discard it and touch nothing.",
                   "Si no ahorra al menos un 20 %, la descarto y no toco nada."),
        Text::pick("If it saves, the copy stays next to the original and the original waits %1 in quarantine.",
                   "Si ahorra, la copia queda junto al original y el original espera %1 en la cuarentena.")
            .arg(Prefs::days(days)),
    };
}

QString sheetNote()
{
    return Text::pick("Long videos can take a few minutes. You can keep using Tovalin meanwhile.",
                      "Puede tardar unos minutos en videos largos. Puedes seguir usando Tovalin mientras tanto.");
}

QString cancel() { return Text::pick("Cancel", "Cancelar"); }
QString compressButton() { return Text::pick("Compress", "Comprimir"); }

} // namespace Texts

} // namespace MediaRows
