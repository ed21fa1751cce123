/*
 * Converts the stored language and appearance choices to and from their raw strings, and supplies
 * their user-facing labels plus a few profile helpers. fromRaw maps "es"/"en" or "light"/"dark" to
 * a value, and any other text to System. rawValue writes System back as "system". The current
 * values come from the LivePrefs cache, except that a language pinned on the calling thread
 * overrides the stored one. Labels and day counts are picked through Text at call time, so they
 * follow the language in force.
 */
#include "engine/prefs/prefs.h"

#include "engine/prefs/live_prefs.h"
#include "engine/prefs/text.h"


const std::array<AppLanguage, 3>& AppLanguage::allCases()
{
    static const std::array<AppLanguage, 3> all{System, Es, En};
    return all;
}

AppLanguage AppLanguage::fromRaw(const QString& raw)
{
    if (raw == QLatin1String("es"))
        return Es;
    if (raw == QLatin1String("en"))
        return En;
    // Unknown or empty text, including "system" itself, falls back to System.
    return System;
}

AppLanguage AppLanguage::current()
{
    // A thread's pin wins over the stored choice: under LanguagePin(true), current() returns Es
    // even when the user chose En.
    if (const std::optional<bool> pinned = Text::pinnedSpanish())
        return *pinned ? Es : En;
    return LivePrefs::language();
}

QString AppLanguage::rawValue() const
{
    switch (m_value) {
    case Es: return QStringLiteral("es");
    case En: return QStringLiteral("en");
    case System: break;
    }
    return QStringLiteral("system");
}

bool AppLanguage::isSpanish() const
{
    switch (m_value) {
    case Es: return true;
    case En: return false;
    case System: break;
    }
    // System defers to the cached system languages, so the answer can change while the app runs
    // even though the value does not.
    return LivePrefs::systemSpanish();
}

const std::array<Appearance, 3>& Appearance::allCases()
{
    static const std::array<Appearance, 3> all{System, Light, Dark};
    return all;
}

Appearance Appearance::fromRaw(const QString& raw)
{
    if (raw == QLatin1String("light"))
        return Light;
    if (raw == QLatin1String("dark"))
        return Dark;
    return System;
}

Appearance Appearance::current() { return LivePrefs::appearance(); }

QString Appearance::rawValue() const
{
    switch (m_value) {
    case Light: return QStringLiteral("light");
    case Dark: return QStringLiteral("dark");
    case System: break;
    }
    return QStringLiteral("system");
}

QString Appearance::label() const
{
    switch (m_value) {
    case Light: return Text::pick("Light", "Claro");
    case Dark: return Text::pick("Dark", "Oscuro");
    case System: break;
    }
    return Text::pick("Automatic", "Automático");
}

const QList<GradientPair>& Prefs::avatarColors()
{
    // The function-local static builds the list once, on the first call, and every later call
    // returns the same list; the fifth gradient is given by its colour values.
    static const QList<GradientPair> colors{
        WorldColors::kOneTap,
        WorldColors::kClutter,
        WorldColors::kApps,
        WorldColors::kActivity,
        GradientPair{{{0xFF, 0xB0, 0x20}, {0xFF, 0x7A, 0x45}}},
    };
    return colors;
}

QString Prefs::days(int n)
{
    return Text::count(n, {"1 day", "1 día"}, {"%1 days", "%1 días"});
}

QString Prefs::firstName(const QString& name)
{
    // Splitting on spaces with SkipEmptyParts drops runs of spaces, so "  Ana  María " gives
    // "Ana"; an empty or all-space name yields an empty string.
    const QStringList words = name.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}
