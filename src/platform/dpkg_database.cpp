#include "platform/dpkg_database.h"

#include "platform/file_ops.h"
#include "platform/small_file.h"

namespace {

constexpr qint64 kMaxStatusBytes = 256 * 1024 * 1024;
// The biggest lists (kernel headers) hold a few megabytes of paths.
constexpr qint64 kMaxListBytes = 64 * 1024 * 1024;
constexpr qsizetype kMd5Hex = 32;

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
        const QList<QByteArray> words = line.toByteArray().simplified().split(' ');
        if (words.size() < 2 || !words[0].startsWith('/') || words[1].size() != kMd5Hex || !isHex(words[1]))
            continue;
        if (words.size() > 2 && words[2] == "obsolete")
            continue;
        files.insert(QString::fromUtf8(words[0]), words[1].toLower());
    }
    return files;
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
        if (line.size() <= key.size() || line[key.size()] != ':'
            || line.first(key.size()).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = line.sliced(key.size() + 1).trimmed().toByteArray();
        // Continuation lines start with a blank.
        while (from < stanza.size() && (stanza[from] == ' ' || stanza[from] == '\t')) {
            qsizetype next = stanza.indexOf('\n', from);
            if (next < 0)
                next = stanza.size();
            value += '\n' + stanza.sliced(from, next - from).trimmed().toByteArray();
            from = next + 1;
        }
        return value;
    }
    return std::nullopt;
}

std::optional<QList<DpkgDatabase::Package>> DpkgDatabase::installed(const QString& statusFile)
{
    const auto text = SmallFile::read(statusFile, kMaxStatusBytes);
    if (!text)
        return std::nullopt;
    QList<Package> packages;
    const QByteArrayView all(*text);
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype end = all.indexOf("\n\n", from);
        if (end < 0)
            end = all.size();
        const QByteArrayView stanza = all.sliced(from, end - from);
        from = end + 2;
        const auto name = field(stanza, "Package");
        const auto status = field(stanza, "Status");
        if (!name || name->isEmpty() || name->contains('/') || !status || status->simplified() != "install ok installed")
            continue;
        Package p;
        p.name = QString::fromUtf8(*name);
        p.architecture = QString::fromUtf8(field(stanza, "Architecture").value_or(QByteArray()));
        p.version = QString::fromUtf8(field(stanza, "Version").value_or(QByteArray()));
        p.maintainer = QString::fromUtf8(field(stanza, "Maintainer").value_or(QByteArray())).simplified();
        if (const auto conffiles = field(stanza, "Conffiles"))
            p.conffiles = conffilesOf(*conffiles);
        packages << p;
    }
    return packages;
}

QHash<QByteArray, QString> DpkgDatabase::owners(const QString& infoFolder)
{
    QHash<QByteArray, QString> owners;
    const auto entries = FileOps::list(infoFolder);
    if (!entries)
        return owners;
    owners.reserve(entries->size() * 40);
    const QLatin1String suffix(".list");
    for (const FileOps::DirEntry& e : *entries) {
        if (e.isDirectory || !e.name.endsWith(suffix) || e.name.size() == suffix.size() || e.name.contains(QLatin1Char('/')))
            continue;
        const auto text = SmallFile::read(infoFolder + QLatin1Char('/') + e.name, kMaxListBytes);
        if (!text)
            continue;
        const QString stem = e.name.chopped(suffix.size());
        qsizetype from = 0;
        while (from < text->size()) {
            qsizetype end = text->indexOf('\n', from);
            if (end < 0)
                end = text->size();
            if (end > from + 1 && text->at(from) == '/')
                owners.insert(text->sliced(from, end - from), stem);
            from = end + 1;
        }
    }
    return owners;
}

QHash<QByteArray, QByteArray> DpkgDatabase::sums(const QString& md5sumsFile)
{
    QHash<QByteArray, QByteArray> sums;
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
        sums.insert('/' + path, md5.toLower());
    }
    return sums;
}
