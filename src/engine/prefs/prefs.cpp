#include "engine/prefs/prefs.h"

#include "engine/prefs/live_prefs.h"
#include "engine/prefs/text.h"
#include "platform/defaults.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>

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
    return System;
}

AppLanguage AppLanguage::current()
{
    if (const std::optional<bool> pinned = Text::pinnedSpanish())
        return *pinned ? Es : En;
    return LivePrefs::language();
}

AppLanguage AppLanguage::current(const Defaults& defaults)
{
    return fromRaw(defaults.string(Prefs::Key::language).value_or(QString()));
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

Appearance Appearance::current(const Defaults& defaults)
{
    return fromRaw(defaults.string(Prefs::Key::appearance).value_or(QString()));
}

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
    static const QList<GradientPair> colors{
        WorldColors::kOneTap,
        WorldColors::kClutter,
        WorldColors::kApps,
        WorldColors::kActivity,
        GradientPair{{{0xFF, 0xB0, 0x20}, {0xFF, 0x7A, 0x45}}},
    };
    return colors;
}

void Prefs::registerDefaults(Defaults& defaults)
{
    defaults.registerDefaults({
        {Key::ambientMotion, true},
        {Key::quarantineDays, kDefaultQuarantineDays},
        {Key::showMenuBar, true},
    });
    if (!defaults.object(Key::firstLaunch).isValid())
        defaults.set(Key::firstLaunch, static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

int Prefs::quarantineDays(const Defaults& defaults)
{
    const qint64 stored = defaults.integer(Key::quarantineDays, 0);
    switch (stored) {
    case 3:
    case 7:
    case 14:
    case 30:
        return static_cast<int>(stored);
    default:
        return kDefaultQuarantineDays;
    }
}

QString Prefs::days(int n)
{
    return Text::count(n, {"1 day", "1 día"}, {"%1 days", "%1 días"});
}

QString Prefs::name(const Defaults& defaults)
{
    return defaults.string(Key::profileName).value_or(QString()).trimmed();
}

QString Prefs::firstName(const QString& name)
{
    const QStringList words = name.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

void Prefs::eraseAll(Defaults& defaults)
{
    // "firstLaunch" is removed and written again: heard once, like every key.
    const Defaults::Batch batch(defaults);
    for (const QString& key : {Key::profileName, Key::profileColor, Key::appearance, Key::language,
                               Key::ambientMotion, Key::quarantineDays, Key::showMenuBar,
                               Key::firstLaunch, Key::onboarded, Key::activity})
        defaults.remove(key);
    registerDefaults(defaults);
}
