#pragma once

#include "engine/quarantine/item_failure.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>
#include <stop_token>

// Copies the user's big files to a folder on another disk and proves every
// copy identical before calling it copied. Never touches an original; the
// only thing it ever removes is a copy this call created and could not prove.
namespace DiskHandoff {

// Room kept free on the destination beyond the files themselves.
inline constexpr qint64 kSafetyMargin = 200'000'000;

// Why a destination can't take the files.
struct Problem {
    enum class Kind { SameDisk, NotWritable, NotEnoughSpace };
    Kind kind = Kind::SameDisk;
    // For NotEnoughSpace: the bytes the destination must have free (the
    // files plus the safety margin), and what it has.
    qint64 needed = 0;
    qint64 free = 0;

    // The message shown to the user, in the current language.
    [[nodiscard]] QString message() const;
    bool operator==(const Problem&) const = default;
};

struct CopyResult {
    // Originals whose copies proved identical, and those whose copies failed
    // with the reason; both in input order. After a stop request, the files
    // not yet copied are failed with ECANCELED.
    QStringList copied;
    QList<ItemFailure> failed;
    bool operator==(const CopyResult&) const = default;
};

// Why `destination` can't take `bytes` coming from the disk of `source`;
// absent when it can.
[[nodiscard]] std::optional<Problem> problem(const QString& destination, qint64 bytes, const QString& source);

// Copies each file into `folder` under a free name, makes the copy durable,
// verifies it by size and SHA-256, and removes the copy when it fails. A stop
// request is honoured between blocks and files; the file being copied then
// is removed again, and nothing else.
[[nodiscard]] CopyResult copy(const QStringList& paths, const QString& folder, std::stop_token stop = {});

// A path in `folder` for a file named `name` where nothing exists yet (not
// even a dangling link): "report.pdf", else "report 2.pdf", "report 3.pdf"...
[[nodiscard]] QString free(const QString& name, const QString& folder);

// Same positive logical size and same SHA-256.
[[nodiscard]] bool identical(const QString& a, const QString& b);

// A text naming the volume that holds the path, equal for one volume and
// different for two; absent when it can't be read.
[[nodiscard]] std::optional<QString> volumeID(const QString& path);

// The name of the volume that holds the path; the path's last component when
// it can't be read.
[[nodiscard]] QString volumeName(const QString& path);

// What the hand-off asks of the volumes; tests replace it.
struct Volumes {
    std::function<std::optional<QString>(const QString& path)> id;
    std::function<std::optional<qint64>(const QString& path)> available;
    std::function<bool(const QString& path)> writable;
    std::function<QString(const QString& path)> name;
};

// Replaces the real volume facts while it lives (any function left empty
// keeps the real one).
class ScopedVolumes {
public:
    explicit ScopedVolumes(Volumes volumes);
    ~ScopedVolumes();
    ScopedVolumes(const ScopedVolumes&) = delete;
    ScopedVolumes& operator=(const ScopedVolumes&) = delete;

private:
    Volumes m_previous;
};

} // namespace DiskHandoff
