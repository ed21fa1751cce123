/*
 * Works out who answers for a file on the machine from package records, not signatures. A path is
 * followed through links and matched to the dpkg package that lists it. Its MD5 is then compared
 * with the package's recorded sum, and a matching file is attributed to the distribution, an APT
 * repository or the package's maintainer. Index loads each source lazily on first need and keeps
 * it: the path-to-package table, installed packages, each package's sums, os-release and the APT
 * lists. md5 keeps its own process-wide cache behind a mutex. Flatpak and Snap commands are judged
 * instead by the deployment's remote or the snap's publisher assertion.
 */
#include "inspection/security/signing.h"

#include "engine/apps/flatpak_apps.h"
#include "engine/apps/package_index.h"
#include "platform/apt_lists.h"
#include "platform/dpkg_database.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"
#include "platform/machine_root.h"
#include "platform/user_file.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

using Kind = Signer::Kind;

// Upper bound on bytes read from os-release, Flatpak deploy files and snap assertions.
constexpr qint64 kMaxSmallBytes = 1024 * 1024;
// Longest name accepted for display. Longer text is cut by the helpers below or rejected by
// printable.
constexpr qsizetype kMaxNameChars = 200;

// Strips only spaces and tabs from both ends, unlike QString::trimmed, which also removes newlines
// and other whitespace.
QString trimBlanks(QString text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool inHome(const QString& path)
{
    const QString home = QDir::cleanPath(HomeLayout::home());
    // Only paths strictly below home count, not home itself. An empty home or a home of "/"
    // disables the rule, since otherwise every path would count.
    return !home.isEmpty() && home != QLatin1String("/") && path.startsWith(home + QLatin1Char('/'));
}

// The other name a merged /usr gives a file: /usr/bin/x is also /bin/x,
// /usr/lib64/y also /lib64/y, and the other way round.
QString usrTwin(const QString& path)
{
    // "/lib" without a slash also covers /lib64/ and /lib32/: /usr/lib64/y gives /lib64/y, and
    // /bin/x gives /usr/bin/x. Other paths give an empty string, which ownerOf skips.
    for (const char* top : {"/bin/", "/sbin/", "/lib"}) {
        const QString outside = QString::fromLatin1(top);
        const QString inside = QStringLiteral("/usr") + outside;
        if (path.startsWith(inside))
            return path.mid(4);
        if (path.startsWith(outside))
            return QStringLiteral("/usr") + path;
    }
    return {};
}

// os-release's value, unquoted.
QString osReleaseValue(const QByteArray& text, QByteArrayView key)
{
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        // The character after the key must be "=", so the key ID never matches an "ID_LIKE=" line.
        // The first matching line wins.
        if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != '=')
            continue;
        QByteArray value = line.mid(key.size() + 1).trimmed();
        // Quotes are removed only when the same quote character opens and closes the value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value).simplified().left(kMaxNameChars);
    }
    return {};
}

// "Jane Doe <jane@example.org>" names Jane Doe.
QString maintainerName(const QString& maintainer)
{
    // The text before the first "<" is the name. Without a "<", the whole field is used.
    const qsizetype mail = maintainer.indexOf(QLatin1Char('<'));
    return (mail >= 0 ? maintainer.left(mail) : maintainer).simplified().left(kMaxNameChars);
}

bool printable(const QString& text)
{
    // Empty text, text over 200 characters, or any non-printing character rejects a name.
    if (text.isEmpty() || text.size() > kMaxNameChars)
        return false;
    for (QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

struct SumKey {
    // The file's identity and change stamp together. Any change of device, inode, size, mtime or
    // ctime misses the cache, so an edited file is hashed again.
    FileOps::Stamp stamp;
    bool operator==(const SumKey&) const = default;
};

size_t qHash(const SumKey& k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.stamp.device, k.stamp.inode, k.stamp.size, k.stamp.mtimeNs, k.stamp.ctimeNs);
}

} // namespace

// "Installer: Some Studio (AB12)" gives "Some Studio". Only the last " (" is cut, and text without
// ": " is kept whole before that cut.
QString Signing::developerName(const QString& summary)
{
    QString name = summary;
    const qsizetype colon = name.indexOf(QStringLiteral(": "));
    if (colon >= 0)
        name = name.mid(colon + 2);
    const qsizetype paren = name.lastIndexOf(QStringLiteral(" ("));
    if (paren >= 0)
        name = name.left(paren);
    return trimBlanks(name);
}

