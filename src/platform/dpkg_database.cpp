#include "platform/dpkg_database.h"

#include "platform/small_file.h"

#include <algorithm>

namespace {

// A status file of a large desktop holds a few megabytes.
constexpr qint64 kMaxStatusBytes = 256 * 1024 * 1024;
constexpr qint64 kKibibyte = 1024;

bool sameWord(QByteArrayView a, const char* b)
{
    return qstrnicmp(a.data(), a.size(), b) == 0;
}

QString fieldText(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes.trimmed());
}

// The fields of one stanza that the readers use; continuation lines (those
// that start with a space or a tab) belong to the field before them.
struct Stanza {
    QByteArrayView package, status, architecture, version, section, priority, essential, installedSize;
    QByteArray depends;

    void set(QByteArrayView key, QByteArrayView value)
    {
        const auto is = [&](const char* name) { return sameWord(key, name); };
        if (is("Package"))
            package = value;
        else if (is("Status"))
            status = value;
        else if (is("Architecture"))
            architecture = value;
        else if (is("Version"))
            version = value;
        else if (is("Section"))
            section = value;
        else if (is("Priority"))
            priority = value;
        else if (is("Essential"))
            essential = value;
        else if (is("Installed-Size"))
            installedSize = value;
        else if (is("Depends") || is("Pre-Depends"))
            depends += value.toByteArray() + ',';
    }
};

bool validName(const QString& name)
{
    // Debian package names: lower-case letters, digits, "+", "-", ".".
    if (name.size() < 2)
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    });
}

} // namespace

QStringList DpkgDatabase::relationNames(QByteArrayView field)
{
    QStringList names;
    for (const QByteArray& group : field.toByteArray().split(',')) {
        for (const QByteArray& alternative : group.split('|')) {
            QByteArray name = alternative.trimmed();
            for (const char stop : {' ', '\t', '(', '[', '<', ':'}) {
                const qsizetype at = name.indexOf(stop);
                if (at >= 0)
                    name.truncate(at);
            }
            const QString n = QString::fromUtf8(name.trimmed());
            if (validName(n) && !names.contains(n))
                names << n;
        }
    }
    return names;
}

QHash<QString, DpkgPackage> DpkgDatabase::parseStatus(QByteArrayView all)
{
    QHash<QString, DpkgPackage> packages;
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype end = all.indexOf(QByteArrayView("\n\n"), from);
        if (end < 0)
            end = all.size();
        const QByteArrayView block = all.sliced(from, end - from);
        from = end + 2;

        Stanza stanza;
        QByteArrayView lastKey;
        qsizetype at = 0;
        while (at < block.size()) {
            qsizetype eol = block.indexOf('\n', at);
            if (eol < 0)
                eol = block.size();
            const QByteArrayView line = block.sliced(at, eol - at);
            at = eol + 1;
            if (line.isEmpty())
                continue;
            if (line.front() == ' ' || line.front() == '\t') {
                if (sameWord(lastKey, "Depends") || sameWord(lastKey, "Pre-Depends"))
                    stanza.depends += line.toByteArray() + ',';
                continue;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue; // not a field: skipped
            lastKey = line.first(colon);
            stanza.set(lastKey, line.sliced(colon + 1).trimmed());
        }
        const QString name = fieldText(stanza.package);
        if (!validName(name) || stanza.status.trimmed() != QByteArrayView("install ok installed"))
            continue;
        DpkgPackage p;
        p.name = name;
        p.architecture = fieldText(stanza.architecture);
        p.version = fieldText(stanza.version);
        p.section = fieldText(stanza.section);
        p.priority = fieldText(stanza.priority);
        p.essential = sameWord(stanza.essential.trimmed(), "yes");
        bool ok = false;
        const qint64 kib = fieldText(stanza.installedSize).toLongLong(&ok);
        p.installedBytes = ok && kib > 0 ? kib * kKibibyte : 0;
        p.depends = relationNames(stanza.depends);
        packages.insert(name, p);
        if (!p.architecture.isEmpty())
            packages.insert(name + QLatin1Char(':') + p.architecture, p);
    }
    return packages;
}

QHash<QString, DpkgPackage> DpkgDatabase::installed(const QString& statusFile)
{
    const auto content = SmallFile::read(statusFile, kMaxStatusBytes);
    return content ? parseStatus(*content) : QHash<QString, DpkgPackage>{};
}

QSet<QString> DpkgDatabase::baseSystem(const QHash<QString, DpkgPackage>& packages)
{
    QSet<QString> base;
    for (auto it = packages.cbegin(); it != packages.cend(); ++it) {
        const DpkgPackage& p = *it;
        if (it.key() != p.name)
            continue; // the "name:arch" twin
        if (p.essential || p.priority == QLatin1String("required") || p.priority == QLatin1String("important"))
            base.insert(p.name);
        const QString section = p.section.section(QLatin1Char('/'), -1);
        if (section == QLatin1String("metapackages") || section == QLatin1String("tasks"))
            for (const QString& d : p.depends)
                base.insert(d);
    }
    return base;
}

QStringList DpkgDatabase::dependents(const QHash<QString, DpkgPackage>& packages, const QString& name)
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
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype eol = text.indexOf('\n', at);
        if (eol < 0)
            eol = text.size();
        const QByteArrayView line = text.sliced(at, eol - at);
        at = eol + 1;
        if (line.size() < 2 || line.front() != '/' || line == QByteArrayView("/.") || line.contains('\0'))
            continue;
        paths << line.toByteArray();
    }
    return paths;
}
