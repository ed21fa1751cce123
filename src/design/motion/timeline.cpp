#include "design/motion/timeline.h"

#include <algorithm>

Timeline::Timeline()
{
    m_clock.setOnStep([this] { advance(); });
    m_clock.setOnFinished([this] { advance(); });
}

void Timeline::play(QList<Cue> cues)
{
    ++m_run;
    std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.atMs < b.atMs; });
    m_cues = std::move(cues);
    m_startMs = MotionClock::nowMs();
    const quint64 run = m_run;
    // Cues due at once run now, so a zero-length sequence never waits a frame.
    advance();
    if (run != m_run || !running())
        return;
    m_clock.jump(0.0);
    m_clock.start(1.0, Curve::timed(Ease::Linear, double(m_cues.last().atMs) / 1000.0));
}

void Timeline::stop()
{
    ++m_run;
    m_cues.clear();
    m_clock.jump(1.0);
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
    if (m_onStep)
        m_onStep();
}
