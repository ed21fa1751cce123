#include "inspection/security/protections.h"

#include "engine/prefs/text.h"
#include "inspection/security/apt_config.h"
#include "inspection/security/systemd_units.h"
#include "platform/dpkg_database.h"
#include "platform/file_ops.h"
#include "platform/machine_root.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using Kind = Protection::Kind;

constexpr qint64 kMaxTextBytes = 4 * 1024 * 1024;
constexpr int kMaxDeviceDepth = 16;

std::optional<QByteArray> readText(const QString& absolute)
{
    return MachineRoot::read(absolute, kMaxTextBytes);
}

// The names in a machine-wide folder, its links followed inside the root.
std::optional<QStringList> namesIn(const QString& absolute)
{
    const auto real = MachineRoot::followLinks(absolute);
    if (!real)
        return std::nullopt;
    const auto entries = FileOps::list(MachineRoot::resolve(*real));
    if (!entries)
        return std::nullopt;
    QStringList names;
    for (const FileOps::DirEntry& e : *entries)
        names << e.name;
    names.sort();
    return names;
}

bool isYes(QByteArrayView value)
{
    const QByteArray v = value.trimmed().toByteArray().toLower();
    return v == "yes" || v == "true" || v == "1";
}

// An option that lets APT install from a source whose signature it did not
// check.
bool insecureOption(QByteArrayView key, QByteArrayView value)
{
    const QByteArray k = key.trimmed().toByteArray().toLower();
    return isYes(value)
        && (k == "trusted" || k == "allow-insecure" || k == "allow-weak" || k == "allow-downgrade-to-insecure");
}

// One-line sources: "deb [opt=value ...] uri suite ...".
bool insecureListFile(const QByteArray& text)
{
    for (const QByteArray& raw : text.split('\n')) {
        QByteArray line = raw.trimmed();
        if (const qsizetype hash = line.indexOf('#'); hash >= 0)
            line.truncate(hash);
        if (!line.startsWith("deb"))
            continue;
        const qsizetype open = line.indexOf('[');
        const qsizetype close = line.indexOf(']', open + 1);
        if (open < 0 || close < 0)
            continue;
        for (const QByteArray& option : line.mid(open + 1, close - open - 1).simplified().split(' ')) {
            const qsizetype eq = option.indexOf('=');
            if (eq > 0 && insecureOption(option.left(eq), option.mid(eq + 1)))
                return true;
        }
    }
    return false;
}

// deb822 sources: stanzas of "Key: value" fields.
bool insecureSourcesFile(const QByteArray& text)
{
    QByteArray clean;
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().startsWith('#'))
            clean += line.trimmed().isEmpty() ? QByteArray("\n") : line + '\n';
    for (const QByteArrayView stanza : DpkgDatabase::stanzas(clean)) {
        if (const auto enabled = DpkgDatabase::field(stanza, "Enabled"); enabled && !isYes(*enabled))
            continue;
        for (const char* key : {"Trusted", "Allow-Insecure", "Allow-Weak", "Allow-Downgrade-To-Insecure"})
            if (const auto value = DpkgDatabase::field(stanza, key); value && insecureOption(key, *value))
                return true;
    }
    return false;
}

// A unit switched on for the whole machine.
std::optional<bool> unitEnabled(const QString& unit)
{
    return SystemdUnits::wanted(unit, {QStringLiteral("/etc/systemd/system")});
}

