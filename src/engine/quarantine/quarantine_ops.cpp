// The quarantine's operations that change the disk: move, restore, purge and
// the expiry purge. Each public call holds the root's lock for its whole run;
// every step below the root is made relative to folders opened without
// following links.
#include "engine/quarantine/quarantine.h"

#include "engine/quarantine/quarantine_paths.h"
#include "platform/file_ops.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include <climits>

using namespace QuarantinePaths;

namespace {

const QString kNeverIndexName = QStringLiteral(".metadata_never_index");
const QString kLockName = QStringLiteral(".lock");
constexpr int kIdAttempts = 16;
constexpr double kSecondsPerDay = 86400;
// An orphan holds the manifest and at most a few temporaries; a folder with
// more names is not one, and is not read further.
constexpr qsizetype kOrphanNamesLimit = 64;

[[noreturn]] void fail(int error, const char* what)
{
    throw std::system_error(std::error_code(error, std::generic_category()), what);
}

// Go keeps its module cache read-only so nothing changes a download by
// mistake; deleting it means making its folders writable first. Anything
// else read-only stays as the user made it.
bool keptReadOnly(const QString& original)
{
    static const QString kGoModules = QStringLiteral("/go/pkg/mod");
    return original.endsWith(kGoModules) || original.contains(kGoModules + QLatin1Char('/'));
}

double waitSeconds(const Quarantine::Batch& batch)
{
    return batch.keepDays.value_or(Quarantine::kDefaultKeepDays) * kSecondsPerDay;
}

// The name an item gets in its batch: its position, "-" and its own name, cut
// at a character boundary to what one file name may hold. The manifest keeps
// the full original, so the item goes back under its own name.
QString storedName(qsizetype position, const QString& name)
{
    QString stored = QString::number(position) + QLatin1Char('-') + name;
    while (QFile::encodeName(stored).size() > NAME_MAX) {
        stored.chop(stored.size() >= 2 && stored.back().isLowSurrogate() ? 2 : 1);
    }
    return stored;
}

// The quarantine root held open and locked for one public call. The lock is
// released when the object goes, on any way out (an exception included).
class Session {
public:
    explicit Session(const QString& root) : m_root(FileOps::Folder::open(root)), m_lock(m_root, kLockName) {}
    [[nodiscard]] const FileOps::Folder& root() const { return m_root; }
    // 0 when the root is open and locked.
    [[nodiscard]] int error() const { return m_root ? m_lock.error() : m_root.error(); }

private:
    FileOps::Folder m_root;
    FileOps::Lock m_lock;
};

// The folder of the last item asked for, kept open while the items that
// follow share it (items of one folder usually come together).
class LastFolder {
public:
    template <typename Open>
    const FileOps::Folder& of(const QString& parentPath, Open open)
    {
        if (!m_folder || parentPath != m_path) {
            m_path = parentPath;
            m_folder = open();
        }
        return m_folder;
    }

private:
    QString m_path;
    FileOps::Folder m_folder;
};

QSet<QString> storedNames(const QList<Quarantine::Entry>& entries)
{
    QSet<QString> out;
    for (const Quarantine::Entry& e : entries)
        out.insert(lastComponent(e.stored));
    return out;
}

std::optional<QSet<QString>> namesIn(const FileOps::Folder& folder, qsizetype limit = -1)
{
    const auto names = FileOps::list(folder, limit);
    if (!names)
        return std::nullopt;
    QSet<QString> out;
    out.reserve(names->size());
    for (const FileOps::DirEntry& n : *names)
        out.insert(n.name);
    return out;
}

bool onlyManifestFiles(const QSet<QString>& names)
{
    return std::all_of(names.cbegin(), names.cend(), [](const QString& n) { return isManifestFile(n); });
}

// Removes a batch folder that holds nothing but its manifest files, never
// anything else: the folder itself goes only when it is then empty.
void removeEmptiedBatch(const FileOps::Folder& root, const FileOps::Folder& batch, const QString& id,
                        const QSet<QString>& manifestFiles)
{
    for (const QString& name : manifestFiles)
        (void)FileOps::removeFile(batch, name);
    (void)FileOps::removeEmptyFolder(root, id);
}

// Ends a restore or purge: the manifest on disk is read again (another call
// may have written it since the caller listed the batch) and loses only the
// entries this call handled and those whose item is gone. The folder goes
// only when its manifest then names nothing and it holds nothing else.
void finish(const FileOps::Folder& root, const FileOps::Folder& batch, const QString& id,
            const QList<Quarantine::Entry>& handled)
{
    const auto data = FileOps::readFile(batch, kManifestName, kMaxManifestBytes);
    auto onDisk = data ? Quarantine::decodeManifest(*data) : std::nullopt;
    const auto present = namesIn(batch);
    // Without a readable manifest and listing, nothing is known for sure.
    if (!onDisk || !present)
        return;
    const QSet<QString> done = storedNames(handled);
    QList<Quarantine::Entry> left;
    for (const Quarantine::Entry& e : onDisk->entries) {
        const QString name = lastComponent(e.stored);
        if (isChildName(name) && !done.contains(name) && present->contains(name))
            left.append(e);
    }
    if (left == onDisk->entries)
        return;
    if (left.isEmpty() && onlyManifestFiles(*present)) {
        removeEmptiedBatch(root, batch, id, *present);
        return;
    }
    onDisk->entries = std::move(left);
    (void)FileOps::writeFileAtomically(batch, kManifestName, Quarantine::encodeManifest(*onDisk));
}

// Removes the batch folders that a move cut short left behind (see
// Quarantine::kOrphanAgeSeconds), and nothing else.
void removeOrphans(const FileOps::Folder& root)
{
    const auto children = FileOps::list(root);
    if (!children)
        return;
    const qint64 settledBefore = FileOps::nowNs() - Quarantine::kOrphanAgeSeconds * 1'000'000'000;
    for (const FileOps::DirEntry& child : *children) {
        if (!child.isDirectory || !Quarantine::isValidID(child.name))
            continue;
        const FileOps::Folder batch = root.child(child.name);
        const auto stamp = FileOps::stamp(batch);
        if (!stamp || stamp->mtimeNs > settledBefore)
            continue;
        const auto names = namesIn(batch, kOrphanNamesLimit);
        if (!names || names->size() >= kOrphanNamesLimit || !onlyManifestFiles(*names))
            continue;
        // A manifest may name an item "manifest.json.x": present, it is kept.
        if (const auto data = FileOps::readFile(batch, kManifestName, kMaxManifestBytes)) {
            if (const auto listed = Quarantine::decodeManifest(*data)) {
                if (storedNames(listed->entries).intersects(*names))
                    continue;
            }
        }
        removeEmptiedBatch(root, batch, child.name, *names);
    }
}

} // namespace

