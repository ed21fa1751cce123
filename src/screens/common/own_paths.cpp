/*
 * Resolves where the running program and its autostart entry live, as canonical paths, so equal
 * files compare equal.
 */
#include "screens/common/own_paths.h"

#include "platform/login_item.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

QString canonical(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so such a path falls back to its
    // cleaned form.
    return real.isEmpty() ? QDir::cleanPath(path) : real;
}

} // namespace

QString OwnPaths::app()
{
    const QString image = qEnvironmentVariable("APPIMAGE");
    if (!image.isEmpty() && QFileInfo(image).isAbsolute())
        return canonical(image);
    return canonical(QCoreApplication::applicationFilePath());
}

QString OwnPaths::autostartEntry()
{
    return canonical(LoginItem::filePath());
}
