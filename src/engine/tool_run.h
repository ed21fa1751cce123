#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// The one way the app asks a system tool for an answer: absolute path,
// argument vector, a time-out; the tool's merged output, or absent on any
// failure (not executable, not started, too slow, not UTF-8). The exit status
// is not looked at. Blocks: call it off the main thread.
namespace Protections {

[[nodiscard]] std::optional<QString> run(const QString& path, const QStringList& args, double timeout);

using Runner = std::function<std::optional<QString>(const QString& path, const QStringList& args,
                                                    double timeout)>;

// Replaces the real runner while it lives, so tests can answer for any tool.
class ScopedRunner {
public:
    explicit ScopedRunner(Runner runner);
    ~ScopedRunner();
    ScopedRunner(const ScopedRunner&) = delete;
    ScopedRunner& operator=(const ScopedRunner&) = delete;

private:
    Runner m_previous;
};

} // namespace Protections
