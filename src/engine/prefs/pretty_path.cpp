/*
 * Turns a file path into a short breadcrumb of its folder relative to the home folder. When
 * Spanish is in force, the first folder name is shown in Spanish. folder() cuts off the file name,
 * checks that the folder lies within home, and joins the remaining pieces with "›".
 */
#include "engine/prefs/pretty_path.h"

#include "engine/clutter/clutter_scanner.h"
#include "engine/prefs/text.h"

#include <QtCore/QDir>

QString PrettyPath::localized(const QString& name)
{
    if (!Text::isSpanish())
        return name;
    static const QHash<QString, QString> spanish{
        {QStringLiteral("Desktop"), QStringLiteral("Escritorio")},
        {QStringLiteral("Documents"), QStringLiteral("Documentos")},
        {QStringLiteral("Downloads"), QStringLiteral("Descargas")},
        {QStringLiteral("Movies"), QStringLiteral("Películas")},
        {QStringLiteral("Music"), QStringLiteral("Música")},
        {QStringLiteral("Pictures"), QStringLiteral("Imágenes")},
    };
    return spanish.value(name, name);
}

QString PrettyPath::folder(const QString& path, const QString& home)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    // Trace: "/a.txt" has its slash at 0, so the folder is "/"; "/home/ana/Downloads/x.zip" gives
    // "/home/ana/Downloads"; a path with no slash (-1) gives an empty folder.
    const QString folder = slash <= 0 ? clean.left(slash + 1) : clean.left(slash);
    const QString homePath = QDir::cleanPath(home);
    // Only the home folder itself and what lies below it count as home: a
    // sibling such as /home/ana2 is shown whole.
    if (!ClutterScanner::isWithin(folder, homePath))
        return folder;
    // Cutting off the home prefix leaves a leading "/", which SkipEmptyParts discards.
    QStringList pieces = folder.mid(homePath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return Text::pick("Home", "Carpeta personal");
    // Only the first piece, the one directly below home, is passed through the personal-folder
    // translation.
    pieces.first() = localized(pieces.first());
    return pieces.join(QStringLiteral(" \u203A "));
}
