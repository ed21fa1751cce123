#pragma once

#include "design/tokens/pose.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <array>
#include <optional>

// The twelve screens' sceneries, in sidebar order. The design layer does not
// know the model's module type: the model maps each module to the key of the
// same name (or looks the world up by the module's raw value).
enum class WorldKey {
    OneTap,
    Cleanup,
    Clutter,
    Media,
    Speed,
    Security,
    Lens,
    Apps,
    Cloud,
    Quarantine,
    Activity,
    Settings,
};

// One screen's scenery: its two-stop gradient, its header pose and its icon.
struct World {
    std::array<QColor, 2> colors;
    Pose pose = Pose::Principal;
    QString symbol;

    bool operator==(const World&) const = default;

    [[nodiscard]] static const World& of(WorldKey key);
    // By the module's raw value ("oneTap" ... "settings"); exact match.
    [[nodiscard]] static std::optional<World> named(const QString& moduleRaw);
    [[nodiscard]] static const std::array<WorldKey, 12>& allKeys();
    [[nodiscard]] static QString rawValue(WorldKey key);
};