// An nftables ruleset whose input chain drops by default or drops or
// rejects some traffic.
bool nftablesDrops(const QByteArray& text)
{
    static const QRegularExpression chain(QStringLiteral(R"(chain\s+(\S+)\s*\{)"));
    const QString rules = QString::fromUtf8(text);
    auto it = chain.globalMatch(rules);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The chain's body, to its matching brace.
        qsizetype depth = 1;
        qsizetype at = m.capturedEnd();
        const qsizetype start = at;
        while (at < rules.size() && depth > 0) {
            if (rules[at] == QLatin1Char('{'))
                ++depth;
            else if (rules[at] == QLatin1Char('}'))
                --depth;
            ++at;
        }
        QString body = rules.mid(start, at - start - 1);
        static const QRegularExpression comment(QStringLiteral("#[^\n]*"));
        body.remove(comment);
        static const QRegularExpression inputHook(QStringLiteral(R"(hook\s+input\b)"));
        if (m.captured(1) != QLatin1String("input") && !inputHook.match(body).hasMatch())
            continue;
        static const QRegularExpression drops(QStringLiteral(R"(policy\s+drop\b|\bdrop\b|\breject\b)"));
        if (drops.match(body).hasMatch())
            return true;
    }
    return false;
}

// Where the file system holding `path` comes from, by the longest mount
// point of mountinfo that contains it: (major, minor, type, source).
struct Mount {
    unsigned major = 0;
    unsigned minor = 0;
    QString type;
    QString source;
};

QString unescapeMount(const QByteArray& field)
{
    // Blanks and backslashes are written as \040, \011, \012, \134.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

std::optional<Mount> mountOf(const QString& path)
{
    const auto text = readText(QStringLiteral("/proc/self/mountinfo"));
    if (!text)
        return std::nullopt;
    std::optional<Mount> best;
    qsizetype bestLength = -1;
    for (const QByteArray& line : text->split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 7 || dash < 6 || dash + 2 >= f.size())
            continue;
        const QString point = unescapeMount(f[4]);
        const bool contains = point == QLatin1String("/") || path == point || path.startsWith(point + QLatin1Char('/'));
        if (!contains || point.size() < bestLength)
            continue;
        const QList<QByteArray> numbers = f[2].split(':');
        bool okMajor = false;
        bool okMinor = false;
        Mount m;
        if (numbers.size() == 2) {
            m.major = numbers[0].toUInt(&okMajor);
            m.minor = numbers[1].toUInt(&okMinor);
        }
        if (!okMajor || !okMinor)
            continue;
        m.type = QString::fromUtf8(f[dash + 1]);
        m.source = unescapeMount(f[dash + 2]);
        best = m;
        bestLength = point.size(); // a later mount on the same point covers an earlier one
    }
    return best;
}

// Whether a block device, or one it is built on, is a dm-crypt mapping:
// absent when the device's folder in /sys can't be read.
std::optional<bool> onCrypt(const QString& deviceFolder, int depth)
{
    if (depth > kMaxDeviceDepth)
        return std::nullopt;
    const auto real = MachineRoot::followLinks(deviceFolder);
    if (!real || !FileOps::exists(MachineRoot::resolve(*real)))
        return std::nullopt;
    if (const auto uuid = MachineRoot::read(*real + QStringLiteral("/dm/uuid"), kMaxTextBytes);
        uuid && uuid->startsWith("CRYPT-"))
        return true;
    for (const QString& slave : namesIn(*real + QStringLiteral("/slaves")).value_or(QStringList())) {
        if (slave.startsWith(QLatin1Char('.')))
            continue;
        if (onCrypt(*real + QStringLiteral("/slaves/") + slave, depth + 1) == true)
            return true;
    }
    return false;
}

// The kernel's lockdown mode: the bracketed word of its security file.
QString lockdownMode()
{
    const auto text = readText(QStringLiteral("/sys/kernel/security/lockdown"));
    if (!text)
        return {};
    static const QRegularExpression bracketed(QStringLiteral(R"(\[([a-z]+)\])"));
    return bracketed.match(QString::fromUtf8(*text)).captured(1);
}

// The words of a value as the shell splits an expansion left unquoted: at
// blanks, tabs and line breaks.
QStringList shellWords(const QString& value)
{
    static const QRegularExpression blanks(QStringLiteral("[ \t\n]+"));
    return value.split(blanks, Qt::SkipEmptyParts);
}

