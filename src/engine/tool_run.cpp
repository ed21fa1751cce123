/*
 * Sends every tool call to the override held in a process-wide slot, or to the platform runner
 * when none is set.
 */
#include "engine/tool_run.h"

#include "platform/tool_runner.h"

OverrideSlot<Protections::Runner>& Protections::runnerSlot()
{
    // Function-local static: built on first use, thread-safely.
    static OverrideSlot<Runner> runner;
    return runner;
}

std::optional<QString> Protections::run(const QString& path, const QStringList& args, double timeout)
{
    if (const Runner override = runnerSlot().get())
        return override(path, args, timeout);
    return ToolRunner::run(path, args, timeout);
}
