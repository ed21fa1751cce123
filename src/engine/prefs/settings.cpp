/*
 * Binds each setting's key, type and fallback in a single constant, and routes every Settings
 * getter and setter, plus the Prefs readers over a store, through those constants. SettingValue
 * picks the Defaults accessor at compile time from its type. Language and appearance are stored as
 * raw strings and parsed back. OptionalValue reads with no fallback, so a key never written comes
 * back absent, and the time readers also drop values at or below zero. registerDefaults and
 * eraseAll use the same constants, and eraseAll runs inside a Defaults batch.
 */
#include "engine/prefs/settings.h"

#include "platform/defaults.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

// One stored setting: its key, its type and what it reads as when nothing
// of its type is stored. Every reader and writer goes through these.
template <typename T>
struct SettingValue {
    // A reference to the Prefs::Key string, not a copy of it.
    const QString& key;
    T fallback;

    [[nodiscard]] T get(const Defaults& store) const
    {
        // The branch is chosen at compile time from T. Integers are read as 64-bit and clamped, so
        // a stored 5000000000 reads as INT_MAX. Language and appearance pass their fallback as raw
        // text ("system") and parse the result back, so any unrecognised stored text becomes
        // System. The final branch serves Appearance.
        if constexpr (std::is_same_v<T, bool>)
            return store.boolValue(key, fallback);
        else if constexpr (std::is_same_v<T, int>)
            return static_cast<int>(std::clamp<qint64>(store.integer(key, fallback), INT_MIN, INT_MAX));
        else if constexpr (std::is_same_v<T, double>)
            return store.doubleValue(key, fallback);
        else if constexpr (std::is_same_v<T, QString>)
            return store.string(key, fallback);
        else if constexpr (std::is_same_v<T, AppLanguage>)
            return AppLanguage::fromRaw(store.string(key, fallback.rawValue()));
        else
            return Appearance::fromRaw(store.string(key, fallback.rawValue()));
    }

    void set(Defaults& store, const T& value) const
    {
        // Choice types are written as their raw strings, the same form get parses.
        if constexpr (std::is_same_v<T, AppLanguage> || std::is_same_v<T, Appearance>)
            store.set(key, value.rawValue());
        else
            store.set(key, value);
    }
};

// A time in seconds since 1970, or a byte count: absent until written.
template <typename T>
struct OptionalValue {
    // Holds only a key: these settings have no fallback and read as absent until written.
    const QString& key;

    [[nodiscard]] std::optional<T> get(const Defaults& store) const
    {
        // The double branch serves the times; every other type, such as the qint64 byte count, is
        // read through integer().
        if constexpr (std::is_same_v<T, double>)
            return store.doubleValue(key);
        else
            return store.integer(key);
    }
    void set(Defaults& store, T value) const { store.set(key, value); }
};

const SettingValue<AppLanguage> kLanguage{Prefs::Key::language, AppLanguage::System};
const SettingValue<Appearance> kAppearance{Prefs::Key::appearance, Appearance::System};
const SettingValue<bool> kAmbientMotion{Prefs::Key::ambientMotion, true};
const SettingValue<bool> kReduceMotion{Prefs::Key::reduceMotion, false};
const SettingValue<double> kSlowMotion{Prefs::Key::slowMotion, 1.0};
const SettingValue<bool> kShowMenuBar{Prefs::Key::showMenuBar, true};
const SettingValue<int> kQuarantineDays{Prefs::Key::quarantineDays, Prefs::kDefaultQuarantineDays};
const SettingValue<QString> kProfileName{Prefs::Key::profileName, QString()};
const SettingValue<int> kProfileColor{Prefs::Key::profileColor, 0};
const SettingValue<bool> kOnboarded{Prefs::Key::onboarded, false};
const SettingValue<bool> kTourSeen{Prefs::Key::tourSeen, false};
const SettingValue<bool> kRemindersLowDisk{Prefs::Key::remindersLowDisk, false};
const SettingValue<bool> kRemindersWeekly{Prefs::Key::remindersWeekly, false};
const OptionalValue<double> kFirstLaunch{Prefs::Key::firstLaunch};
const OptionalValue<double> kLastScan{Prefs::Key::lastScan};
const OptionalValue<double> kLastWeekly{Prefs::Key::lastWeekly};
const OptionalValue<double> kLastLowWarn{Prefs::Key::lastLowWarn};
const OptionalValue<qint64> kFreeAtWarn{Prefs::Key::freeAtWarn};

// Only a time after 1970 counts.
std::optional<double> positive(std::optional<double> seconds)
{
    // Zero and negative values count as absent: a stored 0 or -5 gives nullopt, while 1.7e9 is
    // kept.
    return seconds && *seconds > 0 ? seconds : std::nullopt;
}

} // namespace

// --- The Prefs readers over a store ---

AppLanguage AppLanguage::current(const Defaults& defaults) { return kLanguage.get(defaults); }

Appearance Appearance::current(const Defaults& defaults) { return kAppearance.get(defaults); }

int Prefs::quarantineDays(const Defaults& defaults)
{
    // Only the four offered durations pass through; a stored 10 or a negative value reads as the
    // fallback, 7.
    const int stored = kQuarantineDays.get(defaults);
    switch (stored) {
    case 3:
    case 7:
    case 14:
    case 30:
        return stored;
    default:
        return kQuarantineDays.fallback;
    }
}

// Trimmed for display, whereas Settings::profileName returns the name as typed.
QString Prefs::name(const Defaults& defaults) { return kProfileName.get(defaults).trimmed(); }

