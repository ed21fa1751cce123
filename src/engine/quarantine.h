#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <memory>
#include <optional>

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
// changed since they were last listed (copies of the object share it). Calls
// are not coordinated: each file step succeeds or counts as not done.
class Quarantine {
public:
    struct Entry {
        QString original; // absolute, cleaned path the item came from
        QString stored;   // the item's name inside the batch folder
        qint64 bytes = 0; // measured by the caller before the move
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
        bool operator==(const Item&) const = default;
    };

    struct MoveResult {
        Batch batch;
        // The refused items first, then those whose rename failed, then
        // those inside an item that stayed, each group in input order.
        QStringList failed;
        bool operator==(const MoveResult&) const = default;
    };

    static constexpr int kMaxIDLength = 80;
    static constexpr double kDefaultKeepDays = 7;

    // Does no file work: the root is made by the first move.
    Quarantine(QString root, QStringList allowedRoots);

    [[nodiscard]] const QString& root() const { return m_root; }
    [[nodiscard]] const QStringList& allowedRoots() const { return m_allowedRoots; }

    // The folders below which an item may be put back, built on each call
    // from the current home folder; the home folder itself is not one.
    [[nodiscard]] static QStringList defaultAllowedRoots();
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
    // another volume are refused. Throws std::system_error only before any item has moved (root,
    // batch folder or first manifest can't be made); afterwards a failed item
    // stays where it was and is listed in `failed`.
    MoveResult move(const QList<Item>& items, const QDateTime& now, double keepDays);

    // Puts back the batch's entries that can be (never over anything, never
    // into the quarantine or outside the allowed roots); the rest stay in the
    // batch. Returns how many came back.
    int restore(const Batch& batch) const;

    // Deletes the batch's items and returns the bytes of those actually
    // removed. The folder goes only when every entry went; otherwise the
    // manifest keeps what is left, so the batch stays listed and can be
    // purged again.
    qint64 purge(const Batch& batch) const;

    // Purges every listed batch whose wait (keepDays, or 7 days) has ended at
    // or before now; returns the bytes freed.
    qint64 purgeExpired(const QDateTime& now) const;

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
    // order, escaped or plain slashes and a null "keepDays".
    [[nodiscard]] static QByteArray encodeManifest(const Batch& batch);
    [[nodiscard]] static std::optional<Batch> decodeManifest(const QByteArray& json);

private:
    struct ListingCache;

    [[nodiscard]] std::optional<Batch> readBatch(const QString& name) const;
    void prepareRoot() const;
    [[nodiscard]] bool isRealBatchFolder(const QString& id) const;
    void finish(const Batch& batch, const QList<Entry>& left) const;

    QString m_root;
    QStringList m_allowedRoots;
    std::shared_ptr<ListingCache> m_cache;
};
