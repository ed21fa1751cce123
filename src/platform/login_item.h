#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// Whether the app opens by itself when the user logs in: the user's XDG
// autostart entry $XDG_CONFIG_HOME/autostart/tovalin.desktop. The entry runs
// the app through an absolute `env` that sets kMarker, so the app knows it was
// started at login (it takes no arguments). Only that one file is written or
// removed; a failure comes back as a text that says why.
namespace LoginItem {

enum class Status { Enabled, NotRegistered, RequiresApproval, NotFound };

// The variable the autostart entry sets, and its value.
inline constexpr char kMarkerName[] = "TOVALIN_AUTOSTART";
inline constexpr char kMarkerValue[] = "1";

// The entry's file, read anew on each call (XDG_CONFIG_HOME, else ~/.config).
[[nodiscard]] QString filePath();

// Enabled when the file exists and neither Hidden=true nor
// X-GNOME-Autostart-enabled=false switched it off; else NotRegistered.
[[nodiscard]] Status status();

// Writes the entry atomically, creating the folder; nullopt on success, else
// the reason it failed.
[[nodiscard]] std::optional<QString> registerItem();
// Removes the entry; nothing to remove is a success.
[[nodiscard]] std::optional<QString> unregisterItem();

// Whether this process was started by the entry (the marker is set).
[[nodiscard]] bool startedAtLogin();

// The program the entry starts: $APPIMAGE when set, else this executable.
[[nodiscard]] QString program();

// The Exec value (as written in the file, both escape levels applied) that
// runs `arguments`, each quoted.
[[nodiscard]] QString execValue(const QStringList& arguments);
// The whole entry's text for `program`.
[[nodiscard]] QByteArray entryText(const QString& program);

// Tests replace the service here: each member left empty uses the file.
struct Fake {
    std::function<Status()> status;
    std::function<std::optional<QString>()> registerItem;
    std::function<std::optional<QString>()> unregisterItem;
};
OverrideSlot<std::shared_ptr<Fake>>& fakeSlot();
using ScopedFake = ScopedOverride<std::shared_ptr<Fake>, &fakeSlot>;

} // namespace LoginItem
