#include "design/tokens/world.h"

#include "design/tokens/brand.h"
#include "engine/world_colors.h"

namespace {

struct Entry {
    const char* raw;
    GradientPair colors;
    Pose pose;
    const char* symbol;
};

// The worlds the engine also needs take their colours from its constants.
constexpr std::array<Entry, 12> kEntries{{
    {"oneTap", WorldColors::kOneTap, Pose::Principal, "sparkles"},
    {"cleanup", {{{0x1E, 0x4F, 0xE0}, {0x6A, 0x5B, 0xF0}}}, Pose::Limpiando, "wind"},
    {"clutter", WorldColors::kClutter, Pose::Archivos, "square.stack.3d.up"},
    {"media", {{{0xC2, 0x32, 0x7A}, {0xF0, 0x76, 0x4B}}}, Pose::Favoritas, "photo.on.rectangle.angled"},
    {"speed", {{{0x0E, 0xA5, 0xE9}, {0x14, 0xB8, 0xA6}}}, Pose::Limpiando, "gauge.with.dots.needle.67percent"},
    {"security", {{{0x06, 0x5F, 0x46}, {0x10, 0xB9, 0x81}}}, Pose::Privacidad, "checkmark.shield.fill"},
    {"lens", {{{0x0B, 0x1B, 0x3F}, {0x2A, 0x4D, 0xBB}}}, Pose::Buscando, "circle.hexagongrid"},
    {"apps", WorldColors::kApps, Pose::Ajustes, "app.badge"},
    {"cloud", {{{0x2C, 0x63, 0xE8}, {0x3F, 0xA3, 0xE6}}}, Pose::Nube, "icloud"},
    {"quarantine", {{{0x14, 0x24, 0x59}, {0x0A, 0x5C, 0xFF}}}, Pose::Papelera, "shield.lefthalf.filled"},
    {"activity", WorldColors::kActivity, Pose::Estadisticas, "chart.bar.xaxis"},
    {"settings", {{{0x1E, 0x3A, 0x8A}, {0x3B, 0x82, 0xF6}}}, Pose::Saludando, "gearshape.fill"},
}};

const std::array<World, 12>& worlds()
{
    static const std::array<World, 12> kWorlds = [] {
        std::array<World, 12> out;
        for (std::size_t i = 0; i < kEntries.size(); ++i) {
            const Entry& e = kEntries[i];
            out[i] = World{{Brand::toColor(e.colors[0]), Brand::toColor(e.colors[1])},
                           e.pose, QString::fromLatin1(e.symbol)};
        }
        return out;
    }();
    return kWorlds;
}

} // namespace

const World& World::of(WorldKey key)
{
    return worlds().at(static_cast<std::size_t>(key));
}

std::optional<World> World::named(const QString& moduleRaw)
{
    for (WorldKey key : allKeys()) {
        if (moduleRaw == rawValue(key))
            return of(key);
    }
    return std::nullopt;
}

const std::array<WorldKey, 12>& World::allKeys()
{
    static constexpr std::array<WorldKey, 12> kAll{
        WorldKey::OneTap, WorldKey::Cleanup, WorldKey::Clutter, WorldKey::Media,
        WorldKey::Speed, WorldKey::Security, WorldKey::Lens, WorldKey::Apps,
        WorldKey::Cloud, WorldKey::Quarantine, WorldKey::Activity, WorldKey::Settings,
    };
    return kAll;
}

QString World::rawValue(WorldKey key)
{
    return QString::fromLatin1(kEntries.at(static_cast<std::size_t>(key)).raw);
}