// A word as Debian's shell (dash) reads a number: all of it, blanks around
// it allowed, in `base`; base 0 is its arithmetic's reading of a variable,
// with C's prefixes (0 for octal, 0x for hexadecimal) and nothing at all
// read as 0. Absent when it reads none.
std::optional<long long> shellNumber(const QString& word, int base)
{
    const QByteArray text = word.toUtf8();
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text.constData(), &end, base);
    if (errno == ERANGE || (end == text.constData() && base != 0))
        return std::nullopt;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return n;
}

// Whether APT's daily job (apt.systemd.daily, run by dash) upgrades with
// this value of APT::Periodic::Unattended-Upgrade, on a machine where it has
// run before. It takes the value's first word: none at all runs every time,
// "always" runs, "0" never does. Any other word is an interval, a number
// with an optional unit (s, m, h or d): seconds go to the shell's test,
// decimal only; the rest through its arithmetic, octal and hexadecimal too.
// A word it can't read as a number stops the job's check of its stamp, so
// nothing upgrades once a first run has left one.
bool dailyJobUpgrades(const QString& value)
{
    const QStringList words = shellWords(value);
    if (words.isEmpty())
        return true;
    QString word = words.first();
    if (word == QLatin1String("always"))
        return true;
    if (word == QLatin1String("0"))
        return false;
    if (word.endsWith(QLatin1Char('s')))
        return shellNumber(word.chopped(1), 10).has_value();
    if (word.endsWith(QLatin1Char('m')) || word.endsWith(QLatin1Char('h')) || word.endsWith(QLatin1Char('d')))
        word.chop(1);
    return shellNumber(word, 0).has_value();
}

// Whether APT::Periodic::Enable stops the daily job: the shell's test takes
// it as the number 0 only when it is a single word.
bool dailyJobOff(const QString& value)
{
    const QStringList words = shellWords(value);
    return words.size() == 1 && shellNumber(words.first(), 10) == 0;
}

} // namespace

std::optional<bool> Protections::signedSources()
{
    bool readAny = false;
    bool insecure = false;
    if (const auto main = readText(QStringLiteral("/etc/apt/sources.list"))) {
        readAny = true;
        insecure = insecureListFile(*main);
    }
    const QString folder = QStringLiteral("/etc/apt/sources.list.d");
    if (const auto names = AptConfig::filesIn(folder, {QStringLiteral("list"), QStringLiteral("sources")})) {
        readAny = true;
        for (const QString& name : *names) {
            const bool list = name.endsWith(QLatin1String(".list"));
            if (insecure)
                break;
            if (const auto text = readText(folder + QLatin1Char('/') + name))
                insecure = list ? insecureListFile(*text) : insecureSourcesFile(*text);
        }
    }
    const auto settings = AptConfig::read();
    if (!readAny && !settings)
        return std::nullopt;
    if (settings) {
        for (const char* name : {"Acquire::AllowInsecureRepositories", "Acquire::AllowDowngradeToInsecureRepositories",
                                 "APT::Get::AllowUnauthenticated"})
            if (AptConfig::flag(*settings, name) == true)
                insecure = true;
    }
    return !insecure;
}

std::optional<bool> Protections::accessControl()
{
    const auto apparmor = readText(QStringLiteral("/sys/module/apparmor/parameters/enabled"));
    const auto selinux = readText(QStringLiteral("/sys/fs/selinux/enforce"));
    if (!apparmor && !selinux)
        return std::nullopt;
    return (apparmor && apparmor->trimmed() == "Y") || (selinux && selinux->trimmed() == "1");
}

std::optional<bool> Protections::diskEncryption()
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const auto mount = mountOf(home);
    if (!mount)
        return std::nullopt;
    if (mount->type == QLatin1String("ecryptfs"))
        return true;
    unsigned major = mount->major;
    unsigned minor = mount->minor;
    if (major == 0) {
        // Btrfs and others report an anonymous device: the mount's source
        // names the block device.
        if (!mount->source.startsWith(QLatin1Char('/')))
            return std::nullopt;
        const auto real = MachineRoot::followLinks(mount->source);
        struct stat st {};
        if (!real || ::stat(QFile::encodeName(MachineRoot::resolve(*real)).constData(), &st) != 0 || !S_ISBLK(st.st_mode))
            return std::nullopt;
        major = ::major(st.st_rdev);
        minor = ::minor(st.st_rdev);
    }
    return onCrypt(QStringLiteral("/sys/dev/block/%1:%2").arg(major).arg(minor), 0);
}

