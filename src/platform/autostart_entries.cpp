/*
 * Turns XDG autostart desktop files into launch-agent style dictionaries. read lists the user's
 * folder, then the machine-wide one resolved below MachineRoot. For each file, entryOf parses the
 * [Desktop Entry] group with readDesktopEntry and drops entries hidden from the current desktops.
 * It then splits Exec with splitExec and resolves a bare program through PATH. hidingEntry builds
 * the file that, saved in the user folder under the same name, makes read skip the all-users
 * entry.
 */
#include "platform/autostart_entries.h"

#include "platform/machine_root.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>

#include <algorithm>

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");
const QString kSuffix = QStringLiteral(".desktop");
const QString kSystemFolder = QStringLiteral("/etc/xdg/autostart");

// Decodes only the string escapes; any other escape keeps its backslash for list values, and a
// lone backslash at the end stays. Example: a\sb\;c becomes a b\;c.
QString unescape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += c; out += next; break; // "\;" and the like belong to list values
        }
    }
    return out;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

QStringList desktopFiles(const QString& folder)
{
    QDir dir(folder);
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (name.endsWith(kSuffix) && name.size() > kSuffix.size())
            names << name;
    return names;
}

// A bare program name, looked up in PATH as the session does; machine-wide
// folders below MachineRoot.
QString lookUp(const QString& name)
{
    // Relative PATH folders are skipped. A candidate under the home folder is checked where it is,
    // any other through MachineRoot. The path returned is the unresolved one the session would
    // run; it is empty when no folder holds an executable file of that name.
    const QString home = QDir::homePath();
    for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!folder.startsWith(QLatin1Char('/')))
            continue;
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
        const bool own = path.startsWith(home + QLatin1Char('/'));
        const QFileInfo info(own ? path : MachineRoot::resolve(path));
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return {};
}

// Whether the session shows the entry: OnlyShowIn names one of the current
// desktops, and NotShowIn none of them.
bool shownIn(const QMap<QString, QString>& keys)
{
    // Example: with XDG_CURRENT_DESKTOP=A:B, OnlyShowIn=B;C; is shown and NotShowIn=A; is not.
    // With the variable unset nothing meets any list, so any OnlyShowIn key, even an empty one,
    // hides the entry, and NotShowIn never does.
    const QStringList current = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto names = [&](const char* key) {
        return keys.value(QString::fromLatin1(key)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    };
    const auto meets = [&](const QStringList& listed) {
        return std::any_of(current.begin(), current.end(), [&](const QString& d) { return listed.contains(d); });
    };
    if (keys.contains(QStringLiteral("OnlyShowIn")) && !meets(names("OnlyShowIn")))
        return false;
    return !meets(names("NotShowIn"));
}

std::optional<AutostartEntries::Entry> entryOf(const QString& path, const QString& id, bool allUsers)
{
    const auto keys = AutostartEntries::readDesktopEntry(path);
    if (!keys)
        return std::nullopt;
    // Hidden entries and those of other desktops don't start in this session.
    if (keys->value(QStringLiteral("Hidden")) == QLatin1String("true") || !shownIn(*keys))
        return std::nullopt;
    QStringList args = AutostartEntries::splitExec(keys->value(QStringLiteral("Exec")));
    // Only a bare name is looked up; a path or a ~ name is kept as written, and so is a name that
    // no PATH folder holds.
    if (!args.isEmpty() && !args.first().contains(QLatin1Char('/')) && !args.first().startsWith(QLatin1Char('~'))) {
        const QString found = lookUp(args.first());
        if (!found.isEmpty())
            args.first() = found;
    }
    // Only the exact value "false" disables; such an entry is still listed, with Disabled set.
    const bool disabled = keys->value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false");
    QVariantList programArguments;
    for (const QString& a : args)
        programArguments << a;
    QVariantMap dictionary{
        {QStringLiteral("Label"), id},
        {QStringLiteral("ProgramArguments"), programArguments},
        {QStringLiteral("RunAtLoad"), true},
        {QStringLiteral("Disabled"), disabled},
    };
    return AutostartEntries::Entry{path, allUsers, dictionary, keys->value(QStringLiteral("Name")),
                                   keys->value(QStringLiteral("Name[es]"))};
}

} // namespace

