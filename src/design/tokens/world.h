#pragma once

#include "design/tokens/pose.h"
#include "engine/base/module.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <array>

// One screen's scenery: its two-stop gradient, its header pose and its icon.
struct World {
    std::array<QColor, 2> colors;
    Pose pose = Pose::Principal;
    QString symbol;

    bool operator==(const World&) const = default;

    // The module's scenery; one fixed value per module.
    [[nodiscard]] static const World& of(Module module);
};
