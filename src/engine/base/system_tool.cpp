/*
 * Sends each tool request to the installed test runner when one is set, otherwise to ToolRunner.
 */
#include "engine/base/system_tool.h"

#include "platform/tool_runner.h"

OverrideSlot<SystemTool::Runner>& SystemTool::runnerSlot()
{
    static OverrideSlot<Runner> runner;
    return runner;
}

std::optional<QString> SystemTool::run(const QString& path, const QStringList& args, double timeout)
{
    if (const Runner override = runnerSlot().get())
        return override(path, args, timeout);
    return ToolRunner::run(path, args, timeout);
}
