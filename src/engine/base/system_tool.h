#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// The one way the app asks a system tool for an answer: absolute path,
// argument vector, a time-out; the tool's merged output, or absent on any
// failure (not executable, not started, too slow, not UTF-8). The exit status
// is not looked at. Blocks: call it off the main thread.
namespace SystemTool {

[[nodiscard]] std::optional<QString> run(const QString& path, const QStringList& args, double timeout);

using Runner = std::function<std::optional<QString>(const QString& path, const QStringList& args,
                                                    double timeout)>;

// The runner tests put in place of the real one; empty runs the real tools.
OverrideSlot<Runner>& runnerSlot();
// Replaces the real runner while it lives, so tests can answer for any tool.
using ScopedRunner = ScopedOverride<Runner, &runnerSlot>;

} // namespace SystemTool
