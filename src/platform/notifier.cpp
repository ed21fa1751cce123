/*
 * Posts desktop notifications through the freedesktop Notifications service, on either the session
 * bus or a private connection to a given bus address, and reports clicks back as the activated
 * signal. Each post remembers the id the service returned under the caller's key. The next post
 * with that key then replaces the earlier notice, and onActionInvoked uses those ids to tell this
 * notifier's notices from others'. Replies arrive asynchronously through watchers owned by the
 * object.
 */
#include "platform/notifier.h"

#include <QtCore/QUuid>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

const QString Notifier::kService = QStringLiteral("org.freedesktop.Notifications");
const QString Notifier::kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString Notifier::kInterface = QStringLiteral("org.freedesktop.Notifications");

namespace {

// A notification service answers at once; a stuck one must not keep the
// switch waiting long.
constexpr int kCallMilliseconds = 5000;

} // namespace

Notifier::Notifier(QString busAddress, QObject* parent) : QObject(parent)
{
    // An empty address shares the session bus; any other address gets its own connection under a
    // unique name, so several notifiers never close each other's connection.
    if (busAddress.isEmpty()) {
        m_connectionName = QDBusConnection::sessionBus().name();
    } else {
        m_connectionName = QStringLiteral("tovalin-notifier-") + QUuid::createUuid().toString(QUuid::Id128);
        QDBusConnection::connectToBus(busAddress, m_connectionName);
    }
    QDBusConnection(m_connectionName)
        .connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(quint32, QString)));
}

Notifier::~Notifier()
{
    QDBusConnection bus(m_connectionName);
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(onActionInvoked(quint32, QString)));
    // Only a private connection is closed; the shared session bus stays open for the rest of the
    // process.
    if (m_connectionName != QDBusConnection::sessionBus().name())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

void Notifier::requestPermission(Answer answer)
{
    QDBusConnection bus(m_connectionName);
    // Without a bus the answer comes at once, as false.
    if (!bus.isConnected()) {
        if (answer)
            answer(false);
        return;
    }
    // Calling the service also starts it when it is only activatable.
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallMilliseconds), this);
    // Any reply without an error counts as permission; an error or the five-second timeout answers
    // false.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [answer = std::move(answer)](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        if (answer)
            answer(!reply.isError());
    });
}

void Notifier::post(const QString& key, const QString& title, const QString& body, Posted posted)
{
    QDBusConnection bus(m_connectionName);
    if (!bus.isConnected()) {
        if (posted)
            posted(std::nullopt);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    // Names the app's desktop entry, so the notice shows its name and icon.
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tovalin"));
    // Notify takes app name, replaces id, icon, summary, body, actions, hints and timeout. A key
    // with no earlier notice sends 0, asking for a new one, and -1 leaves the timeout to the
    // server; the action list pairs the key default with its label.
    call << QStringLiteral("Tovalin") << m_lastId.value(key, 0u) << QStringLiteral("tovalin") << title << body
         << QStringList{QStringLiteral("default"), QStringLiteral("Tovalin")} << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallMilliseconds), this);
    // The watcher is a child of this object, and the connection uses this object as context, so
    // the lambda's captured this is alive whenever it runs.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key, posted = std::move(posted)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<quint32> reply = *w;
                w->deleteLater();
                std::optional<quint32> id;
                if (!reply.isError()) {
                    id = reply.value();
                    // Only a successful reply updates the id; a failed post keeps the older id for
                    // the next replacement.
                    m_lastId.insert(key, *id);
                }
                if (posted)
                    posted(id);
            });
}

void Notifier::onActionInvoked(quint32 id, const QString&)
{
    // Only ids this notifier last posted under some key count, and the action name is ignored;
    // activated is emitted once even if two keys hold the same id.
    for (auto it = m_lastId.cbegin(); it != m_lastId.cend(); ++it) {
        if (it.value() == id) {
            emit activated();
            return;
        }
    }
}
