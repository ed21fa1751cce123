#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

#include <chrono>
#include <cstdio>

// Where the start's time goes, for the start-up report: named moments with
// the wall time since main() and the processor time of the thread that
// marked them, and the first exposure of a window (the desktop has mapped it).
class StartupMarks : public QObject {
public:
    explicit StartupMarks(std::chrono::steady_clock::time_point started, QObject* parent = nullptr);

    void mark(const char* name);
    // Marks "exposed" when the first window is first exposed.
    void watchExposure();
    // main()'s moment on the monotonic clock, then one line a moment:
    // "startup-mark NAME WALL_MS CPU_MS".
    void print(std::FILE* out) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Moment {
        const char* name;
        double wallMs;
        double cpuMs;
    };
    std::chrono::steady_clock::time_point m_started;
    QList<Moment> m_moments;
    bool m_exposed = false;
};
