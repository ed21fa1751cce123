#pragma once

#include "engine/prefs/settings.h"
#include "platform/notifier.h"
#include "platform/volume.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QTimer;

// The texts of the two notices, in the language of the moment.
namespace Nudges {

struct Texts {
    QString title;
    QString body;

    bool operator==(const Texts&) const = default;
};

[[nodiscard]] Texts lowDiskText(qint64 free);
[[nodiscard]] Texts weeklyText();

} // namespace Nudges

// When a notice is due: pure over the volume, the stored memory and now.
namespace ReminderRules {

// The keys the rules keep their memory under (Settings reads and writes them).
namespace Key {
inline const QString& lowDisk = Prefs::Key::remindersLowDisk;
inline const QString& weekly = Prefs::Key::remindersWeekly;
inline const QString& lastScan = Prefs::Key::lastScan;
inline const QString& lastWeekly = Prefs::Key::lastWeekly;
inline const QString& lastLowWarn = Prefs::Key::lastLowWarn;
inline const QString& freeAtWarn = Prefs::Key::freeAtWarn;
} // namespace Key

inline constexpr qint64 kFloorBytes = 15'000'000'000;
inline constexpr qint64 kFurtherDropBytes = 5'000'000'000;
inline constexpr double kRepeatSeconds = 259'200; // three days
inline constexpr double kWeekSeconds = 604'800;

// What the rules remember between checks; a time counts only above 0.
struct Stored {
    std::optional<double> lastScan;
    std::optional<double> firstLaunch;
    std::optional<double> lastWeekly;
    std::optional<double> lastLowWarn;
    std::optional<qint64> freeAtWarn;

    [[nodiscard]] static Stored read(const Settings& settings);
};

[[nodiscard]] bool lowDiskDue(const Volume::Space& volume, const Stored& stored, double now);
[[nodiscard]] bool weeklyDue(const Stored& stored, double now);

} // namespace ReminderRules

// The periodic check of the low-disk and weekly notices. Idle unless the app
// runs under its desktop entry (notices name it). The switches themselves
// are preferences; this only reads them.
class Reminders : public QObject {
    Q_OBJECT

public:
    // Posts one notice; `posted` learns its id, or absent on failure.
    using Post = std::function<void(const QString& key, const QString& title, const QString& body,
                                    Notifier::Posted posted)>;

    static constexpr int kFirstCheckMs = 60'000;
    static constexpr int kIntervalMs = 1'800'000;

    Reminders(Settings settings, Post post, std::function<Volume::Space()> volume,
              std::function<QDateTime()> clock, QObject* parent = nullptr);

    // Checks after a minute, then every half hour; a later call replaces
    // the timers. `desktopEntry` empty: stays idle.
    void start(const QString& desktopEntry);
    [[nodiscard]] bool started() const { return m_started; }

    // Applies both rules at `now`. A timestamp is stored only after the
    // notice was really posted, so a refused one is tried again next time.
    void check(const QDateTime& now);

private:
    Settings m_settings;
    Post m_post;
    std::function<Volume::Space()> m_volume;
    std::function<QDateTime()> m_clock;
    QTimer* m_first = nullptr;
    QTimer* m_repeat = nullptr;
    bool m_started = false;
};
