#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The device folders of development simulators, each described by the
// "device.plist" inside it (XML or binary property list).
namespace Simulators {

struct Device {
    QString path;
    // The device's name, or the folder's name when the description has none.
    QString name;
    // System and version ("iOS 17.2"), or empty.
    QString runtime;
    std::optional<QDateTime> lastUsed;
    bool booted = false;

    bool operator==(const Device&) const = default;
};

// The device in folder, or absent when its description is missing,
// unreadable, malformed or marked deleted.
[[nodiscard]] std::optional<Device> read(const QString& folder);

// The latest modification time in the device's "data" folder (at most 5,000
// entries looked at, hidden ones skipped), or absent.
[[nodiscard]] std::optional<QDateTime> dataTouched(const QString& folder);

// The device folders in `devices` not used for 30 days and not running, in
// listing order.
[[nodiscard]] QStringList unused(const QString& devices, const QDateTime& now);

// The device's line for display: "name · runtime · usage", or the folder's
// name when it holds no device.
[[nodiscard]] QString label(const QString& folder);

} // namespace Simulators