void Quarantine::prepareRoot() const
{
    if (const int error = FileOps::makePath(m_root))
        fail(error, "cannot create the quarantine folder");
    // Neither backups nor desktop search have any business in here.
    FileOps::setAttribute(m_root, "user.xdg.robots.backup", "false");
    FileOps::setAttribute(m_root, "user.xdg.robots.index", "false");
    FileOps::createEmptyFile(m_root + QLatin1Char('/') + kNeverIndexName);
}

FileOps::Folder Quarantine::parentFolder(const QString& cleanPath, bool make) const
{
    const auto allowed = allowedRootOf(cleanPath);
    if (!allowed)
        return FileOps::Folder();
    const QString parent = parentOf(cleanPath);
    const QString below = parent.size() > allowed->size() ? parent.mid(allowed->size() + 1) : QString();
    return FileOps::Folder::open(*allowed).descend(below, make);
}

int Quarantine::makeStandIn(const StandIn& standIn) const
{
    const auto path = safeOriginal(standIn.path);
    if (!path)
        return EPERM;
    const FileOps::Folder parent = parentFolder(*path, false);
    if (!standIn.linkTarget.isEmpty())
        return FileOps::makeLink(parent, lastComponent(*path), standIn.linkTarget);
    return FileOps::writeNewFile(parent, lastComponent(*path), standIn.content);
}

