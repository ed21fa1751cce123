#pragma once

#include "engine/clutter/clutter_places.h"
#include "engine/clutter/duplicate_set.h"
#include "engine/clutter/loose_file.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <optional>
#include <stop_token>

// The user's own large, forgotten and duplicate files in the personal
// folders. Stateless and synchronous; call it off the main thread.
namespace ClutterScanner {

// The minimum size the duplicate finder uses for the clutter list.
inline constexpr qint64 kDuplicateMinBytes = 1'000'000;

// Those of the given folders that exist as folders but whose contents can't
// be listed, in input order.
[[nodiscard]] QStringList unreadable(const QStringList& folders);

// Every regular file of at least minBytes below the roots, in walk order
// (roots in the given order). Never enters hidden entries, packages, tool
// folders or managed libraries, nor other file systems; marks files inside a
// software project. Stops between entries when `stop` is requested (what it
// found so far is then incomplete). A file whose name (or a folder's above
// it) is not valid UTF-8 has no path that names it: it is left out of the
// list and counted in `unlisted`, when given.
struct Unlisted {
    int files = 0;
    qint64 bytes = 0;
    bool operator==(const Unlisted&) const = default;
};
[[nodiscard]] QList<LooseFile> files(const QStringList& roots, qint64 minBytes, const std::stop_token& stop = {},
                                     Unlisted* unlisted = nullptr);

// The files of at least `min` bytes, largest first (equal sizes keep their order).
[[nodiscard]] QList<LooseFile> large(const QList<LooseFile>& files, qint64 min);

// The files of at least 1 000 000 bytes in the Downloads folder (any depth)
// last opened, else added, more than 90 days before `now`; largest first.
[[nodiscard]] QList<LooseFile> forgottenDownloads(const QList<LooseFile>& files, const QDateTime& now);
[[nodiscard]] QList<LooseFile> forgottenDownloads(const QList<LooseFile>& files, const QDateTime& now,
                                                  const QString& downloadsFolder);

// The logical size of a regular file (links followed); 0 when it can't be
// read or is not a regular file.
[[nodiscard]] qint64 realSize(const QString& path);

// True when `path` is `folder` itself or lies below it.
[[nodiscard]] bool isWithin(const QString& path, const QString& folder);

// SHA-256 of the whole file as 64 lower-case hex digits. Absent when the
// file can't be opened or read to its end, or changes while it is read.
[[nodiscard]] std::optional<QString> digest(const QString& path);

// SHA-256 over at most three 64 KiB windows of a file of logical size `size`
// (the whole file up to 196 608 bytes; else its start, middle and end), as
// lower-case hex. Absent when a window can't be read in full.
[[nodiscard]] std::optional<QString> sample(const QString& path, qint64 size);

// A raw digest as lower-case hex, two digits per byte.
[[nodiscard]] QString hex(const QByteArray& digest);

// Groups of byte-identical files among those of at least minBytes (by logical
// size, then sampled hash, then whole contents, then identity on disk so hard
// links and repeated paths count once); largest reclaimable size first (ties in
// an order fixed by the input). Reading runs on several threads;
// the result does not depend on it.
// Stops between files and blocks when `stop` is requested, returning nothing.
[[nodiscard]] QList<DuplicateSet> duplicates(const QList<LooseFile>& files, qint64 minBytes,
                                             const std::stop_token& stop = {});

// The copy that stays: outside Downloads beats inside; else the earliest
// `added` (a missing date counts as latest); else the first. Never empty input.
[[nodiscard]] QString keeper(const QList<LooseFile>& files);
[[nodiscard]] QString keeper(const QList<LooseFile>& files, const QString& downloadsFolder);

} // namespace ClutterScanner
