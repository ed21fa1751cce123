#pragma once

#include "engine/prefs/prefs.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

class Defaults;

// The app's settings, typed, over one user-defaults store: the only reader
// and writer of that store above the platform. Each setting's key (in
// Prefs::Key), type and fallback are written once, in settings.cpp, which
// the Prefs readers over a store share. A value type: copies share the
// store, which outlives them.
//
//   Settings::standard().setAmbientMotion(false);
//   Settings::standard().onChange(this, [this](const QString& key) { ... });
class Settings {
public:
    explicit Settings(Defaults& store) : m_store(&store) {}
    // Over the standard store as it is at the call (tests replace it).
    [[nodiscard]] static Settings standard();

    // --- Interface ---
    [[nodiscard]] AppLanguage language() const;
    void setLanguage(AppLanguage language) const;
    [[nodiscard]] Appearance appearance() const;
    void setAppearance(Appearance appearance) const;
    [[nodiscard]] bool ambientMotion() const;
    void setAmbientMotion(bool on) const;
    // Set by hand (no control changes them): every movement made instant and
    // the motion slowed by a factor of 1 to 20.
    [[nodiscard]] bool reduceMotion() const;
    [[nodiscard]] double slowMotion() const;
    // Whether the tray icon and its panel are present.
    [[nodiscard]] bool showMenuBar() const;
    void setShowMenuBar(bool on) const;

    // --- Quarantine ---
    // 3, 7, 14 or 30; any other stored value reads as 7.
    [[nodiscard]] int quarantineDays() const;
    void setQuarantineDays(int days) const;

    // --- Profile ---
    // As typed (Prefs::name trims it for display).
    [[nodiscard]] QString profileName() const;
    void setProfileName(const QString& name) const;
    // An index into Prefs::avatarColors (0 when absent).
    [[nodiscard]] int profileColor() const;
    void setProfileColor(int index) const;
    // When the app first ran, in seconds since 1970; absent before.
    [[nodiscard]] std::optional<double> firstLaunch() const;

    // --- First run ---
    [[nodiscard]] bool onboarded() const;
    void setOnboarded(bool done) const;
    // The guided tour was shown once.
    [[nodiscard]] bool tourSeen() const;
    void setTourSeen(bool seen) const;

    // --- Reminders ---
    [[nodiscard]] bool remindersLowDisk() const;
    void setRemindersLowDisk(bool on) const;
    [[nodiscard]] bool remindersWeekly() const;
    void setRemindersWeekly(bool on) const;
    // Times in seconds since 1970; a time counts only above 0.
    [[nodiscard]] std::optional<double> lastScan() const;
    void setLastScan(double seconds) const;
    [[nodiscard]] std::optional<double> lastWeekly() const;
    void setLastWeekly(double seconds) const;
    [[nodiscard]] std::optional<double> lastLowWarn() const;
    // The low-disk notice's time and the free bytes it warned about.
    void setLowWarn(double seconds, qint64 freeBytes) const;
    [[nodiscard]] std::optional<qint64> freeAtWarn() const;

    // What is stored for the pickers, even a value the app reads otherwise
    // (the registered default when nothing is).
    [[nodiscard]] QVariant storedLanguage() const;
    [[nodiscard]] QVariant storedQuarantineDays() const;
    [[nodiscard]] QVariant storedFirstLaunch() const;

    // Registers the fallbacks the store answers for keys never written, and
    // notes the first launch.
    void registerDefaults() const;
    // Forgets the profile, the preferences and the activity; the defaults
    // are registered again (the welcome comes back with "onboarded" gone).
    void eraseAll() const;

    // Runs `heard` on `context`'s thread with the key of every setting that
    // may have changed, from any writer; ends with `context`.
    QMetaObject::Connection onChange(QObject* context, std::function<void(const QString& key)> heard) const;

private:
    Defaults* m_store;
};
