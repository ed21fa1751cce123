#include "design/motion/timeline.h"

#include "design/motion/animated_value.h"

#include <QtCore/QTimer>

#include <algorithm>

namespace {

constexpr int kFrameMs = 16;

} // namespace

Timeline::Timeline() = default;

Timeline::~Timeline() = default;

void Timeline::play(QList<Cue> cues)
{
    ++m_run;
    std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.atMs < b.atMs; });
    m_cues = std::move(cues);
    m_startMs = MotionClock::nowMs();
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kFrameMs);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { advance(); });
    }
    // Cues due at once run now, so a zero-length sequence never waits a frame.
    advance();
    if (running() && m_timer)
        m_timer->start();
}

void Timeline::stop()
{
    ++m_run;
    m_cues.clear();
    if (m_timer)
        m_timer->stop();
}

qint64 Timeline::elapsedMs() const { return running() ? MotionClock::nowMs() - m_startMs : 0; }

void Timeline::advance()
{
    const quint64 run = m_run;
    while (!m_cues.isEmpty() && MotionClock::nowMs() - m_startMs >= m_cues.first().atMs) {
        const Cue cue = m_cues.takeFirst();
        if (cue.run)
            cue.run();
        // The cue started another run or stopped this one.
        if (run != m_run)
            return;
    }
    if (m_cues.isEmpty() && m_timer)
        m_timer->stop();
    if (m_onStep)
        m_onStep();
}
