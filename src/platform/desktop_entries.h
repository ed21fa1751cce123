#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The keys of a .desktop file's [Desktop Entry] group that the app reads,
// whatever the entry's type.
struct DesktopEntry {
    QString path;   // the .desktop file; empty for text parsed on its own
    QString type;   // Type: "Application", "Link", ...
    QString name;   // Name
    QString nameEs; // Name[es], empty when absent
    bool hidden = false;    // Hidden=true: removed for this user
    bool noDisplay = false; // NoDisplay=true: kept out of the launcher
    QString icon;           // Icon: an icon theme name or an absolute path; empty when absent
    bool operator==(const DesktopEntry&) const = default;
};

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
// (~/.local/share/applications first, then those of XDG_DATA_DIRS). Entries
// are read only from regular files of a bounded size. Safe from any thread.
namespace DesktopEntries {

// The first [Desktop Entry] group of a file's text, its value escapes undone;
// empty keys when there is none.
[[nodiscard]] DesktopEntry keys(const QByteArray& text);

// "<appId>.desktop" in the first of the folders that has it, as the XDG lookup
// does; absent when none has it or when the id could name a path outside the
// folder (empty, "/", a leading ".").
[[nodiscard]] std::optional<DesktopEntry> load(const QStringList& folders, const QString& appId);

// The application entry of that id in the XDG application folders; absent
// when there is none or the first one found is not an application entry.
[[nodiscard]] std::optional<DesktopApp> find(const QString& appId);

// The [Desktop Entry] group of a file's text; absent when there is none, when
// it is not an application entry, or when it has no Name.
[[nodiscard]] std::optional<DesktopApp> parse(const QByteArray& text);

} // namespace DesktopEntries