std::optional<QByteArray> Signing::md5(const QString& hostPath)
{
    // The cache lives for the whole process and is shared by every caller, so all access goes
    // through the mutex.
    static QMutex mutex;
    static QHash<SumKey, QByteArray> cache;
    // O_NOFOLLOW refuses a final link. release() leaves the descriptor to this function, which
    // closes it on every path below.
    const int fd = UserFile::open(hostPath, O_NOFOLLOW).release();
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Only regular files are hashed, so a directory or device yields no sum.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Built from fstat of the open descriptor, so the key describes the very file that is read.
    const SumKey key{FileOps::Stamp{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                                    static_cast<qint64>(st.st_size),
                                    st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
                                    st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec}};
    {
        // The lock is held only for the lookup and the insert, not while hashing. Two callers may
        // hash one file at once, and both then store the same sum.
        QMutexLocker lock(&mutex);
        if (const auto hit = cache.constFind(key); hit != cache.cend()) {
            ::close(fd);
            return *hit;
        }
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried, not treated as failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), n));
    }
    ::close(fd);
    // Lower-case hex text, the form judge compares byte for byte with the recorded sum.
    const QByteArray sum = hash.result().toHex();
    QMutexLocker lock(&mutex);
    cache.insert(key, sum);
    return sum;
}

Signer Signing::signer(const QString& path)
{
    // A one-off Index reloads all package records on every call.
    Index index;
    return index.signer(path);
}

std::optional<Signing::Index::Owner> Signing::Index::ownerOf(const QString& real, const QString& written)
{
    if (!m_read) {
        // Set before loading, so a failed read is never retried on this Index.
        m_read = true;
        m_owners = PackageIndex::owners(PackageIndex::Places::current());
        for (const DpkgDatabase::Package& p :
             DpkgDatabase::installed(MachineRoot::resolve(QStringLiteral("/var/lib/dpkg/status"))).value_or(QList<DpkgDatabase::Package>())) {
            const Package kept{p.name, p.maintainer, p.conffiles};
            // Each package is stored under both its bare name and name:architecture, so an owner's
            // stem in either form finds it.
            m_packages.insert(p.name, kept);
            if (!p.architecture.isEmpty())
                m_packages.insert(p.name + QLatin1Char(':') + p.architecture, kept);
        }
    }
    // Tried in order: the resolved path, its merged-/usr twin, the path as written, and that
    // path's twin. The first match wins, and the matching form is kept as recorded for the sum
    // lookup.
    for (const QString& candidate : {real, usrTwin(real), written, usrTwin(written)}) {
        if (candidate.isEmpty())
            continue;
        const QByteArray key = candidate.toUtf8();
        if (auto stem = m_owners.of(key))
            return Owner{std::move(*stem), key};
    }
    return std::nullopt;
}

const Signing::Index::Package* Signing::Index::package(const QString& stem)
{
    const auto hit = m_packages.constFind(stem);
    // The pointer stays valid while m_packages is unchanged. In this code it changes only during
    // the first call to ownerOf.
    return hit == m_packages.cend() ? nullptr : &*hit;
}

std::optional<QByteArray> Signing::Index::recordedSum(const Owner& owner)
{
    // Each package's sums file is read once and kept, even when it is empty or missing.
    auto sums = m_sums.find(owner.stem);
    if (sums == m_sums.end())
        sums = m_sums.insert(owner.stem, DpkgDatabase::sums(MachineRoot::resolve(
                                             QStringLiteral("/var/lib/dpkg/info/") + owner.stem + QStringLiteral(".md5sums"))));
    if (const auto hit = sums->constFind(owner.recorded); hit != sums->cend())
        return *hit;
    // Configuration files have no line in the sums file, so their sums come from the package's
    // conffiles.
    if (const Package* p = package(owner.stem)) {
        if (const auto conf = p->conffiles.constFind(QString::fromUtf8(owner.recorded)); conf != p->conffiles.cend())
            return *conf;
    }
    return std::nullopt;
}

