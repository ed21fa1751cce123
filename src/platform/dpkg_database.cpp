/*
 * Reads dpkg's records as plain text. The status file is cut into blank-line stanzas by stanzas(),
 * their fields are pulled out by field(), and parseStatus() turns each installed stanza into a
 * Package. lists() reads every .list file of the info folder into one text, with an end offset per
 * stem. owners() copies that text and maps each path, as a view into the copy, to its stem's
 * index. sums() reads one md5sums file, and byName(), baseSystem() and dependents() answer
 * questions over parsed packages. Lines and stanzas that don't parse are skipped.
 */
#include "platform/dpkg_database.h"

#include "platform/file_ops.h"
#include "platform/small_file.h"

#include <algorithm>

namespace {

// The cap handed to SmallFile::read for the status file.
constexpr qint64 kMaxStatusBytes = 256 * 1024 * 1024;
// The biggest lists (kernel headers) hold a few megabytes of paths.
constexpr qint64 kMaxListBytes = 64 * 1024 * 1024;
constexpr qsizetype kMd5Hex = 32;
constexpr qint64 kKibibyte = 1024;

// An empty or one-letter name fails. So does "Libc6", since upper case is not accepted.
bool validName(const QString& name)
{
    // Debian package names: lower-case letters, digits, "+", "-", ".".
    if (name.size() < 2)
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    });
}

// Either case passes, and an empty text passes too, so callers check the length first.
bool isHex(QByteArrayView text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// "path md5 [obsolete]" lines of the Conffiles field.
QHash<QString, QByteArray> conffilesOf(QByteArrayView text)
{
    QHash<QString, QByteArray> files;
    for (QByteArrayView line : QByteArray::fromRawData(text.data(), text.size()).split('\n')) {
        // simplified() collapses runs of blanks, so doubled spaces never give empty words.
        const QList<QByteArray> words = line.toByteArray().simplified().split(' ');
        // A line needs an absolute path and exactly 32 hex digits. "/etc/x.conf <32 hex> obsolete"
        // passes here and is dropped below.
        if (words.size() < 2 || !words[0].startsWith('/') || words[1].size() != kMd5Hex || !isHex(words[1]))
            continue;
        if (words.size() > 2 && words[2] == "obsolete")
            continue;
        // The sum is stored lower-cased. A path listed twice keeps the later line's sum.
        files.insert(QString::fromUtf8(words[0]), words[1].toLower());
    }
    return files;
}

} // namespace

// Cuts at every "\n\n". Extra blank lines can give empty views or views that begin with a line
// break. field() finds nothing in the first and skips the empty line in the second.
QList<QByteArrayView> DpkgDatabase::stanzas(QByteArrayView text)
{
    QList<QByteArrayView> found;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf("\n\n", from);
        if (end < 0)
            end = text.size();
        found << text.sliced(from, end - from);
        // After a last stanza without a closing break, from moves past the end and the loop stops.
        from = end + 2;
    }
    return found;
}

namespace {

// Calls `use` with each absolute path a .list file's text names, in place:
// "/." and lines that are not absolute paths are skipped.
template <typename Use>
void forEachListedPath(QByteArrayView text, Use use)
{
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype eol = text.indexOf('\n', at);
        if (eol < 0)
            eol = text.size();
        const QByteArrayView line = text.sliced(at, eol - at);
        // A last line without a line break is still handed on.
        at = eol + 1;
        // A lone "/" is too short. A NUL can't occur in a file-system path.
        if (line.size() < 2 || line.front() != '/' || line == QByteArrayView("/.") || line.contains('\0'))
            continue;
        use(line);
    }
}

} // namespace

