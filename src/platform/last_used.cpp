/*
 * Gathers last-use times of applications from desktop records, namely GNOME Shell's
 * application_state XML and KDE's activity database, both keyed by desktop file id, and from file
 * times through accessTime() and latestChange(). Each record reader returns an empty result rather
 * than partial data when its source is damaged. of() answers only through a reader installed in
 * readerSlot().
 */
#include "platform/last_used.h"

#include "platform/file_ops.h"
#include "platform/small_file.h"
#include "platform/unique_fd.h"
#include "platform/user_file.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A long-used desktop's state file holds a few hundred entries.
constexpr qint64 kMaxStateBytes = 8 * 1024 * 1024;
// The activity manager may hold its lock for a moment while it writes.
constexpr int kBusyMilliseconds = 200;
constexpr qint64 kNanosecondsPerMillisecond = 1'000'000;

// Keeps the newer time when an id appears more than once.
void keepLatest(QHash<QString, QDateTime>& out, const QString& id, const QDateTime& when)
{
    const auto found = out.constFind(id);
    if (found == out.cend() || *found < when)
        out.insert(id, when);
}

QDateTime fromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QDateTime fromTimespec(const timespec& t)
{
    // Nanoseconds are truncated to whole milliseconds.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / kNanosecondsPerMillisecond,
                                          Qt::UTC);
}

bool isDesktopId(const QString& id)
{
    // More than 8 characters means something precedes ".desktop"; a slash would make it a path,
    // not an id.
    return id.size() > 8 && id.endsWith(QLatin1String(".desktop")) && !id.contains(QLatin1Char('/'));
}

// Closes on scope exit, so every early return releases the handle.
struct Database {
    sqlite3* handle = nullptr;
    ~Database() { sqlite3_close(handle); }
};

struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

std::optional<QDateTime> modified(const QString& path)
{
    struct stat st {};
    // lstat reports the link itself, not its target.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return fromTimespec(st.st_mtim);
}

} // namespace

std::optional<QDateTime> LastUsed::DesktopRecords::of(const QString& desktopId) const
{
    // When both desktops know an id, GNOME's time is used.
    if (const auto g = gnome.constFind(desktopId); g != gnome.cend())
        return *g;
    if (const auto k = kde.constFind(desktopId); k != kde.cend())
        return *k;
    return std::nullopt;
}

LastUsed::DesktopRecords LastUsed::desktop(const QString& dataHome)
{
    return {gnomeShell(dataHome + QStringLiteral("/gnome-shell/application_state")),
            kdeActivities(dataHome + QStringLiteral("/kactivitymanagerd/resources/database"))};
}

QHash<QString, QDateTime> LastUsed::parseGnomeState(QByteArrayView xml)
{
    QHash<QString, QDateTime> out;
    QXmlStreamReader reader(xml.toByteArray());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("application"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString id = attributes.value(QLatin1String("id")).toString();
        bool ok = false;
        const qint64 seconds = attributes.value(QLatin1String("last-seen")).toLongLong(&ok);
        // An application element counts only when last-seen parses as a number above 0 and id is a
        // desktop id.
        if (ok && seconds > 0 && isDesktopId(id))
            keepLatest(out, id, fromSeconds(seconds));
    }
    if (reader.hasError())
        return {}; // a damaged file says nothing reliable
    return out;
}

QHash<QString, QDateTime> LastUsed::gnomeShell(const QString& applicationState)
{
    const auto text = SmallFile::read(applicationState, kMaxStateBytes);
    return text ? parseGnomeState(*text) : QHash<QString, QDateTime>{};
}

QHash<QString, QDateTime> LastUsed::kdeActivities(const QString& database)
{
    QHash<QString, QDateTime> out;
    // A missing database gives an empty result without opening sqlite.
    if (!FileOps::exists(database))
        return out;
    // Opened read-only through a URI so that no journal is created and the
    // activity manager's own file is never written.
    const QByteArray uri = QUrl::fromLocalFile(database).toEncoded() + "?mode=ro";
    Database db;
    if (sqlite3_open_v2(uri.constData(), &db.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return out;
    sqlite3_busy_timeout(db.handle, kBusyMilliseconds);
    // Declared after db, so the statement is finalized before the database is closed.
    Statement query;
    static const char sql[] = "SELECT targettedResource, MAX(lastUpdate) FROM ResourceScoreCache "
                              "WHERE targettedResource LIKE 'applications:%' GROUP BY targettedResource";
    if (sqlite3_prepare_v2(db.handle, sql, -1, &query.handle, nullptr) != SQLITE_OK)
        return out;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query.handle)) == SQLITE_ROW) {
        const auto* resource = reinterpret_cast<const char*>(sqlite3_column_text(query.handle, 0));
        // Rows with a null resource or a non-integer time are skipped.
        if (resource == nullptr || sqlite3_column_type(query.handle, 1) != SQLITE_INTEGER)
            continue;
        const QString id = QString::fromUtf8(resource).mid(13); // after "applications:"
        const qint64 seconds = sqlite3_column_int64(query.handle, 1);
        if (seconds > 0 && isDesktopId(id))
            keepLatest(out, id, fromSeconds(seconds));
    }
    // Any step result other than SQLITE_DONE, such as a busy timeout or corruption, discards every
    // row read so far.
    if (step != SQLITE_DONE)
        return {}; // a damaged database says nothing reliable
    return out;
}

std::optional<QDateTime> LastUsed::accessTime(const QString& executable)
{
    // Reading the time through the descriptor leaves it as it was.
    const UniqueFd fd = UserFile::open(executable, O_NOFOLLOW);
    if (!fd.valid())
        return std::nullopt;
    struct stat st {};
    // Only a regular file owned by the calling user counts.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
        return std::nullopt;
    return fromTimespec(st.st_atim);
}

std::optional<QDateTime> LastUsed::latestChange(const QString& folder)
{
    // The folder's own time is the starting point; without it there is no result.
    std::optional<QDateTime> latest = modified(folder);
    if (!latest)
        return std::nullopt;
    const auto consider = [&](const QString& path) {
        if (const auto when = modified(path); when && *when > *latest)
            latest = when;
    };
    // Looks two levels deep: each child and, for child folders, their children; deeper entries are
    // not examined. An unreadable top folder gives no result, while an unreadable child folder is
    // just passed over.
    const auto children = FileOps::list(folder);
    if (!children)
        return std::nullopt;
    for (const FileOps::DirEntry& child : *children) {
        const QString path = folder + QLatin1Char('/') + child.name;
        consider(path);
        if (!child.isDirectory)
            continue;
        if (const auto inner = FileOps::list(path))
            for (const FileOps::DirEntry& e : *inner)
                consider(path + QLatin1Char('/') + e.name);
    }
    return latest;
}

OverrideSlot<LastUsed::Reader>& LastUsed::readerSlot()
{
    // A function-local static: one slot for the process, created on first use.
    static OverrideSlot<Reader> reader;
    return reader;
}

std::optional<QDateTime> LastUsed::of(const QString& appPath)
{
    // Without an installed reader, no time is known.
    if (const Reader fake = readerSlot().get())
        return fake(appPath);
    return std::nullopt;
}
