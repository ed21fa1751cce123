#include "engine/junk/simulators.h"

#include "engine/prefs/date_text.h"
#include "engine/prefs/text.h"
#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <plist/plist.h>

#include <fts.h>
#include <sys/stat.h>

#include <memory>

namespace {

// A device description is a couple of kilobytes; anything far larger is not
// one and is not handed to the parser.
constexpr qint64 kMaxDescription = 256 * 1024;
constexpr int kMaxDataEntries = 5000;
constexpr qint64 kThirtyDays = 2'592'000;
constexpr int kBootedState = 3;
// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kPlistEpoch = 978'307'200;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

QString lastComponent(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

plist_t item(plist_t dict, const char* key, plist_type type)
{
    plist_t node = plist_dict_get_item(dict, key);
    return node && plist_get_node_type(node) == type ? node : nullptr;
}

std::optional<QString> stringItem(plist_t dict, const char* key)
{
    plist_t node = item(dict, key, PLIST_STRING);
    if (!node)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

// "com.apple.CoreSimulator.SimRuntime.iOS-17-2" reads "iOS 17.2".
QString runtimeName(const QString& identifier)
{
    const QString last = identifier.section(QLatin1Char('.'), -1);
    const QStringList pieces = last.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    if (pieces.size() == 1)
        return pieces.first();
    return pieces.first() + QLatin1Char(' ') + pieces.mid(1).join(QLatin1Char('.'));
}

} // namespace

std::optional<Simulators::Device> Simulators::read(const QString& folder)
{
    const auto data = SmallFile::read(folder + QStringLiteral("/device.plist"), kMaxDescription);
    if (!data || data->isEmpty())
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(data->constData(), static_cast<uint32_t>(data->size()), &parsed);
    const PlistPtr root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    plist_t dict = root.get();

    if (plist_t deleted = item(dict, "isDeleted", PLIST_BOOLEAN)) {
        uint8_t value = 0;
        plist_get_bool_val(deleted, &value);
        if (value)
            return std::nullopt;
    }

    Device device;
    device.path = folder;
    device.runtime = runtimeName(stringItem(dict, "runtime").value_or(QString()));
    device.name = stringItem(dict, "name").value_or(lastComponent(folder));
    if (plist_t date = item(dict, "lastUsedAt", PLIST_DATE)) {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(date, &sec, &usec);
        device.lastUsed = QDateTime::fromMSecsSinceEpoch((kPlistEpoch + sec) * 1000 + usec / 1000, Qt::UTC);
    } else {
        device.lastUsed = dataTouched(folder);
    }
    if (plist_t state = item(dict, "state", PLIST_UINT)) {
        uint64_t value = 0;
        plist_get_uint_val(state, &value);
        device.booted = value == kBootedState;
    }
    return device;
}

std::optional<QDateTime> Simulators::dataTouched(const QString& folder)
{
    QByteArray data = QFile::encodeName(folder + QStringLiteral("/data"));
    if (!QFileInfo::exists(QFile::decodeName(data)))
        return std::nullopt;
    char* roots[] = {data.data(), nullptr};
    FTS* tree = ::fts_open(roots, FTS_NOCHDIR | FTS_PHYSICAL | FTS_XDEV, nullptr);
    if (!tree)
        return std::nullopt;

    std::optional<qint64> latestMs;
    int seen = 0;
    while (FTSENT* entry = ::fts_read(tree)) {
        if (entry->fts_level == 0 || entry->fts_info == FTS_DP)
            continue;
        if (entry->fts_name[0] == '.') {
            ::fts_set(tree, entry, FTS_SKIP);
            continue;
        }
        if (++seen > kMaxDataEntries)
            break;
        if (entry->fts_info == FTS_NS || entry->fts_info == FTS_ERR || !entry->fts_statp)
            continue;
        const auto& mtime = entry->fts_statp->st_mtim;
        const qint64 ms = static_cast<qint64>(mtime.tv_sec) * 1000 + mtime.tv_nsec / 1'000'000;
        if (!latestMs || ms > *latestMs)
            latestMs = ms;
    }
    ::fts_close(tree);
    if (!latestMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*latestMs, Qt::UTC);
}

QStringList Simulators::unused(const QString& devices, const QDateTime& now)
{
    const QStringList names = QDir(devices).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList out;
    for (const QString& name : names) {
        const QString folder = devices + QLatin1Char('/') + name;
        const auto device = read(folder);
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
    if (!device)
        return lastComponent(folder);
    const QString usage = device->lastUsed
        ? Text::pick("not opened since ", "sin abrir desde ") + DateText::abbreviated(*device->lastUsed)
        : Text::pick("no usage recorded", "sin datos de uso");
    const QString dot = QStringLiteral(" · ");
    return device->name + dot + device->runtime + dot + usage;
}