QString AutostartEntries::Entry::displayName(bool spanish) const
{
    // Line breaks and tabs would split the row; a name of blanks names
    // nothing.
    const auto shown = [](const QString& text) { return text.simplified(); };
    if (const QString es = shown(nameEs); spanish && !es.isEmpty())
        return es;
    if (const QString plain = shown(name); !plain.isEmpty())
        return plain;
    return dictionary.value(QStringLiteral("Label")).toString();
}

std::optional<QMap<QString, QString>> AutostartEntries::readDesktopEntry(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt; // never block on a pipe or a device
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    QMap<QString, QString> keys;
    bool inGroup = false;
    bool seenGroup = false;
    // Lines are trimmed, so indentation and a trailing carriage return are dropped; a value never
    // spans lines.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Headers before the wanted group only switch inGroup; once inside [Desktop Entry], the
        // next header of any name ends the reading.
        if (line.startsWith(QLatin1Char('['))) {
            if (inGroup)
                break; // only the first [Desktop Entry] group counts
            inGroup = line == kGroup;
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        // A repeated key keeps its first value.
        if (!keys.contains(key))
            keys.insert(key, unescape(line.mid(eq + 1).trimmed()));
    }
    if (!seenGroup)
        return std::nullopt;
    return keys;
}

QStringList AutostartEntries::splitExec(const QString& exec)
{
    QStringList args;
    QString current;
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // A % always takes the next character with it, inside quotes too: "50%%" gives "50%", "%U"
        // gives nothing, and a % at the end is dropped.
        if (c == QLatin1Char('%')) {
            if (i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%')) {
                current += c;
                inToken = true;
            }
            // A field code, or a stray percent sign, stands for nothing here.
            ++i;
            continue;
        }
        if (quoted) {
            // Inside quotes a backslash takes the next character as it is, and a quote ends the
            // quoting without ending the argument, so "a"b gives ab.
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
            continue;
        }
        if (isBlank(c)) {
            if (inToken)
                args << current;
            current.clear();
            inToken = false;
        } else if (c == QLatin1Char('"')) {
            // Opening a quote starts an argument, so "" yields an empty one.
            quoted = true;
            inToken = true;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (quoted)
        return {}; // an unterminated quote: the line starts nothing
    if (inToken)
        args << current;
    return args;
}

QString AutostartEntries::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString AutostartEntries::allUsersPath(const QString& fileName)
{
    return MachineRoot::resolve(kSystemFolder) + QLatin1Char('/') + fileName;
}

QByteArray AutostartEntries::hidingEntry(const QString& fileName)
{
    QString name = fileName.endsWith(kSuffix) ? fileName.chopped(kSuffix.size()) : fileName;
    // Backslashes are doubled first so those added for line breaks aren't doubled again;
    // readDesktopEntry then decodes the Name back to the file's stem on one line.
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=") + name.toUtf8()
        + QByteArrayLiteral("\nHidden=true\n");
}

QList<AutostartEntries::Entry> AutostartEntries::read()
{
    const QString userFolder = AutostartEntries::userFolder();
    const QString systemFolder = MachineRoot::resolve(kSystemFolder);

    QList<Entry> entries;
    const QStringList userNames = desktopFiles(userFolder);
    for (const QString& name : userNames)
        if (auto e = entryOf(userFolder + QLatin1Char('/') + name, name, false))
            entries << *e;
    // Built from every user file name, including those entryOf dropped, so a user file with
    // Hidden=true, such as hidingEntry's, hides itself and the all-users entry.
    const QSet<QString> hidden(userNames.begin(), userNames.end());
    for (const QString& name : desktopFiles(systemFolder))
        if (!hidden.contains(name))
            if (auto e = entryOf(systemFolder + QLatin1Char('/') + name, name, true))
                entries << *e;
    return entries;
}