std::optional<QByteArray> DpkgDatabase::field(QByteArrayView stanza, QByteArrayView key)
{
    qsizetype from = 0;
    while (from < stanza.size()) {
        qsizetype end = stanza.indexOf('\n', from);
        if (end < 0)
            end = stanza.size();
        const QByteArrayView line = stanza.sliced(from, end - from);
        from = end + 1;
        // The key must be followed at once by ':' and matches in any case. So "Package" matches
        // "package: x" but not "Package-Type: x", where the next character is '-'.
        if (line.size() <= key.size() || line[key.size()] != ':'
            || line.first(key.size()).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // "Conffiles:\n /etc/a <sum>" gives the empty first part "", then "\n/etc/a <sum>" from
        // the loop below.
        QByteArray value = line.sliced(key.size() + 1).trimmed().toByteArray();
        // Continuation lines start with a blank.
        while (from < stanza.size() && (stanza[from] == ' ' || stanza[from] == '\t')) {
            qsizetype next = stanza.indexOf('\n', from);
            if (next < 0)
                next = stanza.size();
            value += '\n' + stanza.sliced(from, next - from).trimmed().toByteArray();
            from = next + 1;
        }
        // Only the first matching field counts; later duplicates are ignored.
        return value;
    }
    return std::nullopt;
}

std::optional<QList<DpkgDatabase::Package>> DpkgDatabase::installed(const QString& statusFile)
{
    // Absent only when the read fails; an empty file gives an empty list.
    const auto text = SmallFile::read(statusFile, kMaxStatusBytes);
    if (!text)
        return std::nullopt;
    return parseStatus(*text);
}

QList<DpkgDatabase::Package> DpkgDatabase::parseStatus(QByteArrayView all)
{
    QList<Package> packages;
    for (const QByteArrayView stanza : stanzas(all)) {
        const auto name = field(stanza, "Package");
        const auto status = field(stanza, "Status");
        // Leaves out removed packages whose configuration remains ("deinstall ok config-files"),
        // names with '/', and stanzas with no name or status.
        if (!name || name->isEmpty() || name->contains('/') || !status || status->simplified() != "install ok installed")
            continue;
        Package p;
        p.name = QString::fromUtf8(*name);
        // A missing field becomes an empty string.
        p.architecture = QString::fromUtf8(field(stanza, "Architecture").value_or(QByteArray()));
        p.version = QString::fromUtf8(field(stanza, "Version").value_or(QByteArray()));
        // Collapses line breaks from folded lines into single spaces.
        p.maintainer = QString::fromUtf8(field(stanza, "Maintainer").value_or(QByteArray())).simplified();
        if (const auto conffiles = field(stanza, "Conffiles"))
            p.conffiles = conffilesOf(*conffiles);
        p.section = QString::fromUtf8(field(stanza, "Section").value_or(QByteArray()));
        p.priority = QString::fromUtf8(field(stanza, "Priority").value_or(QByteArray()));
        p.essential = field(stanza, "Essential").value_or(QByteArray()).trimmed().toLower() == "yes";
        bool ok = false;
        // Installed-Size is in KiB, so "1234" gives 1,263,616 bytes. A non-number, zero or a
        // negative gives 0.
        const qint64 kib = field(stanza, "Installed-Size").value_or(QByteArray()).trimmed().toLongLong(&ok);
        p.installedBytes = ok && kib > 0 ? kib * kKibibyte : 0;
        // Both fields are joined by ',' so one parse covers both. A missing field leaves an empty
        // group, which relationNames drops.
        const QByteArray relations = QByteArray(field(stanza, "Pre-Depends").value_or(QByteArray()) + ','
                                                + field(stanza, "Depends").value_or(QByteArray()));
        p.depends = relationNames(relations);
        packages << p;
    }
    return packages;
}

std::optional<QString> DpkgDatabase::Owners::of(QByteArrayView path) const
{
    // Hashes the bytes of the view, so any view with the same text finds the entry.
    const auto hit = m_stemOf.constFind(path);
    if (hit == m_stemOf.cend())
        return std::nullopt;
    return m_stems.at(*hit);
}

QByteArrayView DpkgDatabase::Lists::pathsOf(qsizetype i) const
{
    // ends holds running offsets. With ends {10, 25}, stem 1 spans bytes 10 to 25. i must be below
    // ends.size().
    const qsizetype from = i == 0 ? 0 : ends.at(i - 1);
    return QByteArrayView(paths).sliced(from, ends.at(i) - from);
}

DpkgDatabase::Lists DpkgDatabase::lists(const QString& infoFolder)
{
    Lists lists;
    const auto entries = FileOps::list(infoFolder);
    // An unreadable folder gives empty Lists.
    if (!entries)
        return lists;
    const QLatin1String suffix(".list");
    for (const FileOps::DirEntry& e : *entries) {
        // Skips a file named just ".list".
        if (e.isDirectory || !e.name.endsWith(suffix) || e.name.size() == suffix.size() || e.name.contains(QLatin1Char('/')))
            continue;
        const auto text = SmallFile::read(infoFolder + QLatin1Char('/') + e.name, kMaxListBytes);
        // An unreadable or oversized list adds neither stem nor end, so stems and ends stay the
        // same length.
        if (!text)
            continue;
        lists.stems << e.name.chopped(suffix.size());
        // Each kept path gets its own "\n", so the text can be cut into lines again by
        // forEachListedPath.
        forEachListedPath(*text, [&](QByteArrayView path) { lists.paths.append(path).append('\n'); });
        // The running size after this stem's lines is its end offset.
        lists.ends << lists.paths.size();
    }
    return lists;
}

DpkgDatabase::Owners DpkgDatabase::owners(const Lists& lists)
{
    Owners owners;
    // The views point into this copy, which nothing changes.
    owners.m_paths = lists.paths;
    owners.m_stems = lists.stems;
    owners.m_stemOf.reserve(lists.stems.size() * 40);
    const QByteArrayView all(owners.m_paths);
    qsizetype from = 0;
    // Both bounds are checked so a hand-made Lists with unequal lengths can't index past either
    // list.
    for (qsizetype stem = 0; stem < lists.stems.size() && stem < lists.ends.size(); ++stem) {
        const qsizetype end = lists.ends.at(stem);
        // An end that goes backwards or past the text stops indexing; only the earlier stems are
        // indexed.
        if (end < from || end > all.size())
            break;
        forEachListedPath(all.sliced(from, end - from), [&](QByteArrayView path) { owners.m_stemOf.insert(path, stem); });
        from = end;
    }
    return owners;
}

DpkgDatabase::Owners DpkgDatabase::owners(const QString& infoFolder)
{
    return owners(lists(infoFolder));
}

QHash<QByteArray, QByteArray> DpkgDatabase::sums(const QString& md5sumsFile)
{
    QHash<QByteArray, QByteArray> sums;
    // An unreadable file gives an empty map.
    const auto text = SmallFile::read(md5sumsFile, kMaxListBytes);
    if (!text)
        return sums;
    for (const QByteArray& line : text->split('\n')) {
        // "<md5>  <path>" with the path relative to the root.
        if (line.size() < kMd5Hex + 3 || line[kMd5Hex] != ' ' || line[kMd5Hex + 1] != ' ')
            continue;
        const QByteArray md5 = line.first(kMd5Hex);
        const QByteArray path = line.sliced(kMd5Hex + 2);
        if (!isHex(md5) || path.isEmpty() || path.startsWith('/'))
            continue;
        // "<32 hex>  usr/bin/foo" is keyed as "/usr/bin/foo", the form the lists and Owners use.
        sums.insert('/' + path, md5.toLower());
    }
    return sums;
}

QHash<QString, DpkgDatabase::Package> DpkgDatabase::byName(const QList<Package>& packages)
{
    QHash<QString, Package> out;
    for (const Package& p : packages) {
        // An invalid name is left out under both keys.
        if (!validName(p.name))
            continue;
        out.insert(p.name, p);
        // The same Package also goes under "libc6:amd64", say. When several architectures share a
        // name, the bare name holds the last one in the list.
        if (!p.architecture.isEmpty())
            out.insert(p.name + QLatin1Char(':') + p.architecture, p);
    }
    return out;
}

QStringList DpkgDatabase::relationNames(QByteArrayView field)
{
    QStringList names;
    for (const QByteArray& group : field.toByteArray().split(',')) {
        for (const QByteArray& alternative : group.split('|')) {
            QByteArray name = alternative.trimmed();
            // Each stop character truncates in turn, so the name ends before the earliest one:
            // "b:any (>= 1)" gives "b".
            for (const char stop : {' ', '\t', '\n', '(', '[', '<', ':'}) {
                const qsizetype at = name.indexOf(stop);
                if (at >= 0)
                    name.truncate(at);
            }
            const QString n = QString::fromUtf8(name.trimmed());
            // Each name is kept once, in order of first appearance.
            if (validName(n) && !names.contains(n))
                names << n;
        }
    }
    return names;
}

QSet<QString> DpkgDatabase::baseSystem(const QHash<QString, Package>& packages)
{
    QSet<QString> base;
    for (auto it = packages.cbegin(); it != packages.cend(); ++it) {
        const Package& p = *it;
        if (it.key() != p.name)
            continue; // the "name:arch" twin
        if (p.essential || p.priority == QLatin1String("required") || p.priority == QLatin1String("important"))
            base.insert(p.name);
        // Only the last part counts, so "universe/metapackages" counts as "metapackages".
        const QString section = p.section.section(QLatin1Char('/'), -1);
        if (section == QLatin1String("metapackages") || section == QLatin1String("tasks"))
            for (const QString& d : p.depends)
                base.insert(d);
    }
    return base;
}

QStringList DpkgDatabase::dependents(const QHash<QString, Package>& packages, const QString& name)
{
    QStringList found;
    for (auto it = packages.cbegin(); it != packages.cend(); ++it)
        if (it.key() == it->name && it->name != name && it->depends.contains(name))
            found << it->name;
    found.sort();
    return found;
}

QList<QByteArray> DpkgDatabase::parseList(QByteArrayView text)
{
    QList<QByteArray> paths;
    // Each path is copied out, so the result doesn't depend on `text` staying alive.
    forEachListedPath(text, [&](QByteArrayView path) { paths << path.toByteArray(); });
    return paths;
}
