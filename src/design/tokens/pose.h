#pragma once

#include <QtCore/QString>

#include <array>
#include <optional>

// The mascot's fourteen poses. The raw value names the pose picture.
enum class Pose {
    Principal,
    Limpiando,
    Archivos,
    Buscando,
    Ajustes,
    Nube,
    Papelera,
    Estadisticas,
    Celebrando,
    Calma,
    Idea,
    Privacidad,
    Saludando,
    Favoritas,
};

namespace Poses {

[[nodiscard]] const std::array<Pose, 14>& allCases();
[[nodiscard]] QString rawValue(Pose pose);
// Exact match only: "Favoritas" is no pose.
[[nodiscard]] std::optional<Pose> fromRaw(const QString& raw);

} // namespace Poses
