#pragma once

#include "design/tokens/pose.h"
#include "engine/base/module.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <optional>

// One stop of the guided tour: the sidebar rows it points at (in sidebar
// order), the mascot's pose and the card's texts.
struct TourStep {
    QList<Module> modules;
    Pose pose = Pose::Principal;
    QString title;
    QString body;

    bool operator==(const TourStep&) const = default;

    // The seven steps, built anew on every call so the texts follow the
    // language of that moment.
    [[nodiscard]] static QList<TourStep> all();
};

// Where the tour's hole, ring and card go: pure functions of the rows and
// the overlay's size.
namespace TourGeometry {

inline constexpr double kGrow = 6;
inline constexpr double kCorner = 16;
inline constexpr double kCardWidth = 400;
inline constexpr double kCardGap = 30;

// The union of the known rows of `modules`, grown by 6 on every side;
// nothing when none of them is known.
[[nodiscard]] std::optional<QRectF> hole(const QList<Module>& modules, const QHash<int, QRectF>& rows);
// The card's top: the hole's middle less 110, never above 20, never lower
// than 280 above the bottom edge (the last bound wins in a short window).
[[nodiscard]] double cardTop(const QRectF& hole, double height);
// The card's top-left corner, 30 to the right of the hole.
[[nodiscard]] QPointF cardOrigin(const QRectF& hole, double height);

} // namespace TourGeometry
