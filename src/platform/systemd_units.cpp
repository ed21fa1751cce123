/*
 * Lists the units enabled to start (services, timers, sockets and paths linked into .wants folders
 * of the user's, all users' and the system's unit folders) as entries with a Label,
 * ProgramArguments and RunAtLoad map. For each link, the service it starts is worked out, that
 * service is found along systemd's search path (template fallback, masking, drop-ins) and its
 * first ExecStart is split into arguments with specifiers filled in. Machine-wide paths go through
 * MachineRoot so tests can point them at a fixture tree; the user's own folder is read as it
 * stands. linksElsewhere reports other wants and requires folders holding the same unit.
 */
#include "platform/systemd_units.h"

#include "platform/file_ops.h"
#include "platform/machine_root.h"
#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QStandardPaths>

#include <algorithm>

namespace {

using Scope = SystemdUnits::Scope;

// A unit file or drop-in larger than this reads as absent and is skipped like an unreadable one.
constexpr qint64 kMaxUnitBytes = 1024 * 1024;

// A folder to look in: a machine-wide path, or the user's own (`home`).
struct Place {
    QString path;
    bool home = false;
};

// A home path is used as it stands; a machine path is followed through its links, then mapped
// under the machine root, and an empty string means it could not be followed.
QString hostPath(const Place& place, const QString& name)
{
    const QString path = place.path + QLatin1Char('/') + name;
    if (place.home)
        return path;
    const auto real = MachineRoot::followLinks(path);
    return real ? MachineRoot::resolve(*real) : QString();
}

QList<Place> searchPlaces(Scope scope)
{
    // Only Scope::system reads the "system" folders; user and allUsers both read "user" ones.
    const QString kind = scope == Scope::system ? QStringLiteral("system") : QStringLiteral("user");
    QList<Place> places;
    // The user's service manager reads every user's links as it reads the
    // user's own, with the same search path: the user's own unit folder
    // first, so a unit the user masked there starts from neither.
    if (scope != Scope::system)
        places << Place{SystemdUnits::userFolder(), true};
    // Order matters: findUnit takes the first place holding a name, so /etc overrides
    // /usr/local/lib, which overrides /usr/lib and then /lib.
    for (const char* top : {"/etc/systemd/", "/usr/local/lib/systemd/", "/usr/lib/systemd/", "/lib/systemd/"})
        places << Place{QString::fromLatin1(top) + kind, false};
    return places;
}

// Settings of a unit file and its drop-ins: section → key → values in order
// (an empty value clears what came before).
using Unit = QHash<QString, QHash<QString, QStringList>>;

// Called once per file onto the same Unit, so drop-ins parsed later add to the main file's values
// or clear them: "ExecStart=" then "ExecStart=/bin/x" leaves only "/bin/x". Lines starting with #
// or ; are skipped, as are keys before any section header.
void parseUnit(const QByteArray& text, Unit& unit)
{
    QString section;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        // A trailing backslash joins the next line with a space: "ExecStart=/bin/a \" then "-v"
        // becomes one line ending in "-v".
        while (line.endsWith(QLatin1Char('\\')) && i + 1 < lines.size()) {
            line.chop(1);
            line += QLatin1Char(' ') + lines[++i].trimmed();
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 covers a line with no '=' and one starting with '=', neither of which has a key.
        if (eq <= 0 || section.isEmpty())
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        QStringList& values = unit[section][key];
        if (value.isEmpty())
            values.clear();
        else
            values << value;
    }
}

// Only a link whose target is exactly /dev/null counts as masked.
bool isMasked(const QString& hostFile)
{
    const QFileInfo info(hostFile);
    return info.isSymLink() && info.symLinkTarget() == QLatin1String("/dev/null");
}

struct Found {
    Unit unit;
    QString file; // as a machine path or home path
    bool masked = false;
};

// The unit `name` (its template when no file has the instance's name), with
// its drop-ins, or absent when no place holds it.
std::optional<Found> findUnit(const QString& name, Scope scope)
{
    const QList<Place> places = searchPlaces(scope);
    QStringList names{name};
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (at > 0 && dot > at + 1)
        names << name.left(at + 1) + name.mid(dot);
    // The instance's own name is looked for in every place before the template is.
    for (const QString& candidate : names) {
        for (const Place& place : places) {
            const QString host = hostPath(place, candidate);
            if (host.isEmpty())
                continue;
            // For a machine place the unfollowed path is checked, because hostPath follows links
            // and would no longer show the link to /dev/null. A masked unit stops the search with
            // no settings.
            if (isMasked(place.home ? host : MachineRoot::resolve(place.path + QLatin1Char('/') + candidate)))
                return Found{{}, {}, true};
            // A file that can't be read, isn't regular or is too large moves the search on to the
            // next place.
            const auto text = SmallFile::read(host, kMaxUnitBytes);
            if (!text)
                continue;
            Found found;
            // A machine place records the machine path, not the one mapped under the test root.
            found.file = place.home ? host : place.path + QLatin1Char('/') + candidate;
            parseUnit(*text, found.unit);
            // Drop-ins: the first place to have a name wins; applied by name.
            QMap<QString, std::pair<Place, QString>> dropIns;
            for (const QString& owner : QStringList{candidate, name}) {
                for (const Place& p : places) {
                    const QString folder = hostPath(p, owner + QStringLiteral(".d"));
                    if (folder.isEmpty())
                        continue;
                    for (const FileOps::DirEntry& e : FileOps::list(folder).value_or(QList<FileOps::DirEntry>()))
                        if (!e.isDirectory && e.name.endsWith(QLatin1String(".conf")) && !dropIns.contains(e.name))
                            dropIns.insert(e.name, {p, owner + QStringLiteral(".d/") + e.name});
                }
                // When the file found has the instance's own name, candidate and name are equal
                // and a second pass would repeat the first.
                if (owner == name && candidate == name)
                    break;
            }
            for (const auto& [p, relative] : dropIns) {
                const QString file = hostPath(p, relative);
                // A drop-in that can't be read is skipped and the rest still apply.
                if (const auto more = file.isEmpty() ? std::nullopt : SmallFile::read(file, kMaxUnitBytes))
                    parseUnit(*more, found.unit);
            }
            return found;
        }
    }
    return std::nullopt;
}

// The first value still standing after any clearing; empty when the section or key is missing.
QString first(const Unit& unit, const char* section, const char* key)
{
    const QStringList values = unit.value(QString::fromLatin1(section)).value(QString::fromLatin1(key));
    return values.isEmpty() ? QString() : values.first();
}

// %h, %i, %I, %n, %N, %p and %% filled in; any other specifier dropped.
QString fillSpecifiers(const QString& text, const QString& unitName, Scope scope)
{
    const qsizetype at = unitName.indexOf(QLatin1Char('@'));
    const qsizetype dot = unitName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? unitName.left(dot) : unitName;
    const QString prefix = at > 0 ? unitName.left(at) : base;
    const QString instance = at > 0 && dot > at ? unitName.mid(at + 1, dot - at - 1) : QString();
    // Only Scope::system uses /root; user and allUsers units get this user's home.
    const QString home = scope == Scope::system ? QStringLiteral("/root") : QDir::homePath();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i].unicode()) {
        case '%': out += QLatin1Char('%'); break;
        case 'h': out += home; break;
        case 'i':
        case 'I': out += instance; break;
        case 'n': out += unitName; break;
        case 'N': out += base; break;
        case 'p': out += prefix; break;
        default: break;
        }
    }
    return out;
}

