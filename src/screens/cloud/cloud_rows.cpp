#include "screens/cloud/cloud_rows.h"

#include "engine/prefs/text.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

qint64 addSaturated(qint64 total, qint64 bytes)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(total, qMax<qint64>(0, bytes), &sum))
        return std::numeric_limits<qint64>::max();
    return sum;
}

} // namespace

CloudRows::Body CloudRows::body(bool scanning, bool done, bool empty)
{
    if (scanning)
        return Body::Scanning;
    if (!done)
        return Body::Start;
    return empty ? Body::Empty : Body::List;
}

std::optional<Pose> CloudRows::pose(bool scanning, bool done, bool empty)
{
    if (scanning)
        return Pose::Buscando;
    if (!done)
        return std::nullopt; // the world's own
    return empty ? Pose::Celebrando : Pose::Idea;
}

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

QString CloudRows::folderName(const QString& path)
{
    const QString folder = QFileInfo(QFileInfo(QDir::cleanPath(path)).path()).fileName();
    if (folder == u"com~apple~CloudDocs")
        return u"iCloud Drive"_s;
    return folder;
}

bool CloudRows::barEnabled(qint64 chosenBytes, bool busy) { return chosenBytes > 0 && !busy; }

QString CloudRows::Texts::title() { return Text::pick("Cloud", "Nube"); }

QString CloudRows::Texts::subtitle()
{
    return Text::pick("Big iCloud Drive files that also take space on your computer. Remove the download: they stay "
                      "in iCloud and on your other devices, and come back when you open them.",
                      "Archivos grandes de iCloud Drive que también ocupan espacio en tu equipo. Quita la descarga: "
                      "siguen en iCloud y en tus otros equipos, y bajan solos cuando los abras.");
}

QString CloudRows::Texts::pill(qsizetype files, qint64 bytes)
{
    const QString s = files == 1 ? QString() : u"s"_s;
    return Text::pick(u"%1 file%2 · %3"_s, u"%1 archivo%2 · %3"_s).arg(QString::number(files), s, Text::bytes(bytes));
}

QString CloudRows::Texts::scanning() { return Text::pick("Checking iCloud Drive…", "Revisando iCloud Drive…"); }

QString CloudRows::Texts::start()
{
    return Text::pick("Nothing is deleted: only the local copy of what is already in iCloud goes.",
                      "Nada se borra: solo se quita la copia local de lo que ya está en iCloud.");
}

QString CloudRows::Texts::search() { return Text::pick("Search", "Buscar"); }

QString CloudRows::Texts::empty()
{
    return Text::pick("No big iCloud files downloaded on this computer.",
                      "No hay archivos grandes de iCloud descargados en este equipo.");
}

QString CloudRows::Texts::barText()
{
    return Text::pick("Nothing is deleted: they stay in iCloud.", "No se borra nada: siguen en iCloud.");
}

QString CloudRows::Texts::barButton(qint64 bytes)
{
    return Text::pick("Remove %1 download", "Quitar descarga de %1").arg(Text::bytes(bytes));
}
