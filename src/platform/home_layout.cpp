/*
 * Maps home-relative paths to absolute folders through two tables: mapped names that stand for a
 * standard folder of their own, checked first, and personal folder names resolved through
 * QStandardPaths. Anything else stays literal under the home folder. Every lookup reads the
 * environment afresh, and the personal table fixes the order that personalFolders() and
 * personalNames() share.
 */
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace {

struct Personal {
    QString name;
    QStandardPaths::StandardLocation location;
};

const QList<Personal>& personal()
{
    // This order is the one that personalFolders() and personalNames() return.
    static const QList<Personal> table{
        {QStringLiteral("Downloads"), QStandardPaths::DownloadLocation},
        {QStringLiteral("Desktop"), QStandardPaths::DesktopLocation},
        {QStringLiteral("Documents"), QStandardPaths::DocumentsLocation},
        {QStringLiteral("Movies"), QStandardPaths::MoviesLocation},
        {QStringLiteral("Music"), QStandardPaths::MusicLocation},
        {QStringLiteral("Pictures"), QStandardPaths::PicturesLocation},
    };
    return table;
}

// The home-relative names that stand for a folder of their own here.
struct Mapped {
    QString name;
    QString (*folder)();
};

const QList<Mapped>& mapped()
{
    static const QList<Mapped> table{
        {QStringLiteral("Library/Caches"), HomeLayout::cacheFolder},
        {QStringLiteral(".Trash"), HomeLayout::trashFolder},
        {QStringLiteral(".local/state"), HomeLayout::stateFolder},
    };
    return table;
}

// A writable standard location, cleaned; `fallback` below home when the
// system names none.
QString standardFolder(QStandardPaths::StandardLocation location, const QString& fallback)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return HomeLayout::home() + QLatin1Char('/') + fallback;
    return QDir::cleanPath(path);
}

QString personalFolder(const Personal& p)
{
    const QString home = HomeLayout::home();
    QString path = QStandardPaths::writableLocation(p.location);
    // xdg-user-dirs points a folder the user switched off at the home folder
    // itself; treating that as "Downloads" would make the whole home a
    // personal folder, so fall back to the plain name below home.
    if (path.isEmpty() || QDir::cleanPath(path) == home)
        path = home + QLatin1Char('/') + p.name;
    return QDir::cleanPath(path);
}

} // namespace

QString HomeLayout::home()
{
    return QDir::cleanPath(QDir::homePath());
}

QString HomeLayout::resolve(const QString& relative)
{
    const QString rel = QDir::cleanPath(relative);
    // cleanPath turns "" and "./" into "" or "."; both name the home folder itself.
    if (rel.isEmpty() || rel == QLatin1String("."))
        return home();
    for (const Mapped& m : mapped()) {
        if (rel == m.name)
            return m.folder();
        // Requires a slash right after the mapped name, so "Library/CachesOld" stays literal,
        // while "Library/Caches/org.example" becomes cacheFolder() + "/org.example". rel is longer
        // than m.name here, since equality was handled above, so at() stays in range.
        if (rel.startsWith(m.name) && rel.at(m.name.size()) == QLatin1Char('/'))
            return m.folder() + rel.mid(m.name.size());
    }
    // Personal names match on the first component only: "Movies/Clips" gives the Movies folder +
    // "/Clips".
    const qsizetype slash = rel.indexOf(QLatin1Char('/'));
    const QString first = slash < 0 ? rel : rel.left(slash);
    for (const Personal& p : personal()) {
        if (p.name == first) {
            const QString base = personalFolder(p);
            return slash < 0 ? base : base + rel.mid(slash);
        }
    }
    return home() + QLatin1Char('/') + rel;
}

QStringList HomeLayout::personalFolders()
{
    QStringList out;
    for (const Personal& p : personal())
        out << personalFolder(p);
    return out;
}

const QStringList& HomeLayout::personalNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const Personal& p : personal())
            n << p.name;
        return n;
    }();
    return names;
}

QString HomeLayout::cacheFolder()
{
    return standardFolder(QStandardPaths::GenericCacheLocation, QStringLiteral(".cache"));
}

QString HomeLayout::ownCacheFolder()
{
    return standardFolder(QStandardPaths::CacheLocation, QStringLiteral(".cache/Tovalin"));
}

QString HomeLayout::trashFolder()
{
    // The Trash sits inside the data folder: with GenericDataLocation at ~/.local/share, the
    // result is ~/.local/share/Trash.
    return standardFolder(QStandardPaths::GenericDataLocation, QStringLiteral(".local/share"))
        + QStringLiteral("/Trash");
}

QString HomeLayout::stateFolder()
{
    // Qt names no state location; the variable counts only when absolute.
    const QString configured = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME such as "state" is ignored.
    if (configured.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(configured);
    return home() + QStringLiteral("/.local/state");
}

QString HomeLayout::quarantineRoot()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        + QStringLiteral("/Cuarentena");
}
