#include "engine/prefs/live_prefs.h"

#include "platform/defaults.h"
#include "platform/preferred_languages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <atomic>

namespace {

// One word holds everything a reader needs, so it never sees half a refresh:
//   bits 0-1 language choice, bit 2 system Spanish, bit 3 Spanish now,
//   bits 4-5 appearance choice, bit 6 valid, bits 8.. the generation read.
constexpr quint64 kSystemSpanish = 1U << 2;
constexpr quint64 kSpanish = 1U << 3;
constexpr quint64 kValid = 1U << 6;
constexpr int kGenerationShift = 8;

std::atomic<quint64> g_state{0};
QMutex g_refreshMutex;
QMetaObject::Connection g_listening;
quint64 g_listeningGeneration = 0;

// Both counters only grow, so their sum changes whenever either does.
quint64 generation() { return Defaults::standardGeneration() + PreferredLanguages::generation(); }

// The system's languages change under a running app only through a locale
// change event sent to the application.
class LocaleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange)
            PreferredLanguages::notifyChanged();
        return QObject::eventFilter(watched, event);
    }
};

void watchLocale()
{
    static QPointer<LocaleWatcher> watcher;
    QCoreApplication* app = QCoreApplication::instance();
    if (watcher || !app || QThread::currentThread() != app->thread())
        return;
    watcher = new LocaleWatcher(app);
    app->installEventFilter(watcher);
}

quint64 refresh();

// Called with the refresh lock held; `store` is the standard one.
void listenTo(Defaults& store, quint64 standardGeneration)
{
    if (g_listeningGeneration == standardGeneration && g_listening)
        return;
    QObject::disconnect(g_listening);
    // Direct: the writer's thread resolves again before its write returns, so
    // a text built right after a write already follows it.
    g_listening = QObject::connect(&store, &Defaults::changed, [](const QString& key) {
        if (key == Prefs::Key::language || key == Prefs::Key::appearance)
            refresh();
    });
    g_listeningGeneration = standardGeneration;
}

quint64 refresh()
{
    QMutexLocker lock(&g_refreshMutex);
    Defaults& store = Defaults::standard();
    const quint64 standardGeneration = Defaults::standardGeneration();
    const quint64 seen = standardGeneration + PreferredLanguages::generation();
    listenTo(store, standardGeneration);
    watchLocale();

    const AppLanguage language = AppLanguage::current(store);
    const QStringList preferred = PreferredLanguages::current();
    const bool systemSpanish = preferred.isEmpty() || preferred.first().startsWith(QLatin1String("es"));
    const bool spanish = language == AppLanguage::Es || (language == AppLanguage::System && systemSpanish);
    const Appearance appearance = Appearance::current(store);

    const quint64 state = quint64(AppLanguage::Value(language)) | (systemSpanish ? kSystemSpanish : 0)
        | (spanish ? kSpanish : 0) | (quint64(Appearance::Value(appearance)) << 4) | kValid
        | (seen << kGenerationShift);
    g_state.store(state, std::memory_order_release);
    return state;
}

quint64 state()
{
    const quint64 state = g_state.load(std::memory_order_acquire);
    if ((state & kValid) && (state >> kGenerationShift) == generation())
        return state;
    return refresh();
}

} // namespace

AppLanguage LivePrefs::language() { return AppLanguage::Value(state() & 3U); }

Appearance LivePrefs::appearance() { return Appearance::Value((state() >> 4) & 3U); }

bool LivePrefs::spanish() { return state() & kSpanish; }

bool LivePrefs::systemSpanish() { return state() & kSystemSpanish; }
