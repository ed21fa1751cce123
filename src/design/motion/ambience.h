#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

#include <optional>

// Whether a window of the app can be seen while the app is in front: the
// condition under which decorative loops may run. Re-evaluated whenever a
// window is shown, hidden, minimised, restored, covered or uncovered, and
// whenever the application becomes active or inactive.
class Ambience : public QObject {
    Q_OBJECT

public:
    struct WindowFacts {
        bool visible = false;
        bool minimized = false;
        bool exposed = false;   // some part of it is on screen, not covered
        bool canBeMain = false; // a normal window or dialog, not a tool panel or popup
    };

    static Ambience& instance();

    [[nodiscard]] bool live() const { return m_live; }

    // Reads the windows and the application state; emits only a real change.
    void update();

    // Pins live (tests, the gallery, offscreen benchmarks); nullopt reads the
    // windows again. Emits only a real change.
    void setLiveOverride(std::optional<bool> live);

    [[nodiscard]] static bool compute(const QList<WindowFacts>& windows, bool appActive, bool appHidden);

signals:
    void liveChanged(bool live);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ambience();
    void scheduleUpdate();

    bool m_live = false;
    bool m_pending = false;
    std::optional<bool> m_override;
};
