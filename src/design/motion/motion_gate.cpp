/*
 * Process-wide motion policy. instance() creates the gate on first use, reads the settings at
 * once, and reads them again whenever Ambience reports its live state changed. refresh() combines
 * the preferences, the overrides and the platform hint into the reduce, ambient and slow values.
 * It emits a signal only for a flag that actually changed. gate() then rewrites each named curve
 * according to these values.
 */
#include "design/motion/motion_gate.h"

#include "design/motion/ambience.h"
#include "engine/prefs/settings.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace {

// When the application object is not a QApplication there is no style to ask, and the answer is
// no.
bool platformReducesMotion()
{
    // A style that turns widget animation off (duration 0) is the desktop's
    // "reduce animation" switch as Qt sees it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return QApplication::style()->styleHint(QStyle::SH_Widget_Animation_Duration) == 0;
}

} // namespace

MotionGate& MotionGate::instance()
{
    // The gate is built once and never deleted, so returned references stay valid. It connects
    // before its first refresh.
    static MotionGate* gate = [] {
        auto* g = new MotionGate;
        QObject::connect(&Ambience::instance(), &Ambience::liveChanged, g, [g] { g->refresh(); });
        g->refresh();
        return g;
    }();
    return *gate;
}

MotionGate::MotionGate() = default;

bool MotionGate::ambientFor(bool live, bool reduceMotion, bool ambientPreference)
{
    return live && !reduceMotion && ambientPreference;
}

Curve MotionGate::gate(const Curve& named, Change change) const
{
    // Instant mode comes first and cuts every run, kept changes included. Reduce motion then stops
    // movement and turns fades into the short reduced curve, still stretched by slow motion. Kept
    // changes, and everything when reduce motion is off, play the named curve stretched.
    if (m_instant)
        return named.scaled(0.0);
    if (m_reduce && change != Change::Kept) {
        if (change == Change::Movement)
            return named.scaled(0.0);
        return Motion::reduced().scaled(m_slow);
    }
    return named.scaled(m_slow);
}

void MotionGate::refresh()
{
    const Settings settings = Settings::standard();
    // An override wins over both the preference and the platform hint. Ambient uses the reduce
    // value already resolved here.
    const bool reduce = m_reduceOverride.value_or(settings.reduceMotion() || platformReducesMotion());
    m_slow = settings.slowMotion();
    const bool ambient =
        m_ambientOverride.value_or(ambientFor(Ambience::instance().live(), reduce, settings.ambientMotion()));
    if (reduce != m_reduce) {
        m_reduce = reduce;
        emit reduceMotionChanged(reduce);
    }
    if (ambient != m_ambient) {
        m_ambient = ambient;
        emit ambientChanged(ambient);
    }
}

void MotionGate::setReduceMotionOverride(std::optional<bool> reduce)
{
    m_reduceOverride = reduce;
    refresh();
}

void MotionGate::setAmbientOverride(std::optional<bool> ambient)
{
    m_ambientOverride = ambient;
    refresh();
}