// The service a timer, socket or path unit starts.
QString serviceOf(const QString& name, Scope scope)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString type = name.mid(dot + 1);
    const QString base = name.left(dot);
    if (type == QLatin1String("service"))
        return name;
    const auto found = findUnit(name, scope);
    if (!found || found->masked)
        return {};
    if (type == QLatin1String("socket")) {
        const QString service = first(found->unit, "Socket", "Service");
        if (!service.isEmpty())
            return service;
        const bool accept = first(found->unit, "Socket", "Accept").toLower() == QLatin1String("yes");
        return base + (accept ? QStringLiteral("@.service") : QStringLiteral(".service"));
    }
    const QString unit = first(found->unit, type == QLatin1String("timer") ? "Timer" : "Path", "Unit");
    return unit.isEmpty() ? base + QStringLiteral(".service") : unit;
}

std::optional<SystemdUnits::Entry> entryOf(const QString& link, const QString& name, Scope scope)
{
    static const QStringList kinds{QStringLiteral(".service"), QStringLiteral(".timer"), QStringLiteral(".socket"),
                                   QStringLiteral(".path")};
    // The name must end in one of the four kinds with something before it, so a bare ".service" is
    // skipped.
    if (!std::any_of(kinds.begin(), kinds.end(), [&](const QString& k) { return name.endsWith(k) && name.size() > k.size(); }))
        return std::nullopt;
    const QString service = serviceOf(name, scope);
    if (service.isEmpty())
        return std::nullopt;
    const auto found = findUnit(service, scope);
    // A service with no file still gives an entry, with no arguments and an empty file; only a
    // masked one is dropped.
    if (found && found->masked)
        return std::nullopt;
    QStringList args;
    if (found) {
        const QStringList starts = found->unit.value(QStringLiteral("Service")).value(QStringLiteral("ExecStart"));
        if (!starts.isEmpty()) {
            QString line = starts.first();
            bool argv0 = false;
            // Prefix characters are stripped in any order and number; '@' means the second word is
            // the name passed as argv[0]: "@/bin/prog prog-name -x" ends as "/bin/prog", "-x".
            while (!line.isEmpty() && QStringLiteral("-@:+!").contains(line.front())) {
                argv0 = argv0 || line.front() == QLatin1Char('@');
                line.remove(0, 1);
            }
            // Specifiers are filled before splitting, so a filled-in value with spaces splits into
            // several words.
            args = SystemdUnits::splitCommand(fillSpecifiers(line, service, scope));
            if (argv0 && args.size() > 1)
                args.removeAt(1); // the name the program is told it runs as
        }
    }
    QVariantList programArguments;
    for (const QString& a : args)
        programArguments << a;
    return SystemdUnits::Entry{link, scope, found ? found->file : QString(),
                               QVariantMap{{QStringLiteral("Label"), name},
                                           {QStringLiteral("ProgramArguments"), programArguments},
                                           {QStringLiteral("RunAtLoad"), true}}};
}

} // namespace

