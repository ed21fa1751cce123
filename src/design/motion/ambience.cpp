/*
 * Decides whether any main window of the app is on screen while the app is active, and emits
 * liveChanged when that answer flips. The singleton filters application events, picks out window
 * show, hide, expose, state and surface changes, and coalesces them into one update on the next
 * event-loop turn, while application state changes update at once. update gathers WindowFacts for
 * each top-level window, passes them to compute, and lets an override replace the result.
 */
#include "design/motion/ambience.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <algorithm>

Ambience& Ambience::instance()
{
    // Allocated once and never deleted.
    static Ambience* ambience = new Ambience;
    return *ambience;
}

Ambience::Ambience()
{
    // Without a QGuiApplication nothing is watched, and live stays false unless overridden, since
    // compute of no windows is false.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        connect(app, &QGuiApplication::applicationStateChanged, this, [this] { update(); });
    }
    update();
}

bool Ambience::compute(const QList<WindowFacts>& windows, bool appActive, bool appHidden)
{
    const bool showing = std::any_of(windows.begin(), windows.end(), [](const WindowFacts& w) {
        return w.visible && !w.minimized && w.exposed && w.canBeMain;
    });
    // An active app whose only windows are minimised, covered or tool panels gives false.
    return showing && appActive && !appHidden;
}

void Ambience::update()
{
    // Cleared first so window events during this update can schedule another.
    m_pending = false;
    QList<WindowFacts> facts;
    bool active = false;
    bool hidden = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const auto windows = QGuiApplication::topLevelWindows();
        for (const QWindow* window : windows) {
            const Qt::WindowType type = window->type();
            facts.append(WindowFacts{window->isVisible(),
                                     window->windowStates().testFlag(Qt::WindowMinimized),
                                     window->isExposed(),
                                     type == Qt::Window || type == Qt::Dialog});
        }
        const Qt::ApplicationState state = QGuiApplication::applicationState();
        active = state == Qt::ApplicationActive;
        // Inactive but not hidden still gives false through appActive.
        hidden = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    }
    // value_or still evaluates compute when an override is set; the override's value wins.
    const bool live = m_override.value_or(compute(facts, active, hidden));
    if (live != m_live) {
        m_live = live;
        emit liveChanged(live);
    }
}

void Ambience::setLiveOverride(std::optional<bool> live)
{
    m_override = live;
    update();
}

bool Ambience::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWindowType()) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Expose:
        case QEvent::WindowStateChange:
        case QEvent::PlatformSurface:
            scheduleUpdate();
            break;
        default:
            break;
        }
    }
    // The event is only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void Ambience::scheduleUpdate()
{
    // Several window events arrive together; read the state once they settle.
    if (m_pending)
        return;
    m_pending = true;
    // A zero-delay single shot runs once the events already queued are handled.
    QTimer::singleShot(0, this, [this] { update(); });
}
