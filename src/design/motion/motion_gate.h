#pragma once

#include "design/motion/easing.h"
#include "engine/prefs/prefs.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

// The one switch every duration and every ambient loop goes through.
//   reduce motion: movement runs in no time (and still finishes), fades use
//                  Motion::reduced(), highlight effects show nothing;
//   ambient:       a window is showing, the app is active, the "ambientMotion"
//                  preference is on and reduce motion is off;
//   slow motion:   every run stretched by the "developer.slowMotion" factor.
class MotionGate : public QObject {
    Q_OBJECT

public:
    // Movement stops under reduce motion, a fade turns into Motion::reduced(),
    // and a kept change (a ring drawing, a chevron turning) plays as named.
    enum class Change { Movement, Fade, Kept };

    // Our own switch, beside the platform's animation setting.
    inline static const QString& kReduceMotionKey = Prefs::Key::reduceMotion;
    inline static const QString& kSlowMotionKey = Prefs::Key::slowMotion;

    static MotionGate& instance();

    [[nodiscard]] bool reduceMotion() const { return m_reduce; }
    [[nodiscard]] bool ambient() const { return m_ambient; }
    [[nodiscard]] double slowFactor() const { return m_slow; }

    // The curve to play for a change animated with `named`.
    [[nodiscard]] Curve gate(const Curve& named, Change change = Change::Movement) const;

    // Re-reads the preferences and the platform setting; emits what changed.
    void refresh();

    // Pins reduce motion or ambient (tests, the gallery); nullopt follows the settings again.
    void setReduceMotionOverride(std::optional<bool> reduce);
    void setAmbientOverride(std::optional<bool> ambient);
    // Lands every run at once, kept changes too (tests, the gallery).
    void setInstantOverride(bool instant) { m_instant = instant; }
    [[nodiscard]] bool instant() const { return m_instant; }

    // The ambient rule itself.
    [[nodiscard]] static bool ambientFor(bool live, bool reduceMotion, bool ambientPreference);

signals:
    void reduceMotionChanged(bool reduce);
    void ambientChanged(bool ambient);

private:
    MotionGate();

    std::optional<bool> m_reduceOverride;
    std::optional<bool> m_ambientOverride;
    bool m_reduce = false;
    bool m_ambient = false;
    bool m_instant = false;
    double m_slow = 1.0;
};
