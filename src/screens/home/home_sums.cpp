/*
 * Sums the model's findings, duplicate sets, large files, look-alike media, heavy videos, cloud
 * downloads and unused apps into one HomeSums, then turns those sums into the ordered
 * recommendation tiles. Every total passes through saturatingAdd or saturatingMul, so a huge
 * result sticks at the int64 limit instead of wrapping. HomeSums::of is the only function here
 * that reads the model; found, rest and recommendations work on the sums it returns.
 */
#include "screens/home/home_sums.h"

#include "engine/apps/apps_scanner.h"
#include "engine/apps/cloud_scanner.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "model/safe_finding.h"

#include <limits>

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 out = 0;
    // On overflow the sign of b gives the direction: a positive b can only pass the maximum and a
    // negative one only the minimum, so max + 1 stays max.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

namespace {

qint64 saturatingMul(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

// Works for any list whose items carry a bytes field; an empty list sums to 0.
template <typename List>
qint64 bytesOf(const List& list)
{
    qint64 sum = 0;
    for (const auto& item : list)
        sum = saturatingAdd(sum, item.bytes);
    return sum;
}

} // namespace

qint64 HomeSums::found() const
{
    return saturatingAdd(junkBytes, dupBytes);
}

qint64 HomeSums::rest() const
{
    // Example: found 500 and safe 800 give −300, which is held at 0.
    const qint64 r = saturatingAdd(found(), -safeBytes);
    return r < 0 ? 0 : r;
}

HomeSums HomeSums::of(const AppModel& model, const QDateTime& now)
{
    HomeSums s;
    s.findings = int(model.findings().size());
    s.junkBytes = bytesOf(model.findings());
    for (const Finding& finding : model.findings()) {
        if (isSafeFinding(finding, model.userUnchecked()))
            s.safeBytes = saturatingAdd(s.safeBytes, finding.bytes);
    }
    for (const DuplicateSet& set : model.duplicates()) {
        // A set of 3 files of 100 bytes each keeps one, so it adds 2 copies and 200 bytes; a set
        // of one file or none adds nothing.
        const qint64 spare = qMax<qint64>(set.files.size() - 1, 0);
        s.copies = saturatingAdd(s.copies, spare);
        s.dupBytes = saturatingAdd(s.dupBytes, saturatingMul(spare, set.bytesEach));
    }
    s.duplicateSets = int(model.duplicates().size());
    s.large = int(model.large().size());
    s.largeBytes = bytesOf(model.large());
    for (const SimilarGroup& group : model.media().similar) {
        const QList<MediaFile> extra = group.extra();
        s.similarCount = saturatingAdd(s.similarCount, extra.size());
        s.similarBytes = saturatingAdd(s.similarBytes, bytesOf(extra));
    }
    s.similarGroups = int(model.media().similar.size());
    s.heavyVideos = int(model.media().heavyVideos.size());
    s.videoBytes = bytesOf(model.media().heavyVideos);
    s.cloudDrive = CloudScanner::driveHere();
    s.cloudFiles = int(model.cloud().size());
    s.cloudBytes = bytesOf(model.cloud());
    const QList<InstalledApp> unused = AppsScanner::unused(model.apps(), now);
    s.unusedApps = unused.size();
    s.unusedBytes = bytesOf(unused);
    return s;
}

// A tile is appended only when its amount is at least one byte, so absent tiles leave no gap. The
// media tile also appears when there are heavy videos but no look-alike bytes, and its amount is
// look-alike plus video bytes. The cloud tile also needs a cloud drive.
QList<Recommendation> recommendations(const HomeSums& s)
{
    QList<Recommendation> tiles;
    if (s.safeBytes >= 1)
        tiles.append({Module::Cleanup, Text::pick("Caches & leftovers", "Cachés y restos"), s.safeBytes, true,
                      Module::Cleanup});
    if (s.dupBytes >= 1)
        tiles.append({Module::Clutter, Text::pick("Exact copies", "Copias exactas"), s.dupBytes, false, Module::Clutter});
    if (s.similarBytes >= 1 || s.heavyVideos > 0)
        tiles.append({Module::Media, Text::pick("Photos & videos", "Fotos y videos"),
                      saturatingAdd(s.similarBytes, s.videoBytes), false, Module::Media});
    if (s.cloudDrive && s.cloudBytes >= 1)
        tiles.append({Module::Cloud, Text::pick("Free without deleting", "Liberar sin borrar"), s.cloudBytes, true,
                      Module::Cloud});
    // The disk map's look, but the large files are listed on the clutter screen.
    if (s.largeBytes >= 1)
        tiles.append({Module::Lens, Text::pick("Huge files", "Gigantes"), s.largeBytes, false, Module::Clutter});
    return tiles;
}
