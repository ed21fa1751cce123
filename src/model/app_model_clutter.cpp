/*
 * The clutter side of the model: a scan on a pool fills the large, forgotten, duplicate and media
 * lists, the user marks files in one of two selections, and chosen files go to quarantine only
 * after a confirmation. moveClutter sizes the files and offers a PendingMove; only its accept
 * callback runs performMoveClutter, which spares a keeper in each duplicate or similar group,
 * moves the rest through a Mover and forgets what moved. m_moving is shared with cleanSelected, so
 * one move at a time runs. `done` hears false on each refusal, cancel or failure, and true only
 * when bytes arrived.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"

#include "engine/clutter/clutter_scanner.h"
#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/keep_one.h"
#include "model/error_text.h"
#include "model/tilde_path.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

namespace {

// Toast shown after a move when sparingKeepers dropped keepers; `groups` is spared.groups, and
// Text::count picks the singular sentence for 1.
QString keptOriginalsText(int groups)
{
    return Text::count(groups,
                       {"Kept the original of 1 group: one always stays.",
                        "Dejé el original de 1 grupo: siempre se queda uno."},
                       {"Kept the original of %1 groups: one always stays.",
                        "Dejé el original de %1 grupos: siempre se queda uno."});
}

// Keeps the order of `files` and drops each whose url is in `paths`; an empty `paths` returns a
// copy of all of them.
QList<LooseFile> without(const QList<LooseFile>& files, const PathSet& paths)
{
    QList<LooseFile> out;
    for (const LooseFile& file : files) {
        if (!paths.contains(file.url))
            out.append(file);
    }
    return out;
}

} // namespace

// A second call while scanning returns a ready future and starts nothing.
QFuture<void> AppModel::scanClutter()
{
    if (m_clutterScanning)
        return QtFuture::makeReadyFuture();
    assign(m_clutterScanning, true, &AppModel::clutterScanningChanged);
    // The roots are read now, from the current home folder.
    const QStringList roots = ClutterScanner::roots();
    // The scan gets the time read here, on the model's thread, not a clock read on the pool.
    const QDateTime at = now();
    const auto scan = m_env->scanClutter;
    return settle(
        m_pools->utility([scan, roots, at](std::stop_token stop) { return scan(roots, at, stop); }),
        [this](const ClutterScan& found) {
            Transaction transaction(*this);
            assign(m_blockedFolders, found.blocked, &AppModel::blockedFoldersChanged);
            assign(m_clutterUnreadable, found.unreadable, &AppModel::clutterUnreadableChanged);
            assign(m_large, found.large, &AppModel::largeChanged);
            assign(m_forgotten, found.forgotten, &AppModel::forgottenChanged);
            assign(m_duplicates, found.duplicates, &AppModel::duplicatesChanged);
            assign(m_media, found.media, &AppModel::mediaChanged);
            // Both selections are cleared with the new lists, in the same transaction, so no
            // marked path outlives the scan it came from.
            assign(m_clutterSelected, PathSet{}, &AppModel::clutterSelectedChanged);
            assign(m_mediaSelected, PathSet{}, &AppModel::mediaSelectedChanged);
            assign(m_clutterScanning, false, &AppModel::clutterScanningChanged);
            assign(m_clutterDone, true, &AppModel::clutterDoneChanged);
        },
        [this](const std::exception_ptr& error) {
            // On failure the previous lists stay as they were; a null error clears the flag
            // without a message.
            assign(m_clutterScanning, false, &AppModel::clutterScanningChanged);
            if (error)
                setMessage(scanFailedText(error));
        });
}

// Drops `paths` from every list and both selections in one transaction, so views see a single
// change.
void AppModel::forget(const PathSet& paths)
{
    Transaction transaction(*this);
    assign(m_large, without(m_large, paths), &AppModel::largeChanged);
    assign(m_forgotten, without(m_forgotten, paths), &AppModel::forgottenChanged);
    assign(m_duplicates, KeepOne::pruned(m_duplicates, paths), &AppModel::duplicatesChanged);
    // The photo and video counts stay: they describe the scan.
    MediaReport media = m_media;
    media.duplicates = KeepOne::pruned(media.duplicates, paths);
    media.similar = KeepOne::pruned(media.similar, paths);
    media.heavyVideos = without(media.heavyVideos, paths);
    media.screenshots = without(media.screenshots, paths);
    assign(m_media, media, &AppModel::mediaChanged);
    assign(m_clutterSelected, m_clutterSelected - paths, &AppModel::clutterSelectedChanged);
    assign(m_mediaSelected, m_mediaSelected - paths, &AppModel::mediaSelectedChanged);
}

QFuture<void> AppModel::moveClutter(const QStringList& chosen, std::function<void(bool)> done)
{
    if (!done)
        done = [](bool) {};
    // While a move runs, filtering is skipped, since the check below refuses the call anyway.
    const QStringList urls = m_moving ? chosen : withoutCompressing(chosen);
    if (urls.isEmpty() || m_moving) {
        done(false);
        return QtFuture::makeReadyFuture();
    }
    const QPointer<AppModel> self(this);
    return settle(
        m_pools->user([urls](std::stop_token stop) {
            QList<PendingMove::Line> lines;
            for (const QString& url : urls) {
                if (stop.stop_requested())
                    break;
                lines.append(PendingMove::Line(QFileInfo(QDir::cleanPath(url)).fileName(), TildePath::folderOf(url),
                                               DiskUsage::size(url, stop)));
            }
            return lines;
        }),
        [this, self, urls, done](const QList<PendingMove::Line>& lines) {
            // Cancel reports false; accept goes through the QPointer, so a model destroyed
            // meanwhile still reports false instead of moving.
            setPendingMove(PendingMove(lines, std::nullopt, std::nullopt, std::nullopt, [done] { done(false); },
                                       [self, urls, done] {
                                           if (self)
                                               self->performMoveClutter(urls, done);
                                           else
                                               done(false);
                                       }));
        },
        [done] { done(false); });
}

QFuture<void> AppModel::performMoveClutter(const QStringList& chosen, const std::function<void(bool)>& done)
{
    // Checked again because another move may have started between the confirmation and its
    // acceptance.
    if (m_moving) {
        done(false);
        return QtFuture::makeReadyFuture();
    }
    // Keepers are looked up across all three group lists at once, so a file that is a keeper in
    // any of them is spared.
    const KeepOne::Spared spared = KeepOne::sparingKeepers(
        withoutCompressing(chosen), KeepOne::groups(m_duplicates) + KeepOne::groups(m_media.duplicates) + KeepOne::groups(m_media.similar));
    if (spared.urls.isEmpty()) {
        done(false);
        return QtFuture::makeReadyFuture();
    }
    // Set before the pool work starts; each settle branch below clears it.
    assign(m_moving, true, &AppModel::movingChanged);
    const Mover mover = moveLater();
    const QStringList paths = spared.urls;
    struct Sized {
        QList<Quarantine::Item> items;
        Stored stored;
    };
    return settle(
        m_pools->user([mover, paths](std::stop_token stop) {
            Sized sized;
            for (const QString& url : paths)
                sized.items.append({url, DiskUsage::size(url, stop)});
            // A model closing meanwhile publishes nothing, so nothing moves
            // unannounced.
            if (!stop.stop_requested())
                sized.stored = mover(sized.items);
            return sized;
        }),
        [this, spared, done](const Sized& sized) {
            Transaction transaction(*this);
            const MoveResult result = publishMove(sized.items, sized.stored);
            if (spared.groups >= 1)
                notify(keptOriginalsText(spared.groups), Toast::Tone::Info);
            // result.moved holds QDir::cleanPath forms, while the lists key on urls as given:
            // "/a/b/" moved shows up as "/a/b", so both spellings go into `gone` for forget to
            // match either.
            PathSet gone = result.moved;
            for (const QString& url : spared.urls) {
                if (result.moved.contains(QDir::cleanPath(url)))
                    gone.insert(url);
            }
            forget(gone);
            if (result.bytes > 0)
                assign(m_arrival, std::optional<Arrival>(Arrival{QUuid::createUuid(), result.bytes, result.batchID}),
                       &AppModel::arrivalChanged);
            assign(m_moving, false, &AppModel::movingChanged);
            // A move whose entries total zero bytes reports false even though files went.
            done(result.bytes > 0);
        },
        [this, done](const std::exception_ptr& error) {
            assign(m_moving, false, &AppModel::movingChanged);
            if (error)
                setMessage(quarantineFailedText(error));
            // The batch listing is reread after a failure so it shows what did reach quarantine.
            refreshBatches();
            done(false);
        });
}

bool AppModel::isMarked(const QString& path, bool media) const
{
    return (media ? m_mediaSelected : m_clutterSelected).contains(path);
}

void AppModel::mark(const QString& path, bool on, bool media)
{
    // Edits a copy and hands it to the setter; inserting a marked path or removing an unmarked one
    // leaves the set unchanged.
    PathSet selection = media ? m_mediaSelected : m_clutterSelected;
    if (on)
        selection.insert(path);
    else
        selection.remove(path);
    if (media)
        setMediaSelected(std::move(selection));
    else
        setClutterSelected(std::move(selection));
}

// Finds `set` by equality in both duplicate lists and changes its keeper only when `url` belongs
// to it; `url` leaves both selections either way, since a keeper must not stay marked.
void AppModel::keepInstead(const DuplicateSet& set, const QString& url)
{
    Transaction transaction(*this);
    const auto chosen = [&](QList<DuplicateSet> sets) {
        const qsizetype at = sets.indexOf(set);
        if (at >= 0 && set.files.contains(url)) {
            sets[at].keep = url;
            sets[at].chosenByYou = true;
        }
        return sets;
    };
    assign(m_duplicates, chosen(m_duplicates), &AppModel::duplicatesChanged);
    MediaReport media = m_media;
    media.duplicates = chosen(media.duplicates);
    assign(m_media, media, &AppModel::mediaChanged);
    setClutterSelected(m_clutterSelected - PathSet{url});
    setMediaSelected(m_mediaSelected - PathSet{url});
}

void AppModel::keepInstead(const SimilarGroup& group, const QString& url)
{
    // A group no longer in the media report, after a rescan or forget, changes nothing.
    const qsizetype at = m_media.similar.indexOf(group);
    if (at < 0)
        return;
    Transaction transaction(*this);
    const bool member = std::any_of(group.files.begin(), group.files.end(),
                                    [&](const MediaFile& file) { return file.url == url; });
    if (member) {
        MediaReport media = m_media;
        media.similar[at].keep = url;
        media.similar[at].chosenByYou = true;
        assign(m_media, media, &AppModel::mediaChanged);
    }
    // Only the media selection is touched: similar groups appear in the media report alone.
    setMediaSelected(m_mediaSelected - PathSet{url});
}
