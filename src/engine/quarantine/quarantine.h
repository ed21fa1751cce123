#pragma once

#include "engine/quarantine/item_failure.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <memory>

namespace FileOps {
class Folder;
}
#include <optional>
#include <stop_token>

// The quarantine: a folder of the app's own where every move into it makes one
// batch folder, holding the moved items and a "manifest.json" that says where
// each came from. Nothing leaves it but by a restore (put back, never over
// anything) or a purge (the only delete in the app).
//
//   root/.metadata_never_index
//   root/<batch id>/manifest.json
//   root/<batch id>/<n>-<name>      one per moved item, as it was
//
// All state is on disk and every call reads it afresh, so any method may run
// on any thread; the one memory is a cache of batch folders that have not
// changed since they were last listed (copies of the object share it).
//
// One writer at a time, across threads and processes: move, restore, purge
// and purgeExpired each hold an exclusive lock on "root/.lock" for the whole
// call, waiting for it when another holds it (so never call them on a thread
// that must not wait). The listing takes no lock: what it returns is a view,
// and a call given a listed batch re-reads the manifest on disk and changes
// only the entries it handled. Below the root every step is made relative to
// folders opened without following links, so a folder swapped for a link
// meanwhile makes the step fail instead of leading it elsewhere.
class Quarantine {
public:
    // What an item leaves in the user's folders once it has moved, so that
    // what the move switched off stays off (a file that hides a system-wide
    // entry in the item's place, a link that masks a unit beside it): made
    // by the move right after the item went, never over anything, and taken
    // away by the restore before the item comes back, only while it is still
    // exactly what was made. A purge leaves it.
    struct StandIn {
        QString path;       // absolute, cleaned; below an allowed root
        QByteArray content; // a small file of these bytes, or
        QString linkTarget; // when not empty, a symbolic link to this target
        bool operator==(const StandIn&) const = default;
    };

    struct Entry {
        QString original; // absolute, cleaned path the item came from
        QString stored;   // the item's name inside the batch folder
        qint64 bytes = 0; // measured by the caller before the move
        std::optional<StandIn> standIn = {};
        bool operator==(const Entry&) const = default;
    };

    struct Batch {
        QString id;
        QDateTime date; // UTC, to the millisecond
        QList<Entry> entries;
        std::optional<double> keepDays; // absent: 7
        bool operator==(const Batch&) const = default;
    };

    struct Item {
        QString path;
        qint64 bytes = 0;
        // Set on an item that belongs to the one given just before it (a
        // Trash item's record): the two move together or not at all. When the
        // first stays, this one stays too and is not listed as failed; when
        // this one can't move, the first is put back and fails with its
        // reason.
        bool withPrevious = false;
        // Made once the item has moved; when it can't be, the item goes back
        // and fails with that reason.
        std::optional<StandIn> standIn = {};
        bool operator==(const Item&) const = default;
    };

    struct MoveResult {
        Batch batch;
        // The refused items first, then those whose rename failed, then
        // those inside an item that stayed (with that item's reason), each
        // group in input order; each names the item as it was given.
        QList<ItemFailure> failed;
        bool operator==(const MoveResult&) const = default;
    };

    struct RestoreResult {
        QList<Entry> restored; // put back, in batch order
        QList<ItemFailure> failed; // each names the entry's original; it stays in the batch
        bool operator==(const RestoreResult&) const = default;
    };

    struct PurgeResult {
        qint64 freed = 0;      // the bytes of `removed`
        QList<Entry> removed;  // deleted for good
        QList<ItemFailure> stayed; // each names the entry's original; it is still in its batch
        bool operator==(const PurgeResult&) const = default;
        PurgeResult& operator+=(const PurgeResult& other);
    };

    static constexpr int kMaxIDLength = 80;
    static constexpr double kDefaultKeepDays = 7;

    // Does no file work: the root is made by the first move.
    Quarantine(QString root, QStringList allowedRoots);

    [[nodiscard]] const QString& root() const { return m_root; }
    [[nodiscard]] const QStringList& allowedRoots() const { return m_allowedRoots; }

    // The folders below which an item may be put back, built on each call
    // from the current home folder; the home folder itself is not one. A
    // root may also name one of singleFiles() in the home folder, which then
    // lets that one file move and come back.
    [[nodiscard]] static QStringList defaultAllowedRoots();
    // Names of files a root may name on their own (a desktop session's old
    // error log, which lies in the home folder itself).
    [[nodiscard]] static const QStringList& singleFiles();
    // 1 to 80 characters, each of A-Z, a-z, 0-9 and "-".
    [[nodiscard]] static bool isValidID(const QString& id);
    // The move time in UTC as ISO 8601 with ":" made "-", then "-" and six
    // upper-case hexadecimal digits of a new UUID: 2026-03-14T09-26-53Z-3F2A9C.
    [[nodiscard]] static QString newID(const QDateTime& now);
    // The identity of the volume holding path; absent when unreadable.
    [[nodiscard]] static std::optional<quint64> volume(const QString& path);