bool Quarantine::removeStandIn(const StandIn& standIn) const
{
    const auto path = safeOriginal(standIn.path);
    const FileOps::Folder parent = path ? parentFolder(*path, false) : FileOps::Folder();
    const QString name = path ? lastComponent(*path) : QString();
    // Only what was made: anything else there since is the user's.
    const bool same = parent
        && (!standIn.linkTarget.isEmpty()
                ? FileOps::linkTarget(parent, name) == standIn.linkTarget
                : FileOps::readFile(parent, name, standIn.content.size() + 1) == standIn.content);
    return same && FileOps::removeFile(parent, name) == 0;
}

Quarantine::MoveResult Quarantine::move(const QList<Item>& items, const QDateTime& now, double keepDays)
{
    prepareRoot();
    const Session session(m_root);
    if (const int error = session.error())
        fail(error, "cannot lock the quarantine folder");
    const FileOps::Folder& root = session.root();

    // The batch folder is made exclusively: an id that is already taken gets a
    // new random part, so two moves never share a folder or a manifest.
    QString id;
    for (int attempt = 0;; ++attempt) {
        id = newID(now);
        if (!isValidID(id))
            fail(EINVAL, "invalid quarantine batch name");
        const int error = FileOps::makeDirectory(root, id);
        if (error == 0)
            break;
        if (error != EEXIST || attempt + 1 == kIdAttempts)
            fail(error, "cannot create the quarantine batch folder");
    }
    const FileOps::Folder batch = root.child(id);
    if (!batch)
        fail(batch.error(), "cannot open the quarantine batch folder");

    const std::optional<quint64> rootVolume = volume(m_root);
    QList<ItemFailure> refused;
    QSet<QString> seen;
    QList<qsizetype> candidates;
    // Why an item can't move at all; 0 when it may.
    const auto refusal = [&](const QString& clean) {
        // Only what a restore could put back moves in (never a relative path,
        // the quarantine or what lies in it, nor a place outside the allowed
        // roots or below a linked folder), and never a folder holding the
        // quarantine.
        if (!safeOriginal(clean) || startsBelow(m_root, clean))
            return EPERM;
        if (rootVolume) {
            const auto itemVolume = volume(parentOf(clean));
            if (itemVolume && *itemVolume != *rootVolume)
                return EXDEV;
        }
        return 0;
    };
    for (qsizetype n = 0; n < items.size(); ++n) {
        const QString clean = QDir::cleanPath(items.at(n).path);
        if (items.at(n).withPrevious) {
            // It goes only with the item before it, and that one only with it.
            if (n == 0 || candidates.isEmpty() || candidates.last() != n - 1)
                continue;
            if (const int why = refusal(clean)) {
                candidates.removeLast();
                seen.remove(QDir::cleanPath(items.at(n - 1).path));
                refused << ItemFailure{items.at(n - 1).path, why};
                continue;
            }
        } else if (const int why = refusal(clean)) {
            refused << ItemFailure{items.at(n).path, why};
            continue;
        }
        // What stands in for the item lies in the same folders as it could.
        if (const auto& standIn = items.at(n).standIn;
            standIn && (standIn->path != QDir::cleanPath(standIn->path) || refusal(standIn->path) != 0)) {
            refused << ItemFailure{items.at(n).path, EPERM};
            continue;
        }
        // The same item named twice moves once.
        if (!seen.contains(clean)) {
            seen.insert(clean);
            candidates << n;
        }
    }

    // An item inside another one of the batch travels with it: moved on its
    // own it would come back first and then block its folder's way back.
    Batch planned{id, now.toUTC(), {}, keepDays};
    QList<qsizetype> inputs; // the input index of each planned entry
    QList<std::pair<qsizetype, QString>> carried; // input index, the outermost folder it travels in
    for (const qsizetype n : candidates) {
        const QString clean = QDir::cleanPath(items.at(n).path);
        QString holder;
        for (QString up = parentOf(clean); up != QLatin1String("/"); up = parentOf(up)) {
            if (seen.contains(up))
                holder = up;
        }
        if (!holder.isEmpty()) {
            carried.append({n, holder});
            continue;
        }
        planned.entries.append({clean, storedName(n, lastComponent(clean)), items.at(n).bytes, items.at(n).standIn});
        inputs << n;
    }

    // The manifest is written before the first item moves: whatever happens
    // midway, every item is either at its old place or named by a manifest.
    if (!FileOps::writeFileAtomically(batch, kManifestName, encodeManifest(planned))) {
        (void)FileOps::removeEmptyFolder(root, id);
        fail(EIO, "cannot write the quarantine manifest");
    }

    MoveResult result{{id, planned.date, {}, keepDays}, refused};
    QHash<QString, int> stayed; // original -> why
    LastFolder parents;
    bool previousMoved = false;
    for (qsizetype i = 0; i < planned.entries.size(); ++i) {
        const Entry& entry = planned.entries.at(i);
        const Item& item = items.at(inputs.at(i));
        const bool follower = item.withPrevious && i > 0 && inputs.at(i - 1) == inputs.at(i) - 1;
        if (follower && !previousMoved)
            continue;
        // The cleaned path is what the manifest records, so it is what moves:
        // the raw one could lead elsewhere through "..".
        const FileOps::Folder& parent
            = parents.of(parentOf(entry.original), [&] { return parentFolder(entry.original, false); });
        int error = FileOps::renameNoReplace(parent, lastComponent(entry.original), batch, entry.stored);
        if (error == 0 && entry.standIn) {
            error = makeStandIn(*entry.standIn);
            // Without its stand-in the item goes back where it was.
            if (error != 0 && FileOps::renameNoReplace(batch, entry.stored, parent, lastComponent(entry.original)) != 0) {
                result.batch.entries.append(entry);
                result.failed << ItemFailure{item.path, error};
                previousMoved = true;
                continue;
            }
        }
        previousMoved = error == 0;
        if (error == 0) {
            result.batch.entries.append(entry);
            continue;
        }
        if (follower) {
            // The item it belongs to goes back where it was, and fails for it.
            const Entry first = result.batch.entries.last();
            const FileOps::Folder back = parentFolder(first.original, false);
            if (FileOps::renameNoReplace(batch, first.stored, back, lastComponent(first.original)) == 0) {
                result.batch.entries.removeLast();
                result.failed << ItemFailure{items.at(inputs.at(i - 1)).path, error};
                stayed.insert(first.original, error);
                continue;
            }
        }
        result.failed << ItemFailure{item.path, error};
        stayed.insert(entry.original, error);
    }
    for (const auto& [n, holder] : carried) {
        if (const auto why = stayed.constFind(holder); why != stayed.cend())
            result.failed << ItemFailure{items.at(n).path, *why};
    }

    if (result.batch.entries.isEmpty()) {
        (void)FileOps::removeFile(batch, kManifestName);
        (void)FileOps::removeEmptyFolder(root, id);
    } else if (result.batch.entries.size() < planned.entries.size()) {
        (void)FileOps::writeFileAtomically(batch, kManifestName, encodeManifest(result.batch));
    }
    return result;
}