void Prefs::registerDefaults(Defaults& defaults)
{
    // Registered defaults answer reads of keys never written. Only these three are registered; the
    // other settings rely on their own SettingValue fallback.
    defaults.registerDefaults({
        {kAmbientMotion.key, kAmbientMotion.fallback},
        {kQuarantineDays.key, kQuarantineDays.fallback},
        {kShowMenuBar.key, kShowMenuBar.fallback},
    });
    // The launch time is written only when the key holds no value, so later calls keep the first
    // time. Milliseconds are divided by 1000 to give fractional seconds since 1970.
    if (!defaults.object(kFirstLaunch.key).isValid())
        kFirstLaunch.set(defaults, static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

void Prefs::eraseAll(Defaults& defaults)
{
    // "firstLaunch" is removed and written again: heard once, like every key.
    const Defaults::Batch batch(defaults);
    // The batch wraps both the removals and the re-registration. Reminder settings, the tour flag
    // and the last-scan and warning times are not in this list, so they survive an erase.
    for (const QString& key : {kProfileName.key, kProfileColor.key, kAppearance.key, kLanguage.key,
                               kAmbientMotion.key, kQuarantineDays.key, kShowMenuBar.key, kFirstLaunch.key,
                               kOnboarded.key, Prefs::Key::activity})
        defaults.remove(key);
    // Because "firstLaunch" was just removed, this call stamps a fresh first-launch time and
    // restores the three registered fallbacks.
    registerDefaults(defaults);
}

// --- Settings ---

Settings Settings::standard() { return Settings(Defaults::standard()); }

AppLanguage Settings::language() const { return kLanguage.get(*m_store); }
void Settings::setLanguage(AppLanguage language) const { kLanguage.set(*m_store, language); }
Appearance Settings::appearance() const { return kAppearance.get(*m_store); }
void Settings::setAppearance(Appearance appearance) const { kAppearance.set(*m_store, appearance); }
bool Settings::ambientMotion() const { return kAmbientMotion.get(*m_store); }
void Settings::setAmbientMotion(bool on) const { kAmbientMotion.set(*m_store, on); }
bool Settings::reduceMotion() const { return kReduceMotion.get(*m_store); }
// Stored values outside 1 to 20 are clamped, so 0.5 reads as 1 and 50 reads as 20.
double Settings::slowMotion() const { return std::clamp(kSlowMotion.get(*m_store), 1.0, 20.0); }
bool Settings::showMenuBar() const { return kShowMenuBar.get(*m_store); }
void Settings::setShowMenuBar(bool on) const { kShowMenuBar.set(*m_store, on); }

int Settings::quarantineDays() const { return Prefs::quarantineDays(*m_store); }
// Any integer is stored as given; quarantineDays() maps unsupported values back to 7 when it reads
// them.
void Settings::setQuarantineDays(int days) const { kQuarantineDays.set(*m_store, days); }

QString Settings::profileName() const { return kProfileName.get(*m_store); }
void Settings::setProfileName(const QString& name) const { kProfileName.set(*m_store, name); }
int Settings::profileColor() const { return kProfileColor.get(*m_store); }
void Settings::setProfileColor(int index) const { kProfileColor.set(*m_store, index); }
std::optional<double> Settings::firstLaunch() const { return positive(kFirstLaunch.get(*m_store)); }

bool Settings::onboarded() const { return kOnboarded.get(*m_store); }
void Settings::setOnboarded(bool done) const { kOnboarded.set(*m_store, done); }
bool Settings::tourSeen() const { return kTourSeen.get(*m_store); }
void Settings::setTourSeen(bool seen) const { kTourSeen.set(*m_store, seen); }

bool Settings::remindersLowDisk() const { return kRemindersLowDisk.get(*m_store); }
void Settings::setRemindersLowDisk(bool on) const { kRemindersLowDisk.set(*m_store, on); }
bool Settings::remindersWeekly() const { return kRemindersWeekly.get(*m_store); }
void Settings::setRemindersWeekly(bool on) const { kRemindersWeekly.set(*m_store, on); }
std::optional<double> Settings::lastScan() const { return positive(kLastScan.get(*m_store)); }
void Settings::setLastScan(double seconds) const { kLastScan.set(*m_store, seconds); }
std::optional<double> Settings::lastWeekly() const { return positive(kLastWeekly.get(*m_store)); }
void Settings::setLastWeekly(double seconds) const { kLastWeekly.set(*m_store, seconds); }
std::optional<double> Settings::lastLowWarn() const { return positive(kLastLowWarn.get(*m_store)); }

// The time and the free byte count are written as two separate sets.
void Settings::setLowWarn(double seconds, qint64 freeBytes) const
{
    kLastLowWarn.set(*m_store, seconds);
    kFreeAtWarn.set(*m_store, freeBytes);
}

// Not filtered by positive(), so a stored 0 comes back as 0 bytes.
std::optional<qint64> Settings::freeAtWarn() const { return kFreeAtWarn.get(*m_store); }

// These return the raw store contents, bypassing fromRaw and the quarantine filter, so a picker
// sees exactly what is saved, or the registered default.
QVariant Settings::storedLanguage() const { return m_store->object(kLanguage.key); }
QVariant Settings::storedQuarantineDays() const { return m_store->object(kQuarantineDays.key); }
QVariant Settings::storedFirstLaunch() const { return m_store->object(kFirstLaunch.key); }

void Settings::registerDefaults() const { Prefs::registerDefaults(*m_store); }
void Settings::eraseAll() const { Prefs::eraseAll(*m_store); }

QMetaObject::Connection Settings::onChange(QObject* context, std::function<void(const QString& key)> heard) const
{
    // Because a context object is given, Qt delivers on the context's thread (queued when the
    // signal comes from another thread) and drops the connection when the context is destroyed.
    return QObject::connect(m_store, &Defaults::changed, context, std::move(heard));
}
