/*
 * Gives each module its scenery. A constexpr table of colour byte pairs, poses and symbol names is
 * turned into World values once, on first use, and World::of picks one by the module's position.
 * The table's order is therefore the lookup key, and its twelve rows must follow module order.
 */
#include "design/tokens/world.h"

#include "design/tokens/brand.h"
#include "engine/base/world_colors.h"

namespace {

// Colours stay as GradientPair so the table can be constexpr; they become QColor only when the
// cache is built.
struct Entry {
    GradientPair colors;
    Pose pose;
    const char* symbol;
};

// In module order. The worlds the engine also needs take their colours
// from its constants.
constexpr std::array<Entry, 12> kEntries{{
    {WorldColors::kOneTap, Pose::Principal, "sparkles"},
    {{{{0x1E, 0x4F, 0xE0}, {0x6A, 0x5B, 0xF0}}}, Pose::Limpiando, "wind"},
    {WorldColors::kClutter, Pose::Archivos, "square.stack.3d.up"},
    {{{{0xC2, 0x32, 0x7A}, {0xF0, 0x76, 0x4B}}}, Pose::Favoritas, "photo.on.rectangle.angled"},
    {{{{0x0E, 0xA5, 0xE9}, {0x14, 0xB8, 0xA6}}}, Pose::Limpiando, "gauge.with.dots.needle.67percent"},
    {{{{0x06, 0x5F, 0x46}, {0x10, 0xB9, 0x81}}}, Pose::Privacidad, "checkmark.shield.fill"},
    {{{{0x0B, 0x1B, 0x3F}, {0x2A, 0x4D, 0xBB}}}, Pose::Buscando, "circle.hexagongrid"},
    {WorldColors::kApps, Pose::Ajustes, "app.badge"},
    {{{{0x2C, 0x63, 0xE8}, {0x3F, 0xA3, 0xE6}}}, Pose::Nube, "icloud"},
    {{{{0x14, 0x24, 0x59}, {0x0A, 0x5C, 0xFF}}}, Pose::Papelera, "shield.lefthalf.filled"},
    {WorldColors::kActivity, Pose::Estadisticas, "chart.bar.xaxis"},
    {{{{0x1E, 0x3A, 0x8A}, {0x3B, 0x82, 0xF6}}}, Pose::Saludando, "gearshape.fill"},
}};

const std::array<World, 12>& worlds()
{
    // Function-local static: built on the first call, thread-safe by the language, and reused
    // afterwards, so the stored references stay valid for the program's life.
    static const std::array<World, 12> kWorlds = [] {
        std::array<World, 12> out;
        for (std::size_t i = 0; i < kEntries.size(); ++i) {
            const Entry& e = kEntries[i];
            // Stop 0 is the gradient's start and stop 1 its end, kept in that order.
            out[i] = World{{Brand::toColor(e.colors[0]), Brand::toColor(e.colors[1])},
                           e.pose, QString::fromLatin1(e.symbol)};
        }
        return out;
    }();
    return kWorlds;
}

} // namespace

const World& World::of(Module module)
{
    // at() throws std::out_of_range when the position, after the cast to size_t, is not below 12.
    return worlds().at(static_cast<std::size_t>(module.position()));
}