    // Every batch with at least one stored item still present, newest first.
    // Never fails: an unreadable root lists nothing, and a folder with a bad
    // name or manifest is skipped. Entries whose item is gone are hidden (the
    // manifest is not rewritten).
    [[nodiscard]] QList<Batch> batches() const;

    // Moves the items into one new batch, each by a rename of its cleaned
    // path that never copies nor replaces. An item named twice moves once; one
    // inside another item travels with it (failed only when that one stays).
    // An item a restore could not put back (see safeOriginal), a folder
    // holding the quarantine, and an item whose folder is known to lie on
    // another volume are refused. Throws std::system_error only before any
    // item has moved (root, lock, batch folder or first manifest can't be
    // made); afterwards a failed item stays where it was and is listed in
    // `failed`. A name too long for the stored prefix is shortened in the
    // batch folder; it goes back under its own name.
    MoveResult move(const QList<Item>& items, const QDateTime& now, double keepDays);

    // Puts back the batch's entries that can be (never over anything, never
    // into the quarantine or outside the allowed roots); the rest stay in the
    // batch, each with its reason.
    RestoreResult restore(const Batch& batch) const;

    // Deletes the batch's items; reports what was removed (and its bytes)
    // and what stayed, with reasons. What stays keeps the batch listed, so it
    // can be purged again. Entries of the batch on disk that the value does
    // not name are kept. Also removes orphan batch folders (see below).
    PurgeResult purge(const Batch& batch) const;

    // Purges every listed batch whose wait (keepDays, or 7 days) has ended at
    // or before now, then removes orphan batch folders. A stop request is
    // honoured between entries; what it leaves stays as it is.
    PurgeResult purgeExpired(const QDateTime& now, std::stop_token stop = {}) const;

    // A batch folder is an orphan (a move cut short before its first item
    // landed) when it was last changed over a minute ago, holds nothing but
    // "manifest.json" and its temporaries, and none of the items its
    // manifest names.
    static constexpr qint64 kOrphanAgeSeconds = 60;

    // Paths derived from an id or an entry; absent when they would not lie
    // inside the batch folder (an invalid id, a stored name of "", ".", "..",
    // "manifest.json").
    [[nodiscard]] std::optional<QString> batchDir(const QString& id) const;
    [[nodiscard]] std::optional<QString> manifest(const QString& id) const;
    [[nodiscard]] std::optional<QString> storedURL(const Entry& entry, const QString& id) const;
    // The cleaned path an entry may be put back to; absent when it is relative,
    // in the quarantine, not strictly below an allowed root, or below a
    // symbolic-link folder inside that root.
    [[nodiscard]] std::optional<QString> safeOriginal(const QString& path) const;

    // The "manifest.json" format: compact UTF-8 JSON with every "/" written
    // "\/", "date" in seconds since 2001-01-01 UTC. The decoder accepts any key
    // order, escaped or plain slashes and a null "keepDays". An entry with a
    // stand-in has "standIn": {"path", and "link" or "content" (Base64)}; the
    // others are written as before, and a reader that knows no stand-in
    // ignores the key.
    [[nodiscard]] static QByteArray encodeManifest(const Batch& batch);
    [[nodiscard]] static std::optional<Batch> decodeManifest(const QByteArray& json);

private:
    struct ListingCache;

    [[nodiscard]] std::optional<Batch> readBatch(const QString& name) const;
    void prepareRoot() const;
    // The cleaned allowed root that path lies strictly below, first in list order.
    [[nodiscard]] std::optional<QString> allowedRootOf(const QString& cleanPath) const;
    // The folder holding an item that lies below an allowed root, opened
    // from that root without following any link on the way; missing folders
    // are made when `make` is set.
    [[nodiscard]] FileOps::Folder parentFolder(const QString& cleanPath, bool make) const;
    // Makes a stand-in (0 or the errno), or takes it away when it is still
    // exactly what was made (true when it did).
    [[nodiscard]] int makeStandIn(const StandIn& standIn) const;
    [[nodiscard]] bool removeStandIn(const StandIn& standIn) const;
    // The inner steps of the public calls, run under the caller's lock on
    // the root (held open as `root`); they never take it again.
    [[nodiscard]] RestoreResult restoreLocked(const FileOps::Folder& root, const Batch& batch) const;
    [[nodiscard]] PurgeResult purgeLocked(const FileOps::Folder& root, const Batch& batch,
                                          const std::stop_token& stop) const;

    QString m_root;
    QStringList m_allowedRoots;
    std::shared_ptr<ListingCache> m_cache;
};
