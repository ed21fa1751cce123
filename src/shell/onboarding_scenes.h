#pragma once

#include "design/tokens/pose.h"
#include "engine/base/module.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One page of the welcome: its colour world, the mascot's pose (none: the
// live robot with drawn eyes) and its texts.
struct OnboardingScene {
    Module world;
    std::optional<Pose> pose;
    QString title;
    QString body;

    bool operator==(const OnboardingScene&) const = default;

    // What a screen reader hears of the scene as the keyboard lands on it:
    // its title on one line, then its body.
    [[nodiscard]] QString heard() const;

    static constexpr int kCount = 4;

    // The four scenes in the language of this moment, built anew on every
    // call; scene 2 tells how many days the quarantine keeps things.
    [[nodiscard]] static QList<OnboardingScene> all(int quarantineDays);
    // "2 OF 4" / "2 DE 4".
    [[nodiscard]] static QString counter(int index);
};
