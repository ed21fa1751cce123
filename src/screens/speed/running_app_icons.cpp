#include "screens/speed/running_app_icons.h"

#include "platform/desktop_entries.h"
#include "platform/small_file.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

namespace {

// A .desktop file is a few kilobytes; anything larger is not one.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

// The Icon key of each .desktop file read, from any thread.
struct Names {
    QMutex mutex;
    QHash<QString, QString> byEntry;
};

Names& names()
{
    static Names known;
    return known;
}

// The icons made from them, on the main thread only.
QHash<QString, QIcon>& icons()
{
    static QHash<QString, QIcon> made;
    return made;
}

QIcon fromName(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (QFileInfo(name).isAbsolute())
        return QFileInfo(name).isFile() ? QIcon(name) : QIcon();
    // A theme name is a name, never a path to follow.
    if (name.contains(QLatin1Char('/')))
        return {};
    return QIcon::fromTheme(name);
}

} // namespace

QIcon RunningAppIcons::fromEntry(const QByteArray& text) { return fromName(DesktopEntries::keys(text).icon); }

void RunningAppIcons::load(const QList<AppUsage>& apps)
{
    Names& known = names();
    for (const AppUsage& app : apps) {
        if (!app.desktopFile)
            continue;
        {
            const QMutexLocker lock(&known.mutex);
            if (known.byEntry.contains(*app.desktopFile))
                continue;
        }
        const std::optional<QByteArray> text = SmallFile::read(*app.desktopFile, kMaxEntryBytes);
        QString name = text ? DesktopEntries::keys(*text).icon : QString();
        // An image named by its path is looked for here, off the main thread.
        if (QFileInfo(name).isAbsolute() && !QFileInfo(name).isFile())
            name.clear();
        const QMutexLocker lock(&known.mutex);
        known.byEntry.insert(*app.desktopFile, name);
    }
}

QIcon RunningAppIcons::icon(const std::optional<QString>& desktopFile)
{
    if (!desktopFile)
        return {};
    const auto made = icons().constFind(*desktopFile);
    if (made != icons().cend())
        return *made;
    QString name;
    bool read = false;
    {
        Names& known = names();
        const QMutexLocker lock(&known.mutex);
        const auto found = known.byEntry.constFind(*desktopFile);
        read = found != known.byEntry.cend();
        if (read)
            name = *found;
    }
    // Not read yet: nothing to keep.
    if (!read)
        return {};
    return *icons().insert(*desktopFile, fromName(name));
}
