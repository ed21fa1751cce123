#pragma once

#include "engine/quarantine/quarantine.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The home folder's desktop Trash as the freedesktop.org layout has it: each
// thrown item is <trash>/files/<name>, and its record <trash>/info/<name>.trashinfo
// says where it came from. The record is only read to name the item: its path
// is never acted on. Trash folders of other volumes are not this one.
namespace TrashFolder {

inline constexpr qint64 kMaxRecordBytes = 64 * 1024;

// <trash>/files and <trash>/info (HomeLayout's ".Trash").
[[nodiscard]] QString itemsFolder();
[[nodiscard]] QString recordsFolder();

// The record of a thrown item: <trash>/info/<name>.trashinfo when the item lies
// directly in <trash>/files and the record is a plain file (not a link).
[[nodiscard]] std::optional<QString> recordOf(const QString& item);

// The original path a record's text states: the "Path" key of its
// "[Trash Info]" group, percent-decoded (UTF-8). Absent when there is none.
[[nodiscard]] std::optional<QString> originalPath(const QByteArray& record);

// The name shown for a thrown item: the last component of its original path,
// else (no record, an unreadable or empty one) the item's own name.
[[nodiscard]] QString label(const QString& item);

// The entries of a quarantine batch as the user counts them: a Trash item's
// record that travelled with its item (<trash>/info/<name>.trashinfo beside
// <trash>/files/<name> in the same batch) is left out, so the pair counts
// once. Reads only the paths.
[[nodiscard]] QList<Quarantine::Entry> counted(const QList<Quarantine::Entry>& entries);

} // namespace TrashFolder
