#include "platform/app_lookup.h"

#include "platform/small_file.h"

#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>

namespace {

QMutex g_mutex;
AppLookup::Source g_source;

// Desktop entries with every translation can reach tens of kilobytes; nothing
// legitimate comes near this.
constexpr qint64 kMaxEntry = 1024 * 1024;

// The value escapes of the desktop-entry format.
QString unescapeValue(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case 's': out.append(QLatin1Char(' ')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        default: out.append(next); break;
        }
    }
    return out;
}

struct Entry {
    QString name;
    QString nameEs;
    bool hidden = false;
};

Entry parse(const QByteArray& data)
{
    Entry entry;
    bool inMain = false;
    for (const QByteArray& rawLine : data.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Name[es]"))
            entry.nameEs = value;
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
    }
    return entry;
}

// An id names one file inside an application folder, never a path.
bool validId(const QString& id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QChar(0))
        && id != QLatin1String(".") && id != QLatin1String("..");
}

} // namespace

std::optional<QString> AppLookup::displayNameIn(const QStringList& folders, const QString& id, bool spanish)
{
    if (!validId(id))
        return std::nullopt;
    for (const QString& folder : folders) {
        const auto data = SmallFile::read(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"), kMaxEntry);
        if (!data)
            continue;
        // The first folder that has the entry decides, as in the XDG lookup;
        // a hidden entry there means the app was removed for this user.
        const Entry entry = parse(*data);
        if (entry.hidden)
            return std::nullopt;
        if (spanish && !entry.nameEs.isEmpty())
            return entry.nameEs;
        if (!entry.name.isEmpty())
            return entry.name;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> AppLookup::displayName(const QString& id, bool spanish)
{
    Source source;
    {
        QMutexLocker lock(&g_mutex);
        source = g_source;
    }
    if (source)
        return source(id, spanish);
    return displayNameIn(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation), id, spanish);
}

void AppLookup::setSource(Source source)
{
    QMutexLocker lock(&g_mutex);
    g_source = std::move(source);
}
