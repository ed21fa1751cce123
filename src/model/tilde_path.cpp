/*
 * Shortens paths under the home folder to a leading "~" for display.
 */
#include "model/tilde_path.h"

#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QString TildePath::shortened(const QString& path, const QString& home)
{
    const QString root = QDir::cleanPath(home);
    if (root.isEmpty() || root == QLatin1String("/"))
        return path;
    if (path == root)
        return QStringLiteral("~");
    // Only home itself or home followed by "/" shortens; the equal-length case already returned
    // above, so at() stays in range.
    if (path.startsWith(root) && path.at(root.size()) == QLatin1Char('/'))
        return QLatin1Char('~') + path.mid(root.size());
    return path;
}

QString TildePath::folderOf(const QString& path)
{
    return shortened(QFileInfo(QDir::cleanPath(path)).path(), HomeLayout::home());
}
