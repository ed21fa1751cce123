/*
 * Converts each Pose to and from its raw string through kRawValues, which is indexed by the enum's
 * integer value.
 */
#include "design/tokens/pose.h"

namespace {

// The order must match the enum: Pose::Nube has value 5 and reads "nube" at index 5.
constexpr std::array<const char*, 14> kRawValues{
    "principal", "limpiando", "archivos", "buscando", "ajustes", "nube", "papelera",
    "estadisticas", "celebrando", "calma", "idea", "privacidad", "saludando", "favoritas",
};

} // namespace

const std::array<Pose, 14>& Poses::allCases()
{
    static constexpr std::array<Pose, 14> kAll{
        Pose::Principal, Pose::Limpiando, Pose::Archivos, Pose::Buscando, Pose::Ajustes,
        Pose::Nube, Pose::Papelera, Pose::Estadisticas, Pose::Celebrando, Pose::Calma,
        Pose::Idea, Pose::Privacidad, Pose::Saludando, Pose::Favoritas,
    };
    return kAll;
}

QString Poses::rawValue(Pose pose)
{
    // at() throws std::out_of_range for a value outside 0..13 rather than reading past the array.
    return QString::fromLatin1(kRawValues.at(static_cast<std::size_t>(pose)));
}

std::optional<Pose> Poses::fromRaw(const QString& raw)
{
    // A linear scan over all fourteen poses; a string that matches none gives nullopt.
    for (Pose pose : allCases()) {
        if (raw == QLatin1String(kRawValues.at(static_cast<std::size_t>(pose))))
            return pose;
    }
    return std::nullopt;
}
