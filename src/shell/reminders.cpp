/*
 * Builds the two notices' texts and decides when each is due, and Reminders runs those rules on
 * timers. check() reads the stored times once, queries the injected volume and clock, and posts
 * through the injected Post. It writes a timestamp back only from the post's callback. start() is
 * needed for checks to run on their own, though check() can also be called directly.
 */
#include "shell/reminders.h"

#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <cmath>

Nudges::Texts Nudges::lowDiskText(qint64 free)
{
    return {Text::pick("Your computer is running out of space", "Tu equipo se está quedando sin espacio"),
            Text::pick("%1 free. Shall we see what can go? Nothing leaves unless you choose it.",
                       "Quedan %1 libres. ¿Revisamos qué se puede liberar? Nada se va sin que lo elijas.")
                .arg(Text::bytes(free))};
}

Nudges::Texts Nudges::weeklyText()
{
    return {Text::pick("Shall we check your computer?", "¿Revisamos tu equipo?"),
            Text::pick("It's been a week. I'll only show you what I find; you choose.",
                       "Hace una semana que no miramos. Solo te muestro lo que encuentre; tú eliges.")};
}

ReminderRules::Stored ReminderRules::Stored::read(const Settings& settings)
{
    Stored stored;
    stored.lastScan = settings.lastScan();
    stored.firstLaunch = settings.firstLaunch();
    stored.lastWeekly = settings.lastWeekly();
    stored.lastLowWarn = settings.lastLowWarn();
    stored.freeAtWarn = settings.freeAtWarn();
    return stored;
}

bool ReminderRules::lowDiskDue(const Volume::Space& volume, const Stored& stored, double now)
{
    if (volume.total < 1)
        return false;
    // The limit is the larger of 5 % of the volume and the 15 GB floor: a 1 TB disk warns below 50
    // GB, and a 200 GB disk warns below 15 GB rather than 10 GB.
    const auto threshold = static_cast<qint64>(std::trunc(double(volume.total) * 0.05));
    if (volume.free >= std::max(threshold, kFloorBytes))
        return false;
    if (!stored.lastLowWarn)
        return true;
    // Once warned, a further drop of 5 GB since that warning warns again at once; otherwise the
    // repeat waits out kRepeatSeconds.
    if (stored.freeAtWarn && *stored.freeAtWarn - volume.free >= kFurtherDropBytes)
        return true;
    return now - *stored.lastLowWarn >= kRepeatSeconds;
}

bool ReminderRules::weeklyDue(const Stored& stored, double now)
{
    // The week counts from the last scan, else from the first launch; with neither stored, the
    // reference is now, so nothing is due.
    const double reference = stored.lastScan.value_or(stored.firstLaunch.value_or(now));
    if (now - reference < kWeekSeconds)
        return false;
    // Even when no scan follows a weekly notice, there is at most one of them per week.
    return !stored.lastWeekly || now - *stored.lastWeekly >= kWeekSeconds;
}

Reminders::Reminders(Settings settings, Post post, std::function<Volume::Space()> volume,
                     std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), m_settings(settings), m_post(std::move(post)), m_volume(std::move(volume)),
      m_clock(std::move(clock))
{
}

void Reminders::start(const QString& desktopEntry)
{
    if (desktopEntry.isEmpty())
        return;
    m_started = true;
    // Deleting the old timers before making new ones keeps a repeated start() from running two
    // sets of checks.
    delete m_first;
    delete m_repeat;
    m_first = new QTimer(this);
    m_first->setSingleShot(true);
    connect(m_first, &QTimer::timeout, this, [this] { check(m_clock()); });
    m_first->start(kFirstCheckMs);
    m_repeat = new QTimer(this);
    connect(m_repeat, &QTimer::timeout, this, [this] { check(m_clock()); });
    m_repeat->start(kIntervalMs);
}

void Reminders::check(const QDateTime& now)
{
    using namespace ReminderRules;
    const double seconds = double(now.toMSecsSinceEpoch()) / 1000.0;
    const Stored stored = Stored::read(m_settings);
    // The guard makes a callback that fires after this object is gone do nothing.
    QPointer<Reminders> self(this);
    if (m_settings.remindersLowDisk()) {
        const Volume::Space volume = m_volume();
        if (lowDiskDue(volume, stored, seconds)) {
            const Nudges::Texts texts = Nudges::lowDiskText(volume.free);
            m_post(QStringLiteral("low-disk"), texts.title, texts.body,
                   [self, seconds, free = volume.free](std::optional<quint32> id) {
                       if (!self || !id)
                           return;
                       // Stores the free space at this warning, so the next further-drop test
                       // measures from it.
                       self->m_settings.setLowWarn(seconds, free);
                   });
        }
    }
    if (m_settings.remindersWeekly() && weeklyDue(stored, seconds)) {
        const Nudges::Texts texts = Nudges::weeklyText();
        m_post(QStringLiteral("weekly"), texts.title, texts.body, [self, seconds](std::optional<quint32> id) {
            if (self && id)
                self->m_settings.setLastWeekly(seconds);
        });
    }
}