Quarantine::RestoreResult Quarantine::restore(const Batch& batch) const
{
    const Session session(m_root);
    if (const int error = session.error()) {
        RestoreResult result;
        for (const Entry& entry : batch.entries)
            result.failed << ItemFailure{entry.original, error};
        return result;
    }
    return restoreLocked(session.root(), batch);
}

Quarantine::RestoreResult Quarantine::restoreLocked(const FileOps::Folder& root, const Batch& batch) const
{
    RestoreResult result;
    const FileOps::Folder folder = isValidID(batch.id) ? root.child(batch.id) : FileOps::Folder();
    if (!folder) {
        const int error = isValidID(batch.id) ? folder.error() : EPERM;
        for (const Entry& entry : batch.entries)
            result.failed << ItemFailure{entry.original, error};
        return result;
    }
    LastFolder parents;
    for (const Entry& entry : batch.entries) {
        const QString stored = lastComponent(entry.stored);
        const auto target = safeOriginal(entry.original);
        int error = !isChildName(stored) || !target ? EPERM : 0;
        if (error == 0) {
            const FileOps::Folder& parent = parents.of(parentOf(*target), [&] { return parentFolder(*target, true); });
            const QString name = lastComponent(*target);
            // The stand-in goes first: it may hold the item's very place.
            const bool cleared = parent && entry.standIn && removeStandIn(*entry.standIn);
            // Seen here, even a dangling link keeps its place; the no-replace
            // rename is the real check against anything that appears meanwhile.
            error = !parent ? parent.error() : FileOps::presence(parent, name) == 0 ? EEXIST : 0;
            if (error == 0)
                error = FileOps::renameNoReplace(folder, stored, parent, name);
            if (error != 0 && cleared)
                (void)makeStandIn(*entry.standIn);
        }
        if (error == 0)
            result.restored << entry;
        else
            result.failed << ItemFailure{entry.original, error};
    }
    finish(root, folder, batch.id, result.restored);
    return result;
}

