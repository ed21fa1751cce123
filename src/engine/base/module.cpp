/*
 * Maps each Module case to its raw id and its English and Spanish titles through kTexts, looked up
 * by the case's position, and lists the cases in enum order.
 */
#include "engine/base/module.h"

#include "engine/prefs/text.h"

namespace {

// One row of kTexts: the raw id that fromRaw and rawValue use, and the two titles that title()
// hands to Text::pick.
struct ModuleTexts {
    const char* raw;
    const char* english;
    const char* spanish;
};

// In case order.
constexpr std::array<ModuleTexts, 12> kTexts{{
    {"oneTap", "One tap", "Un toque"},
    {"cleanup", "Cleanup", "Limpieza"},
    {"clutter", "My clutter", "Mi desorden"},
    {"media", "Media", "Multimedia"},
    {"speed", "Speed", "Velocidad"},
    {"security", "Security", "Seguridad"},
    {"lens", "Lens", "Lupa"},
    {"apps", "Apps", "Apps"},
    {"cloud", "Cloud", "Nube"},
    {"quarantine", "Quarantine", "Cuarentena"},
    {"activity", "My activity", "Mi actividad"},
    {"settings", "Profile & settings", "Perfil y ajustes"},
}};

} // namespace

const std::array<Module, 12>& Module::allCases()
{
    static const std::array<Module, 12> all{OneTap, Cleanup, Clutter, Media, Speed, Security,
                                            Lens,   Apps,    Cloud,   Quarantine, Activity,
                                            Settings};
    return all;
}

QList<Module> Module::worlds()
{
    QList<Module> list;
    for (const Module m : allCases()) {
        if (m != Settings)
            list.append(m);
    }
    return list;
}

std::optional<Module> Module::fromRaw(const QString& raw)
{
    for (const Module m : allCases()) {
        // The match is exact and case-sensitive; an empty or unknown string yields nullopt after
        // all twelve cases are tried.
        if (raw == QLatin1String(kTexts[static_cast<size_t>(m.position())].raw))
            return m;
    }
    return std::nullopt;
}

QString Module::rawValue() const
{
    // Reads the row at position(), so the rows of kTexts must stay in enum order, or each case
    // would get another case's id and title.
    return QString::fromLatin1(kTexts[static_cast<size_t>(position())].raw);
}

QString Module::title() const
{
    const ModuleTexts& t = kTexts[static_cast<size_t>(position())];
    return Text::pick(t.english, t.spanish);
}