QStringList SystemdUnits::linksElsewhere(const QString& name, const QString& wantsFolder)
{
    QStringList links;
    // Comparing canonical paths excludes the given folder even when it is reached through a link
    // or the test root.
    const QString own = QDir(wantsFolder).canonicalPath();
    // `shown` is the folder as the links are reported, `folder` where it is read.
    const auto look = [&](const QString& shown, const QString& folder) {
        auto children = FileOps::list(folder).value_or(QList<FileOps::DirEntry>());
        // Sorted by name so the links come back in the same order on every call.
        std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        for (const FileOps::DirEntry& c : children) {
            if (!c.isDirectory
                || !(c.name.endsWith(QLatin1String(".wants")) || c.name.endsWith(QLatin1String(".requires"))))
                continue;
            const QString inner = folder + QLatin1Char('/') + c.name;
            if (QDir(inner).canonicalPath() != own && FileOps::exists(inner + QLatin1Char('/') + name))
                links << shown + QLatin1Char('/') + c.name + QLatin1Char('/') + name;
        }
    };
    look(userFolder(), userFolder());
    // The user's folder is looked at once above, so only the machine-wide places of the search
    // path are walked here, reported by machine path and read under the machine root.
    for (const Place& place : searchPlaces(Scope::allUsers))
        if (!place.home)
            look(place.path, MachineRoot::resolve(place.path));
    return links;
}

QString SystemdUnits::userFolder()
{
    // With Qt's usual config location this is ~/.config/systemd/user.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
}

QStringList SystemdUnits::splitCommand(const QString& line)
{
    QStringList args;
    QString current;
    bool inToken = false;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            current += line[++i];
            inToken = true;
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            inToken = true;
        } else if (c.isSpace()) {
            if (inToken)
                args << current;
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (!quote.isNull())
        return {}; // an unterminated quote starts nothing
    if (inToken)
        args << current;
    return args;
}

QList<SystemdUnits::Entry> SystemdUnits::read()
{
    const QList<std::pair<Place, Scope>> folders{
        {Place{userFolder(), true}, Scope::user},
        {Place{QStringLiteral("/etc/systemd/user"), false}, Scope::allUsers},
        {Place{QStringLiteral("/etc/systemd/system"), false}, Scope::system},
    };
    QList<Entry> entries;
    for (const auto& [place, scope] : folders) {
        // Reset for each folder, so a unit enabled in two of these folders gives one entry per
        // folder.
        QSet<QString> seen; // a unit wanted by two targets is one item
        // Only .wants folders are scanned here; .requires ones are looked at by linksElsewhere
        // alone.
        const QString folder = place.home ? place.path : MachineRoot::resolve(place.path);
        auto wants = FileOps::list(folder).value_or(QList<FileOps::DirEntry>());
        std::sort(wants.begin(), wants.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        for (const FileOps::DirEntry& w : wants) {
            if (!w.isDirectory || !w.name.endsWith(QLatin1String(".wants")))
                continue;
            const QString wantsFolder = folder + QLatin1Char('/') + w.name;
            auto links = FileOps::list(wantsFolder).value_or(QList<FileOps::DirEntry>());
            std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
            for (const FileOps::DirEntry& l : links) {
                if (seen.contains(l.name))
                    continue;
                // For a machine place the link path is the one mapped under the machine root. A
                // link that gives no entry is not marked seen.
                if (auto e = entryOf(wantsFolder + QLatin1Char('/') + l.name, l.name, scope)) {
                    seen.insert(l.name);
                    entries << *e;
                }
            }
        }
    }
    return entries;
}
