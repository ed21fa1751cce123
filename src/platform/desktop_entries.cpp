/*
 * Reads application .desktop files. keys() scans text line by line and keeps a few keys of the
 * first [Desktop Entry] group. load() looks for "<id>.desktop" in a list of folders and takes the
 * first file SmallFile can read. application() turns an entry into a DesktopApp only for an
 * Application that has a Name. find() passes the XDG application folders from QStandardPaths to
 * load(), and parse() works on text alone.
 */
#include "platform/desktop_entries.h"

#include "platform/small_file.h"

#include <QtCore/QStandardPaths>

namespace {

// Desktop entries with every translation can reach tens of kilobytes; nothing
// legitimate comes near this.
constexpr qint64 kMaxEntryBytes = 256 * 1024;

// The value escapes of the desktop-entry format.
QString unescapeValue(const QByteArray& raw)
{
    const QString value = QString::fromUtf8(raw);
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone trailing backslash is kept as is. Escaped s, n, t and r become space, newline,
        // tab and carriage return, and any other escaped character stands for itself, so a doubled
        // backslash gives one.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: out += value[i]; break;
        }
    }
    return out;
}

// An id names one file inside an application folder, never a path.
bool validId(const QString& id)
{
    // Refusing "/" and a leading dot keeps the id naming a single, non-hidden file directly in the
    // folder; a NUL character is refused as well.
    return !id.isEmpty() && !id.startsWith(QLatin1Char('.')) && !id.contains(QLatin1Char('/'))
        && !id.contains(QChar(0));
}

std::optional<DesktopApp> application(const DesktopEntry& entry)
{
    if (entry.type != QLatin1String("Application") || entry.name.isEmpty())
        return std::nullopt;
    // shown is false when either Hidden or NoDisplay was set to true.
    return DesktopApp{entry.path, entry.name, entry.nameEs, !entry.hidden && !entry.noDisplay};
}

} // namespace

DesktopEntry DesktopEntries::keys(const QByteArray& text)
{
    DesktopEntry entry;
    bool inEntry = false;
    // Lines are trimmed, so indentation and CR line endings do not matter; blank lines and #
    // comments are skipped.
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (inEntry)
                break; // only the first [Desktop Entry] group counts
            // Groups before the entry group are skipped, and only the exact header text opens it.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf('=');
        // Lines without "=" are ignored, and a key that repeats overwrites its earlier value.
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // Hidden and NoDisplay count only for the exact text true; True or 1 reads as false.
        if (key == "Type")
            entry.type = unescapeValue(value);
        else if (key == "Name")
            entry.name = unescapeValue(value);
        else if (key == "Name[es]")
            entry.nameEs = unescapeValue(value);
        else if (key == "Hidden")
            entry.hidden = value == "true";
        else if (key == "NoDisplay")
            entry.noDisplay = value == "true";
        else if (key == "Icon")
            entry.icon = unescapeValue(value);
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntries::load(const QStringList& folders, const QString& appId)
{
    if (!validId(appId))
        return std::nullopt;
    const QString file = appId + QStringLiteral(".desktop");
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + file;
        // A folder whose file is missing or unreadable is passed over. The first readable file
        // wins even when it is not an application, in which case find() returns absent.
        const auto text = SmallFile::read(path, kMaxEntryBytes);
        if (!text)
            continue;
        DesktopEntry entry = keys(*text);
        entry.path = path;
        return entry;
    }
    return std::nullopt;
}

std::optional<DesktopApp> DesktopEntries::find(const QString& appId)
{
    const auto entry = load(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation), appId);
    if (!entry)
        return std::nullopt;
    return application(*entry);
}

std::optional<DesktopApp> DesktopEntries::parse(const QByteArray& text)
{
    return application(keys(text));
}
