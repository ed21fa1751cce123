#include "platform/desktop_entries.h"

#include "platform/small_file.h"

#include <QtCore/QStandardPaths>

namespace {

constexpr qsizetype kMaxEntryBytes = 256 * 1024;

QString unescapeValue(const QByteArray& raw)
{
    const QString value = QString::fromUtf8(raw);
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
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

} // namespace

std::optional<DesktopApp> DesktopEntries::parse(const QByteArray& text)
{
    DesktopApp app;
    bool inEntry = false;
    bool isApplication = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (inEntry)
                break; // only the first [Desktop Entry] group counts
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Type")
            isApplication = value == "Application";
        else if (key == "Name")
            app.name = unescapeValue(value);
        else if (key == "Name[es]")
            app.nameEs = unescapeValue(value);
        else if ((key == "NoDisplay" || key == "Hidden") && value == "true")
            app.shown = false;
    }
    if (!isApplication || app.name.isEmpty())
        return std::nullopt;
    return app;
}

std::optional<DesktopApp> DesktopEntries::find(const QString& appId)
{
    if (appId.isEmpty() || appId.startsWith(QLatin1Char('.')) || appId.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString file = appId + QStringLiteral(".desktop");
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = folder + QLatin1Char('/') + file;
        const auto text = SmallFile::read(path, kMaxEntryBytes);
        if (!text)
            continue;
        auto app = parse(*text);
        if (!app)
            return std::nullopt;
        app->path = path;
        return app;
    }
    return std::nullopt;
}
