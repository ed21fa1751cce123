#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Runs a command-line tool by absolute path with an argument vector (never
// through a shell), in the C locale, with standard input closed and standard
// output and error merged. Returns everything it printed when it finished
// within the time-out and the bytes are valid UTF-8; absent otherwise.
// A tool still running at the time-out is sent SIGTERM, then SIGKILL a second
// later, together with anything it started, and is always reaped.
// Blocks the calling thread: never call it on the main thread.
namespace ToolRunner {

[[nodiscard]] std::optional<QString> run(const QString& path, const QStringList& args,
                                         double timeoutSeconds);

} // namespace ToolRunner