std::optional<bool> Protections::firewall()
{
    if (const auto ufw = readText(QStringLiteral("/etc/ufw/ufw.conf"))) {
        for (const QByteArray& line : ufw->split('\n')) {
            QByteArray l = line.trimmed();
            if (!l.startsWith("ENABLED="))
                continue;
            l = l.mid(8).trimmed();
            if (l.size() >= 2 && (l.front() == '"' || l.front() == '\'') && l.back() == l.front())
                l = l.mid(1, l.size() - 2);
            if (l.toLower() == "yes")
                return true;
        }
    }
    const auto firewalld = unitEnabled(QStringLiteral("firewalld.service"));
    if (!firewalld)
        return std::nullopt;
    if (*firewalld)
        return true;
    if (unitEnabled(QStringLiteral("nftables.service")) == true) {
        if (const auto rules = readText(QStringLiteral("/etc/nftables.conf")); rules && nftablesDrops(*rules))
            return true;
    }
    return false;
}

std::optional<bool> Protections::securityUpdates()
{
    const AptConfig::Reading config = AptConfig::load();
    // APT stops on a configuration it refuses: its daily job upgrades nothing.
    if (config.outcome == AptConfig::Reading::Outcome::refused)
        return false;
    const auto status = MachineRoot::followLinks(QStringLiteral("/var/lib/dpkg/status"));
    const auto packages = status ? DpkgDatabase::installed(MachineRoot::resolve(*status)) : std::nullopt;
    if (config.outcome == AptConfig::Reading::Outcome::unreadable || !packages)
        return std::nullopt;
    const AptConfig::Settings& settings = config.settings;
    // Not set, the daily job takes 0.
    const std::optional<QString> interval = settings.find("APT::Periodic::Unattended-Upgrade");
    if (!interval || !dailyJobUpgrades(*interval))
        return false;
    if (const auto enable = settings.find("APT::Periodic::Enable"); enable && dailyJobOff(*enable))
        return false;
    const bool installed = std::any_of(packages->cbegin(), packages->cend(), [](const DpkgDatabase::Package& p) {
        return p.name == QLatin1String("unattended-upgrades");
    });
    if (!installed)
        return false;
    // Where systemd has the timer that starts the upgrades, it must be on and
    // its service must load; without it, another scheduler may start APT's
    // daily job.
    const auto schedule = SystemdUnits::timer(QStringLiteral("apt-daily-upgrade.timer"),
                                              QStringLiteral("apt-daily-upgrade.service"));
    if (!schedule)
        return std::nullopt;
    return *schedule != SystemdUnits::Schedule::stopped;
}

Protection Protections::secureBoot()
{
    Protection row{Kind::xprotect, std::nullopt, {}};
    // The mode itself: the row words it in the language of the moment.
    row.detail = lockdownMode();
    const QString efi = QStringLiteral("/sys/firmware/efi");
    if (!FileOps::exists(MachineRoot::resolve(efi)))
        return row;
    const auto variable = MachineRoot::read(efi + QStringLiteral("/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c"), 64);
    // Four bytes of attributes, then the value.
    if (variable && variable->size() == 5)
        row.on = variable->back() == 1;
    else if (!variable && !namesIn(efi + QStringLiteral("/efivars")).value_or(QStringList()).isEmpty())
        row.on = false; // the firmware keeps variables but no Secure Boot
    return row;
}

QList<Protection> Protections::check()
{
    return {
        {Kind::gatekeeper, signedSources(), {}},
        {Kind::sip, accessControl(), {}},
        {Kind::fileVault, diskEncryption(), {}},
        {Kind::firewall, firewall(), {}},
        {Kind::updates, securityUpdates(), {}},
        secureBoot(),
    };
}
