#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// What the app lists need of an application's .desktop file.
struct DesktopApp {
    QString path;   // the .desktop file
    QString name;   // Name
    QString nameEs; // Name[es], empty when absent
    bool shown = true; // an application the launcher shows (not NoDisplay, not Hidden)
    bool operator==(const DesktopApp&) const = default;

    [[nodiscard]] QString displayName(bool spanish) const
    {
        return spanish && !nameEs.isEmpty() ? nameEs : name;
    }
};

// Looks up applications by id in the XDG application folders
// (~/.local/share/applications first, then those of XDG_DATA_DIRS).
namespace DesktopEntries {

// "<appId>.desktop" in the first application folder that has it; absent
// when none has it, when it is not an application entry, or when the id
// could name a path outside the folder.
[[nodiscard]] std::optional<DesktopApp> find(const QString& appId);

// The [Desktop Entry] group of a file's text; absent when there is none or
// it has no Name.
[[nodiscard]] std::optional<DesktopApp> parse(const QByteArray& text);

} // namespace DesktopEntries