Signer Signing::Index::packageSigner(const Package& package)
{
    // os-release is read from /etc, or from /usr/lib when /etc has none. ID comes first, then each
    // ID_LIKE word, so ID=a and ID_LIKE="b c" give [a, b, c].
    if (!m_system) {
        const QByteArray text = MachineRoot::read(QStringLiteral("/etc/os-release"), kMaxSmallBytes)
                                    .value_or(MachineRoot::read(QStringLiteral("/usr/lib/os-release"), kMaxSmallBytes)
                                                  .value_or(QByteArray()));
        QStringList ids = osReleaseValue(text, "ID_LIKE").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ids.prepend(osReleaseValue(text, "ID"));
        ids.removeAll(QString());
        m_system = std::pair{osReleaseValue(text, "NAME"), ids};
    }
    if (!m_repositories) {
        m_repositories.emplace();
        for (const AptLists::Repository& r : AptLists::read(MachineRoot::resolve(QStringLiteral("/var/lib/apt/lists"))))
            m_repositories->append({r.origin, r.packages});
    }
    QString repository;
    for (const auto& [origin, names] : *m_repositories) {
        // Any repository whose origin matches one of those ids makes the package the vendor's,
        // whatever came before it. Otherwise the first printable origin seen names the developer.
        if (!names.contains(package.name))
            continue;
        for (const QString& id : m_system->second)
            if (origin.compare(id, Qt::CaseInsensitive) == 0)
                return Signer::vendor(m_system->first.isEmpty() ? origin : m_system->first);
        if (repository.isEmpty() && printable(origin))
            repository = origin;
    }
    if (!repository.isEmpty())
        return Signer::developer(repository, QString());
    // With no listing repository, the maintainer's name is used, or the package name when the
    // maintainer's name is not printable.
    const QString maintainer = maintainerName(package.maintainer);
    return Signer::developer(printable(maintainer) ? maintainer : package.name, QString());
}

// An empty Judged means the file belongs to no installed package. signer turns that into unsigned,
// and packagedFile into no answer.
Signing::Index::Judged Signing::Index::judge(const QString& machinePath)
{
    // Links are followed in machine terms. An unresolvable chain means the program is gone.
    const std::optional<QString> real = MachineRoot::followLinks(QDir::cleanPath(machinePath));
    if (!real)
        return {Signer::of(Kind::missing)};
    const QString host = MachineRoot::resolve(*real);
    if (!FileOps::exists(host))
        return {Signer::of(Kind::missing)};
    const std::optional<Owner> owner = ownerOf(*real, QDir::cleanPath(machinePath));
    if (!owner)
        return {};
    const Package* p = package(owner->stem);
    if (!p)
        return {}; // listed, but no longer installed
    const std::optional<QByteArray> recorded = recordedSum(*owner);
    // An owned file with no recorded sum, or one that cannot be read, cannot be compared.
    if (!recorded)
        return {Signer::of(Kind::unverifiable)};
    const std::optional<QByteArray> actual = md5(host);
    if (!actual)
        return {Signer::of(Kind::unverifiable)};
    // Any difference from the recorded sum means the file changed after its package installed it.
    if (*actual != *recorded)
        return {Signer::of(Kind::broken)};
    return {packageSigner(*p)};
}

Signer Signing::Index::signer(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // A relative path cannot be located, so it reads as missing.
    if (!clean.startsWith(QLatin1Char('/')))
        return Signer::of(Kind::missing);
    if (inHome(clean)) {
        // The user's own files belong to no package.
        const QFileInfo info(clean);
        if (!info.exists())
            return Signer::of(Kind::missing);
        return Signer::of(Kind::unsignedCode);
    }
    // Files outside home that no package owns read as unsigned.
    return judge(clean).signer.value_or(Signer::of(Kind::unsignedCode));
}

std::optional<Signer> Signing::Index::packagedFile(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // Answers only for a file that a package owns and whose sum matches. Broken, missing,
    // unverifiable and unowned files all give nullopt.
    if (!clean.startsWith(QLatin1Char('/')) || inHome(clean))
        return std::nullopt;
    const std::optional<Signer> judged = judge(clean).signer;
    if (!judged || (judged->kind != Kind::apple && judged->kind != Kind::developer))
        return std::nullopt;
    return judged;
}

