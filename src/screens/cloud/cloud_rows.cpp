/*
 * Pure helpers that turn the cloud screen's model values into what it shows: the body and pose,
 * byte totals, a folder caption, whether the bar acts, and the texts in both languages picked
 * through Text::pick. Byte sums go through a saturating add, so the totals of many large files
 * never wrap around.
 */
#include "screens/cloud/cloud_rows.h"

#include "engine/prefs/text.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Negative sizes count as zero, and an overflowing sum sticks at the qint64 maximum: max - 10 plus
// 20 gives max. __builtin_add_overflow is the GCC/Clang builtin that reports the overflow.
qint64 addSaturated(qint64 total, qint64 bytes)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(total, qMax<qint64>(0, bytes), &sum))
        return std::numeric_limits<qint64>::max();
    return sum;
}

} // namespace

// No drive wins over everything else, then a running scan beats a finished one, so scanning again
// after a finished scan shows Scanning. Only a finished scan chooses between Empty and List.
CloudRows::Body CloudRows::body(bool scanning, bool done, bool empty, bool drive)
{
    if (!drive)
        return Body::NoDrive;
    if (scanning)
        return Body::Scanning;
    if (!done)
        return Body::Start;
    return empty ? Body::Empty : Body::List;
}

// A running scan is checked first; a finished scan shows Celebrando when nothing was found and
// Idea when files are listed.
std::optional<Pose> CloudRows::pose(bool scanning, bool done, bool empty)
{
    if (scanning)
        return Pose::Buscando;
    if (!done)
        return std::nullopt; // the world's own
    return empty ? Pose::Celebrando : Pose::Idea;
}

// Walks the listed files, not the chosen set, so only listed files are looked up in it.
qint64 CloudRows::chosenBytes(const QList<CloudFile>& files, const QSet<QString>& chosen)
{
    qint64 total = 0;
    for (const CloudFile& file : files) {
        if (chosen.contains(file.url))
            total = addSaturated(total, file.bytes);
    }
    return total;
}

qint64 CloudRows::totalBytes(const QList<CloudFile>& files)
{
    qint64 total = 0;
    for (const CloudFile& file : files)
        total = addSaturated(total, file.bytes);
    return total;
}

// cleanPath drops a trailing slash, path() takes the parent, and fileName() its last part:
// "/a/b/c.pdf" gives "b". That one drive folder name is swapped for a readable label.
QString CloudRows::folderName(const QString& path)
{
    const QString folder = QFileInfo(QFileInfo(QDir::cleanPath(path)).path()).fileName();
    if (folder == u"com~apple~CloudDocs")
        return Text::pick("Cloud drive", "Nube");
    return folder;
}

// Zero chosen bytes disables the bar, as does a running scan or drop.
bool CloudRows::barEnabled(qint64 chosenBytes, bool busy) { return chosenBytes > 0 && !busy; }

QString CloudRows::Texts::title() { return Text::pick("Cloud", "Nube"); }

QString CloudRows::Texts::subtitle(bool drive)
{
    if (!drive)
        return Text::pick("Where a cloud drive keeps copies of its files on the computer, their downloads can be "
                          "removed here without deleting anything.",
                          "Donde una nube guarda copias de sus archivos en el equipo, aquí se pueden quitar sus "
                          "descargas sin borrar nada.");
    return Text::pick("Big files of your cloud drive that also take space on your computer. Remove the download: they "
                      "stay in the cloud and on your other devices, and come back when you open them.",
                      "Archivos grandes de tu nube que también ocupan espacio en tu equipo. Quita la descarga: "
                      "siguen en la nube y en tus otros equipos, y bajan solos cuando los abras.");
}

QString CloudRows::Texts::pill(qsizetype files, qint64 bytes)
{
    // The suffix is dropped only for exactly one file, so 0 files reads "0 files"; both languages
    // share it.
    const QString s = files == 1 ? QString() : u"s"_s;
    return Text::pick(u"%1 file%2 · %3"_s, u"%1 archivo%2 · %3"_s).arg(QString::number(files), s, Text::bytes(bytes));
}

QString CloudRows::Texts::scanning() { return Text::pick("Checking your cloud drive…", "Revisando tu nube…"); }

QString CloudRows::Texts::start()
{
    return Text::pick("Nothing is deleted: only the local copy of what is already in the cloud goes.",
                      "Nada se borra: solo se quita la copia local de lo que ya está en la nube.");
}

QString CloudRows::Texts::search() { return Text::pick("Search", "Buscar"); }

QString CloudRows::Texts::empty()
{
    return Text::pick("No big cloud-drive files downloaded on this computer.",
                      "No hay archivos grandes de tu nube descargados en este equipo.");
}

QString CloudRows::Texts::noDrive()
{
    return Text::pick("There's nothing to free here: no cloud drive on this computer keeps downloads it can fetch "
                      "again, so every file here is a file you keep.",
                      "Aquí no hay nada que liberar: ninguna nube de este equipo guarda descargas que pueda volver a "
                      "bajar, así que cada archivo aquí es uno que conservas.");
}

QString CloudRows::Texts::barText()
{
    return Text::pick("Nothing is deleted: they stay in the cloud.", "No se borra nada: siguen en la nube.");
}

QString CloudRows::Texts::barButton(qint64 bytes)
{
    // %1 is the chosen size as formatted by Text::bytes.
    return Text::pick("Remove %1 download", "Quitar descarga de %1").arg(Text::bytes(bytes));
}