Quarantine::PurgeResult& Quarantine::PurgeResult::operator+=(const PurgeResult& other)
{
    freed += other.freed;
    removed += other.removed;
    stayed += other.stayed;
    return *this;
}

Quarantine::PurgeResult Quarantine::purge(const Batch& batch) const
{
    const Session session(m_root);
    if (const int error = session.error()) {
        PurgeResult result;
        // No root, no batch: nothing of it is left to stay.
        if (error != ENOENT) {
            for (const Entry& entry : batch.entries)
                result.stayed << ItemFailure{entry.original, error};
        }
        return result;
    }
    PurgeResult result = purgeLocked(session.root(), batch, {});
    removeOrphans(session.root());
    return result;
}

Quarantine::PurgeResult Quarantine::purgeLocked(const FileOps::Folder& root, const Batch& batch,
                                                const std::stop_token& stop) const
{
    PurgeResult result;
    const FileOps::Folder folder = isValidID(batch.id) ? root.child(batch.id) : FileOps::Folder();
    if (!folder) {
        const int error = isValidID(batch.id) ? folder.error() : EPERM;
        // A batch folder that is gone took its items with it.
        if (error != ENOENT) {
            for (const Entry& entry : batch.entries)
                result.stayed << ItemFailure{entry.original, error};
        }
        return result;
    }
    for (const Entry& entry : batch.entries) {
        if (stop.stop_requested()) {
            result.stayed << ItemFailure{entry.original, ECANCELED};
            continue;
        }
        const QString stored = lastComponent(entry.stored);
        if (!isChildName(stored) || FileOps::presence(folder, stored) == ENOENT)
            continue;
        const int error = FileOps::removeTree(folder, stored, keptReadOnly(entry.original));
        if (error == 0) {
            result.freed += entry.bytes;
            result.removed << entry;
        } else if (FileOps::presence(folder, stored) != ENOENT) {
            result.stayed << ItemFailure{entry.original, error};
        }
    }
    // What could not be deleted keeps the batch: its folder and a manifest
    // naming what is left stay, so it is still listed and the next purge
    // tries again.
    finish(root, folder, batch.id, result.removed);
    return result;
}

Quarantine::PurgeResult Quarantine::purgeExpired(const QDateTime& now, std::stop_token stop) const
{
    PurgeResult result;
    const Session session(m_root);
    if (session.error() != 0)
        return result;
    const double nowMs = static_cast<double>(now.toMSecsSinceEpoch());
    for (const Batch& batch : batches()) {
        if (stop.stop_requested())
            return result;
        const double endMs = static_cast<double>(batch.date.toMSecsSinceEpoch()) + waitSeconds(batch) * 1000.0;
        if (endMs <= nowMs)
            result += purgeLocked(session.root(), batch, stop);
    }
    if (!stop.stop_requested())
        removeOrphans(session.root());
    return result;
}
