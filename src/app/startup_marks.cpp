/*
 * Records start-up moments. Each mark stores the wall time since main's start and the calling
 * thread's processor time. An application-wide filter marks the first Expose of any window and
 * then removes itself. print writes main's clock reading, then the moments in the order they were
 * marked.
 */
#include "app/startup_marks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <ctime>

StartupMarks::StartupMarks(std::chrono::steady_clock::time_point started, QObject* parent)
    : QObject(parent), m_started(started)
{
}

void StartupMarks::mark(const char* name)
{
    timespec cpu{};
    // This clock counts only the calling thread's processor time, so a mark made on another thread
    // measures that thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
    m_moments.append({name, wall, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6});
}

void StartupMarks::watchExposure()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool StartupMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched->isWindowType() && !m_exposed) {
        m_exposed = true;
        mark("exposed");
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // Returns false so every event still reaches its target; the filter only watches.
    return false;
}

void StartupMarks::print(std::FILE* out) const
{
    // main()'s moment on the monotonic clock, to set an outside watcher's times against.
    std::fprintf(out, "startup-clock-ms %.1f\n",
                 std::chrono::duration<double, std::milli>(m_started.time_since_epoch()).count());
    for (const Moment& moment : m_moments)
        std::fprintf(out, "startup-mark %-12s %7.1f %7.1f\n", moment.name, moment.wallMs, moment.cpuMs);
}
