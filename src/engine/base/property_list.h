#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <optional>

// Property lists (XML or binary) as a tree of Qt values:
//   dict → QVariantMap, array → QVariantList, string → QString,
//   boolean → bool, integer → qint64, real → double, date → QDateTime (UTC),
//   data → QByteArray, uid → qint64.
namespace PropertyList {

// Absent when the bytes are not a property list, or one nested more than 256
// levels deep, or a binary one over 256 KiB.
[[nodiscard]] std::optional<QVariant> parse(const QByteArray& bytes);

// The root of the property list in a regular file; absent when the file cannot
// be read or is not a property list.
[[nodiscard]] std::optional<QVariant> read(const QString& path);

// The same, when the root is a dictionary; absent otherwise.
[[nodiscard]] std::optional<QVariantMap> readDictionary(const QString& path);

} // namespace PropertyList
