#pragma once

#include "platform/override_slot.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

// Shows items in the desktop's file manager, selected in their folder,
// through org.freedesktop.FileManager1.ShowItems on the session bus. The call
// never blocks: when the bus is missing, the call fails or no answer comes
// within kTimeoutMs, the parent folder of the first item opens through the
// opener the app hands in. Never the item itself, never a shell. When that
// too finds nothing to open it, the failure report the app hands in says so.
namespace FileReveal {

inline constexpr int kTimeoutMs = 2000;

// Opens a folder URL (the app hands in QDesktopServices::openUrl); false
// when nothing on the desktop took it.
using Opener = std::function<bool(const QUrl& folder)>;
// Told, on the thread that asked, when neither the file manager nor the
// opener showed `paths`.
using FailureReport = std::function<void(const QStringList& paths)>;
// Takes every request in place of the bus (tests record the paths).
using Shower = std::function<void(const QStringList& paths)>;

void show(const QStringList& paths);
// The same on the bus at `busAddress` (empty: the session bus).
void show(const QStringList& paths, const QString& busAddress);

// Set once at start; without an opener a failed reveal goes straight to
// the failure report, and without a report nothing more is said.
void setFallbackOpener(Opener opener);
// Set once at start (and emptied before what it reports to goes).
void setFailureReport(FailureReport report);

// The file URIs ShowItems takes: percent-encoded file:// URLs.
[[nodiscard]] QStringList uris(const QStringList& paths);
// The folder the fallback opens for `paths`: the first item's parent.
[[nodiscard]] QUrl fallbackFolder(const QStringList& paths);

[[nodiscard]] OverrideSlot<Shower>& showerSlot();
[[nodiscard]] OverrideSlot<Opener>& openerSlot();
[[nodiscard]] OverrideSlot<FailureReport>& failureSlot();

using ScopedShower = ScopedOverride<Shower, &showerSlot>;
using ScopedOpener = ScopedOverride<Opener, &openerSlot>;
using ScopedFailureReport = ScopedOverride<FailureReport, &failureSlot>;

} // namespace FileReveal
