#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The Android emulator's virtual devices: each is a folder <name>.avd in the
// devices folder, named by a pointer file <name>.ini beside it (its "path" or
// "path.rel" key), and described by the "config.ini" inside it. The device
// folder is the item; its pointer goes with it. Nothing here follows a link:
// a device folder, pointer or image that is a link is passed over.
namespace Simulators {

struct Device {
    QString path;
    // The device's display name, or the folder's name without ".avd".
    QString name;
    // The system image's release ("Android 14 (API 34)", "API 19"), or empty.
    QString runtime;
    std::optional<QDateTime> lastUsed;
    // The emulator holds it: a "*.lock" file or folder is inside.
    bool booted = false;

    bool operator==(const Device&) const = default;
};

// $ANDROID_AVD_HOME, else $ANDROID_USER_HOME/avd, else
// $ANDROID_SDK_HOME/.android/avd, else ~/.android/avd (read on every call;
// relative settings are ignored).
[[nodiscard]] QString devicesFolder();

// The pointer of a device folder: <name>.ini beside <name>.avd when it is a
// plain file (not a link) that names this folder. Absent otherwise.
[[nodiscard]] std::optional<QString> pointerOf(const QString& folder);

// The device in folder, or absent when the folder is not a real <name>.avd
// folder or has no readable pointer naming it.
[[nodiscard]] std::optional<Device> read(const QString& folder);

// The latest modification time of the device's disk images ("*.img",
// "*.qcow2" at its top) and of its "snapshots" folder (at most 5,000 entries
// looked at), or absent when it has none.
[[nodiscard]] std::optional<QDateTime> dataTouched(const QString& folder);

// "Android 14 (API 34)" for an API level whose release is known, "API 19"
// otherwise; empty without a level. Read from a system image folder
// ("system-images/android-34/google_apis/x86_64/") or a target ("android-34",
// "Google Inc.:Google APIs:23").
[[nodiscard]] QString runtimeName(const QString& imageOrTarget);

// The device folders in `devices` not used for 30 days and not running, in
// name order.
[[nodiscard]] QStringList unused(const QString& devices, const QDateTime& now);

// The device's line for display: "name · runtime · usage", or the folder's
// name when it holds no device.
[[nodiscard]] QString label(const QString& folder);

} // namespace Simulators
