#pragma once

#include "engine/base/world_colors.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>

class Defaults;

// The interface-language choice stored under "language".
class AppLanguage {
public:
    enum Value { System, Es, En };

    constexpr AppLanguage(Value v = System) : m_value(v) {}
    constexpr operator Value() const { return m_value; }

    [[nodiscard]] static const std::array<AppLanguage, 3>& allCases();
    // The choice in force on this thread: a pinned language (Text::LanguagePin)
    // as Es or En, else the standard defaults' choice, read without a lock.
    [[nodiscard]] static AppLanguage current();
    [[nodiscard]] static AppLanguage current(const Defaults& defaults);
    [[nodiscard]] static AppLanguage fromRaw(const QString& raw);

    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    // Spanish for es; English for en; for system, Spanish when the first
    // preferred language begins with "es", or when there is none.
    [[nodiscard]] bool isSpanish() const;

private:
    Value m_value;
};

// The colour-scheme choice stored under "appearance".
class Appearance {
public:
    enum Value { System, Light, Dark };

    constexpr Appearance(Value v = System) : m_value(v) {}
    constexpr operator Value() const { return m_value; }

    [[nodiscard]] static const std::array<Appearance, 3>& allCases();
    // The standard defaults' choice, read without a lock.
    [[nodiscard]] static Appearance current();
    [[nodiscard]] static Appearance current(const Defaults& defaults);
    [[nodiscard]] static Appearance fromRaw(const QString& raw);

    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    [[nodiscard]] QString label() const;

private:
    Value m_value;
};

// The preference keys of the app and a few helpers over them. Their types
// and fallbacks are Settings' (settings.h), which these readers share.
namespace Prefs {

namespace Key {
inline const QString ambientMotion = QStringLiteral("ambientMotion");
inline const QString quarantineDays = QStringLiteral("quarantineDays");
inline const QString showMenuBar = QStringLiteral("showMenuBar");
inline const QString firstLaunch = QStringLiteral("firstLaunch");
inline const QString language = QStringLiteral("language");
inline const QString appearance = QStringLiteral("appearance");
inline const QString profileName = QStringLiteral("profile.name");
inline const QString profileColor = QStringLiteral("profile.color");
inline const QString onboarded = QStringLiteral("onboarded_v1");
inline const QString activity = QStringLiteral("activity_v1");
inline const QString remindersLowDisk = QStringLiteral("reminders.lowDisk");
inline const QString remindersWeekly = QStringLiteral("reminders.weekly");
inline const QString tourSeen = QStringLiteral("tour_v1");
inline const QString reduceMotion = QStringLiteral("reduceMotion");
inline const QString slowMotion = QStringLiteral("developer.slowMotion");
inline const QString lastScan = QStringLiteral("reminders.lastScan");
inline const QString lastWeekly = QStringLiteral("reminders.lastWeekly");
inline const QString lastLowWarn = QStringLiteral("reminders.lastLowWarn");
inline const QString freeAtWarn = QStringLiteral("reminders.freeAtWarn");
} // namespace Key

inline constexpr int kDefaultQuarantineDays = 7;

// Five avatar gradients; "profile.color" indexes this list.
[[nodiscard]] const QList<GradientPair>& avatarColors();

void registerDefaults(Defaults& defaults);
[[nodiscard]] int quarantineDays(const Defaults& defaults);
[[nodiscard]] QString days(int n);
[[nodiscard]] QString name(const Defaults& defaults);
[[nodiscard]] QString firstName(const QString& name);
void eraseAll(Defaults& defaults);

} // namespace Prefs