std::optional<Signer> Signing::Index::launcher(const QStringList& command)
{
    // "env NAME=value ... program" runs program.
    QStringList args = command;
    // For example, "env -i FOO=1 /usr/bin/x" is judged as /usr/bin/x.
    if (!args.isEmpty() && (args.first() == QLatin1String("env") || args.first().endsWith(QLatin1String("/env")))) {
        args.removeFirst();
        while (!args.isEmpty() && (args.first().contains(QLatin1Char('=')) || args.first().startsWith(QLatin1Char('-'))))
            args.removeFirst();
    }
    if (args.isEmpty())
        return std::nullopt;
    const QString program = args.first();
    const QString name = program.mid(program.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == QLatin1String("flatpak")) {
        // The first argument after "run" that is not an option or an "@" argument is the app id. A
        // flatpak command with no id reads as missing.
        const qsizetype run = args.indexOf(QStringLiteral("run"));
        if (run < 0)
            return std::nullopt;
        for (const QString& a : args.mid(run + 1))
            if (!a.startsWith(QLatin1Char('-')) && !a.startsWith(QLatin1Char('@')))
                return flatpak(a);
        return Signer::of(Kind::missing);
    }
    const QLatin1String snapBin("/snap/bin/");
    // "/snap/bin/foo.bar" gives the snap "foo". With no dot, indexOf is -1 and left keeps the
    // whole name. Any other program gives nullopt, so callers fall back to package records.
    if (program.startsWith(snapBin) && program.size() > snapBin.size()) {
        const QString command = program.mid(snapBin.size());
        return snap(command.left(command.indexOf(QLatin1Char('.'))));
    }
    return std::nullopt;
}

Signer Signing::Index::flatpak(const QString& id)
{
    // An id with "/" or a leading "." is answered as missing before any path is built from it.
    if (id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return Signer::of(Kind::missing);
    // The user's installation is searched before the system's, and the first deployment found
    // decides.
    for (const QString& installation : {QString(HomeLayout::home() + QStringLiteral("/.local/share/flatpak")),
                                        MachineRoot::resolve(QStringLiteral("/var/lib/flatpak"))}) {
        const std::optional<QString> deployment = FlatpakApps::deployment(installation, id);
        if (!deployment)
            continue;
        // The deploy file starts with the name of the remote it came from.
        const auto deploy = FileOps::readFile(*deployment + QStringLiteral("/deploy"), kMaxSmallBytes);
        if (!deploy)
            return Signer::of(Kind::unverifiable);
        // The remote's name runs up to the first NUL. With no NUL, or an unprintable name, the
        // remote cannot be told.
        const QString remote = QString::fromUtf8(deploy->left(deploy->indexOf('\0')));
        if (deploy->indexOf('\0') < 0 || !printable(remote))
            return Signer::of(Kind::unverifiable);
        return Signer::developer(remote, QString());
    }
    // Found in neither installation.
    return Signer::of(Kind::missing);
}

Signer Signing::Index::snap(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return Signer::of(Kind::missing);
    // A snap without a current revision reads as missing.
    if (!FileOps::exists(MachineRoot::resolve(QStringLiteral("/snap/") + name + QStringLiteral("/current"))))
        return Signer::of(Kind::missing);
    // The store's declaration of the snap names its publisher's account,
    // whose own assertion gives the name shown.
    const QString asserts = MachineRoot::resolve(QStringLiteral("/var/lib/snapd/assertions/asserts-v0"));
    const QString declarations = asserts + QStringLiteral("/snap-declaration/16");
    // The first declaration naming this snap decides. An unusable publisher id or display name
    // stops the search as unverifiable.
    for (const FileOps::DirEntry& e : FileOps::list(declarations).value_or(QList<FileOps::DirEntry>())) {
        const auto text = FileOps::readFile(declarations + QLatin1Char('/') + e.name + QStringLiteral("/active"), kMaxSmallBytes);
        if (!text || DpkgDatabase::field(*text, "snap-name").value_or(QByteArray()) != name.toUtf8())
            continue;
        const QByteArray publisher = DpkgDatabase::field(*text, "publisher-id").value_or(QByteArray());
        if (publisher.isEmpty() || publisher.contains('/') || publisher.startsWith('.'))
            break;
        const auto account = FileOps::readFile(asserts + QStringLiteral("/account/") + QString::fromUtf8(publisher)
                                                   + QStringLiteral("/active"),
                                               kMaxSmallBytes);
        // The account's display name is shown when present, otherwise the publisher's id itself.
        const QString shown = QString::fromUtf8(
            account ? DpkgDatabase::field(*account, "display-name").value_or(publisher) : publisher);
        if (printable(shown))
            return Signer::developer(shown, QString());
        break;
    }
    return Signer::of(Kind::unverifiable);
}
