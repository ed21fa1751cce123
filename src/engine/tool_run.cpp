#include "engine/tool_run.h"

#include "platform/tool_runner.h"

#include <QtCore/QMutex>

namespace {
QMutex g_mutex;
Protections::Runner g_override;

Protections::Runner exchange(Protections::Runner runner)
{
    QMutexLocker lock(&g_mutex);
    std::swap(g_override, runner);
    return runner;
}
} // namespace

std::optional<QString> Protections::run(const QString& path, const QStringList& args, double timeout)
{
    Runner override;
    {
        QMutexLocker lock(&g_mutex);
        override = g_override;
    }
    if (override)
        return override(path, args, timeout);
    return ToolRunner::run(path, args, timeout);
}

Protections::ScopedRunner::ScopedRunner(Runner runner) : m_previous(exchange(std::move(runner))) {}

Protections::ScopedRunner::~ScopedRunner() { exchange(std::move(m_previous)); }
