/*
 * Reads the emulator's virtual devices from their folders without starting anything. A device
 * counts only when its folder ends in ".avd", is a real folder and has a sibling pointer ini whose
 * path or path.rel names it back. read then takes the shown name and runtime from config.ini, the
 * last use from the newest image or snapshot file, and whether the device runs from lock files.
 * unused walks the devices folder in name order and offers devices that are not booted and idle
 * for thirty days or never used; label turns the same read into one line.
 */
#include "engine/junk/simulators.h"

#include "engine/prefs/date_text.h"
#include "engine/prefs/text.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>

#include <fts.h>
#include <sys/stat.h>

#include <array>

namespace {

// A pointer or a description is a few hundred bytes; anything far larger is
// not one.
constexpr qint64 kMaxIniBytes = 64 * 1024;
// Caps the entries one snapshot walk visits; the newest time seen before the cap is used.
constexpr int kMaxSnapshotEntries = 5000;
// 30 × 86,400 seconds.
constexpr qint64 kThirtyDays = 2'592'000;

const QString& deviceSuffix()
{
    static const QString suffix = QStringLiteral(".avd");
    return suffix;
}

QString nameOf(const QString& path)
{
    // The text after the last '/', or the whole path when there is none.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parentOf(const QString& path)
{
    // The text before the last '/': "/a/b.avd" gives "/a". A path without '/', or with only a
    // leading one, gives an empty string.
    return path.left(std::max<qsizetype>(path.lastIndexOf(QLatin1Char('/')), 0));
}

// The "key=value" lines of an ini file that is a plain file (never a link),
// later keys winning; absent when it can't be read, is too large or is no
// text at all. Lines without "=" are passed over.
std::optional<QHash<QString, QString>> readIni(const QString& path)
{
    const auto bytes = FileOps::readFile(path, kMaxIniBytes);
    // A NUL byte marks binary data, so such a file yields none.
    if (!bytes || bytes->contains('\0'))
        return std::nullopt;
    QHash<QString, QString> values;
    for (const QByteArray& raw : bytes->split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype equals = line.indexOf('=');
        // equals <= 0 passes over lines with no '=' and lines starting with '=', which would give
        // an empty key; '#' and ';' start comment lines.
        if (line.startsWith('#') || line.startsWith(';') || equals <= 0)
            continue;
        // insert replaces, so the last of duplicated keys wins. Both sides are trimmed, so "path =
        // /x" gives path → "/x".
        values.insert(QString::fromUtf8(line.left(equals).trimmed()),
                      QString::fromUtf8(line.mid(equals + 1).trimmed()));
    }
    return values;
}

bool isRealFolder(const QString& path)
{
    struct stat st {};
    // Uses lstat, so a link to a folder doesn't count.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The device folder's clean path and its name without ".avd", when it is one.
std::optional<std::pair<QString, QString>> deviceName(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    const QString name = nameOf(clean);
    // "Pixel.avd" gives "Pixel", while a name that is only ".avd" gives none.
    if (!name.endsWith(deviceSuffix()) || name.size() == deviceSuffix().size())
        return std::nullopt;
    return std::pair{clean, name.chopped(deviceSuffix().size())};
}

qint64 mtimeMs(const struct stat& st)
{
    // Whole seconds plus whole milliseconds: 12 s and 345,678,901 ns give 12,345.
    return static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
}

// The newest modification below a folder, links not followed.
void newestIn(const QString& folder, std::optional<qint64>& latest)
{
    QByteArray path = QFile::encodeName(folder);
    char* roots[] = {path.data(), nullptr};
    FTS* tree = ::fts_open(roots, FTS_NOCHDIR | FTS_PHYSICAL | FTS_XDEV, nullptr);
    if (!tree)
        return;
    int seen = 0;
    while (FTSENT* entry = ::fts_read(tree)) {
        // FTS_DP is the post-order second visit of a folder; skipping it counts each folder once.
        if (entry->fts_level == 0 || entry->fts_info == FTS_DP)
            continue;
        // Counted before the type checks, so unreadable entries and links also use up the cap.
        if (++seen > kMaxSnapshotEntries)
            break;
        // Links and entries without stat data are passed over; folders' own modification times do
        // count.
        if (entry->fts_info == FTS_NS || entry->fts_info == FTS_ERR || entry->fts_info == FTS_SL
            || entry->fts_info == FTS_SLNONE || !entry->fts_statp)
            continue;
        // value_or seeds an empty latest with this entry's own time, so the first entry sets it
        // and later ones can only raise it.
        latest = std::max(latest.value_or(mtimeMs(*entry->fts_statp)), mtimeMs(*entry->fts_statp));
    }
    ::fts_close(tree);
}

// The release of each API level from 21 on.
QString release(int api)
{
    // Indexed by api − 21: API 34 gives index 13, "14"; API 21 gives "5.0".
    static const std::array<const char*, 16> kReleases{"5.0", "5.1", "6.0", "7.0", "7.1", "8.0", "8.1", "9",
                                                       "10",  "11",  "12",  "12L", "13",  "14",  "15",  "16"};
    constexpr int kFirst = 21;
    // Below 21 or past the table gives empty, which runtimeName turns into a bare "API n".
    if (api < kFirst || api >= kFirst + static_cast<int>(kReleases.size()))
        return {};
    return QString::fromLatin1(kReleases.at(static_cast<std::size_t>(api - kFirst)));
}

} // namespace

QString Simulators::devicesFolder()
{
    // Unset or relative values are ignored, so nothing resolves against the working directory.
    const auto absolute = [](const char* variable) {
        const QString value = qEnvironmentVariable(variable);
        return QDir::isAbsolutePath(value) ? std::optional(QDir::cleanPath(value)) : std::nullopt;
    };
    // Precedence: the device folder variable itself, then the user home's avd, then the SDK home's
    // .android/avd, then ~/.android/avd.
    if (const auto avd = absolute("ANDROID_AVD_HOME"))
        return *avd;
    if (const auto user = absolute("ANDROID_USER_HOME"))
        return *user + QStringLiteral("/avd");
    if (const auto sdk = absolute("ANDROID_SDK_HOME"))
        return QDir::cleanPath(*sdk + QStringLiteral("/.android/avd"));
    return HomeLayout::home() + QStringLiteral("/.android/avd");
}

std::optional<QString> Simulators::pointerOf(const QString& folder)
{
    const auto device = deviceName(folder);
    if (!device)
        return std::nullopt;
    const auto& [clean, name] = *device;
    // For /h/.android/avd/Pixel.avd the pointer is /h/.android/avd/Pixel.ini.
    const QString pointer = parentOf(clean) + QLatin1Char('/') + name + QStringLiteral(".ini");
    const auto values = readIni(pointer);
    if (!values)
        return std::nullopt;
    // The emulator writes the folder's absolute path and its path relative
    // to the Android folder; either names this folder when it is the same.
    const QString path = values->value(QStringLiteral("path"));
    const QString relative = values->value(QStringLiteral("path.rel"));
    // A path.rel of "avd/Pixel.avd" names the folder even when path is missing or points
    // elsewhere; a relative path value alone never names it.
    const bool named = (QDir::isAbsolutePath(path) && QDir::cleanPath(path) == clean)
        || (!relative.isEmpty() && QDir::cleanPath(relative) == QStringLiteral("avd/") + nameOf(clean));
    return named ? std::optional(pointer) : std::nullopt;
}

std::optional<Simulators::Device> Simulators::read(const QString& folder)
{
    const auto device = deviceName(folder);
    // A device needs a real folder and a pointer that names it. A missing or unreadable config.ini
    // only leaves the name and runtime at their fallbacks.
    if (!device || !isRealFolder(device->first) || !pointerOf(device->first))
        return std::nullopt;
    const auto& [clean, name] = *device;
    const QHash<QString, QString> config =
        readIni(clean + QStringLiteral("/config.ini")).value_or(QHash<QString, QString>());

    Device out;
    // Keeps the path as passed in, not the cleaned one.
    out.path = folder;
    const QString shown = config.value(QStringLiteral("avd.ini.displayname"));
    out.name = shown.isEmpty() ? name : shown;
    // The system image folder is tried first; the target only when the image yields no runtime.
    out.runtime = runtimeName(config.value(QStringLiteral("image.sysdir.1")));
    if (out.runtime.isEmpty())
        out.runtime = runtimeName(config.value(QStringLiteral("target")));
    out.lastUsed = dataTouched(clean);
    // Any ".lock" entry at the folder's top level marks the device as running; an unlistable
    // folder sets nothing here.
    if (const auto entries = FileOps::list(clean))
        out.booted = std::any_of(entries->cbegin(), entries->cend(), [](const FileOps::DirEntry& e) {
            return e.name.endsWith(QLatin1String(".lock"));
        });
    return out;
}

std::optional<QDateTime> Simulators::dataTouched(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    std::optional<qint64> latest;
    const auto entries = FileOps::list(clean);
    for (const FileOps::DirEntry& e : entries.value_or(QList<FileOps::DirEntry>())) {
        // Only top-level disk images (.img, .qcow2) that are regular files count, plus everything
        // below a snapshots folder.
        const bool image = e.name.endsWith(QLatin1String(".img")) || e.name.endsWith(QLatin1String(".qcow2"));
        if (e.name == QLatin1String("snapshots") && e.isDirectory) {
            newestIn(clean + QLatin1Char('/') + e.name, latest);
            continue;
        }
        struct stat st {};
        const QByteArray path = QFile::encodeName(clean + QLatin1Char('/') + e.name);
        if (image && ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            latest = std::max(latest.value_or(mtimeMs(st)), mtimeMs(st));
    }
    if (!latest)
        return std::nullopt;
    // Given in UTC; none when neither images nor snapshots gave a time.
    return QDateTime::fromMSecsSinceEpoch(*latest, Qt::UTC);
}

QString Simulators::runtimeName(const QString& imageOrTarget)
{
    // "android-34" in an image folder or a target; an add-on target names
    // its level last ("Google Inc.:Google APIs:23").
    QString digits;
    const qsizetype android = imageOrTarget.indexOf(QLatin1String("android-"));
    // With "android-" (8 characters), the text right after it; without it, the text after the last
    // ':'.
    const QString tail = android >= 0 ? imageOrTarget.mid(android + 8) : imageOrTarget.section(QLatin1Char(':'), -1);
    for (const QChar c : tail) {
        // isDigit accepts digits of other scripts; the > '9' test keeps only ASCII ones.
        if (!c.isDigit() || c.unicode() > u'9')
            break;
        digits += c;
    }
    // Without "android-", the value must contain ':' and its last part must be all digits. "Google
    // Inc.:Google APIs:23" gives 23, while "default" or "x:23b" give empty.
    if (android < 0 && (!imageOrTarget.contains(QLatin1Char(':')) || digits.size() != tail.size()))
        return {};
    bool ok = false;
    // At most four digits are used, so toInt can't overflow; no digits makes it fail and gives
    // empty.
    const int api = digits.left(4).toInt(&ok);
    if (!ok)
        return {};
    const QString level = QStringLiteral("API %1").arg(api);
    const QString named = release(api);
    // Example: "system-images/android-34/google_apis/" gives "Android 14 (API 34)"; API 99 gives
    // "API 99".
    return named.isEmpty() ? level : QStringLiteral("Android %1 (%2)").arg(named, level);
}

QStringList Simulators::unused(const QString& devices, const QDateTime& now)
{
    const auto entries = FileOps::list(devices);
    if (!entries)
        return {};
    QStringList names;
    for (const FileOps::DirEntry& e : *entries)
        if (e.isDirectory && e.name.endsWith(deviceSuffix()))
            names << e.name;
    // Sorted, so the offer order doesn't depend on the order the folder was listed in.
    names.sort();
    QStringList out;
    for (const QString& name : std::as_const(names)) {
        // A device last used exactly 2,592,000 seconds before now is offered. A last use after now
        // gives a negative count, so that device is kept.
        const QString folder = QDir::cleanPath(devices) + QLatin1Char('/') + name;
        const auto device = read(folder);
        // Devices that fail read or hold a lock are never offered.
        if (!device || device->booted)
            continue;
        // Never used counts as used in the distant past.
        if (!device->lastUsed || device->lastUsed->secsTo(now) >= kThirtyDays)
            out << folder;
    }
    return out;
}

QString Simulators::label(const QString& folder)
{
    const auto device = read(folder);
    // An unreadable device falls back to its folder name.
    if (!device)
        return nameOf(QDir::cleanPath(folder));
    const QString usage = device->lastUsed
        ? Text::pick("not opened since ", "sin abrir desde ") + DateText::abbreviated(*device->lastUsed)
        : Text::pick("no usage recorded", "sin datos de uso");
    const QString dot = QStringLiteral(" · ");
    // Example: "Pixel · Android 14 (API 34) · not opened since " followed by the abbreviated date.
    return device->name + dot + device->runtime + dot + usage;
}
