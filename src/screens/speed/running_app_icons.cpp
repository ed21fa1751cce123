#include "screens/speed/running_app_icons.h"

#include "platform/desktop_entries.h"
#include "platform/small_file.h"

#include <QtCore/QFileInfo>

namespace {

// A .desktop file is a few kilobytes; anything larger is not one.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

QHash<QString, QIcon>& cache()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

} // namespace

QIcon RunningAppIcons::fromEntry(const QByteArray& text)
{
    const QString name = DesktopEntries::keys(text).icon;
    if (name.isEmpty())
        return {};
    if (QFileInfo(name).isAbsolute())
        return QFileInfo(name).isFile() ? QIcon(name) : QIcon();
    // A theme name is a name, never a path to follow.
    if (name.contains(QLatin1Char('/')))
        return {};
    return QIcon::fromTheme(name);
}

void RunningAppIcons::load(const QList<AppUsage>& apps)
{
    for (const AppUsage& app : apps) {
        if (!app.desktopFile || cache().contains(*app.desktopFile))
            continue;
        const std::optional<QByteArray> text = SmallFile::read(*app.desktopFile, kMaxEntryBytes);
        cache().insert(*app.desktopFile, text ? fromEntry(*text) : QIcon());
    }
}

QIcon RunningAppIcons::icon(const std::optional<QString>& desktopFile)
{
    if (!desktopFile)
        return {};
    return cache().value(*desktopFile);
}
