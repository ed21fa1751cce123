/*
 * Tracks two desktop preferences through the XDG desktop portal's Settings interface on D-Bus: the
 * color scheme, read as dark, light or no preference, and the GNOME animation switch. The
 * constructor subscribes to the portal's SettingChanged signal and then requests both current
 * values asynchronously. Replies and signals both pass through apply(), which updates the kept
 * value and emits changed() only when it differs. Without a connected bus nothing is subscribed or
 * read, and both values keep their initial state.
 */
#include "platform/desktop_settings.h"

#include <QtCore/QUuid>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

#include <functional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimations = QStringLiteral("enable-animations");
// A Read not answered within three seconds finishes with an error and is dropped.
constexpr int kCallMilliseconds = 3000;

// The portal wraps its answer in one or two variants.
QVariant unwrap(QVariant value)
{
    // Peels nested QDBusVariant layers until a plain value remains; for example, a variant holding
    // a variant holding uint 1 becomes uint 1.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Receives the portal's change signal, whose value type stays out of the header.
class SettingListener : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QString&, const QString&, const QVariant&)>;
    SettingListener(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

public slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
    {
        m_handler(group, key, unwrap(value.variant()));
    }

private:
    Handler m_handler;
};

} // namespace

DesktopSettings::DesktopSettings(QString busAddress, QObject* parent) : QObject(parent)
{
    if (busAddress.isEmpty()) {
        // An empty address means the shared session bus, which this object never disconnects.
        m_connectionName = QDBusConnection::sessionBus().name();
    } else {
        // A private connection gets a random name, so each instance built for an address has its
        // own connection.
        m_connectionName = QStringLiteral("tovalin-desktop-") + QUuid::createUuid().toString(QUuid::Id128);
        QDBusConnection::connectToBus(busAddress, m_connectionName);
    }
    QDBusConnection bus(m_connectionName);
    if (!bus.isConnected())
        return;
    // The listener is a child of this object and is deleted with it; its handler routes portal
    // signals into apply(), just as the read replies are.
    m_listener = new SettingListener(
        [this](const QString& group, const QString& key, const QVariant& value) { apply(group, key, value); }, this);
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), m_listener,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(kAppearance, kColorScheme);
    read(kGnomeInterface, kAnimations);
}

DesktopSettings::~DesktopSettings()
{
    // m_listener is set only when the bus was connected, so an unconnected instance has nothing to
    // unsubscribe.
    if (m_listener)
        QDBusConnection(m_connectionName)
            .disconnect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), m_listener,
                        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    // Only a private connection is closed; the shared session bus stays open.
    if (m_connectionName != QDBusConnection::sessionBus().name())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

DesktopSettings& DesktopSettings::instance()
{
    // The instance is created on first use and never deleted, so it stays valid for the rest of
    // the run.
    static auto* settings = new DesktopSettings();
    return *settings;
}

std::optional<bool> DesktopSettings::darkFromScheme(uint scheme)
{
    switch (scheme) {
    // 1 reads as dark and 2 as light; anything else, 0 included, means no preference.
    case 1: return true;
    case 2: return false;
    default: return std::nullopt;
    }
}

void DesktopSettings::read(const QString& group, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection(m_connectionName).asyncCall(call, kCallMilliseconds), this);
    // The lambda captures group and key by value, so each reply updates the setting it asked for;
    // error and timeout replies are dropped and the current value stays.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusVariant> reply = *w;
        w->deleteLater();
        if (!reply.isError())
            apply(group, key, unwrap(reply.argumentAt(0)));
    });
}

void DesktopSettings::apply(const QString& group, const QString& key, const QVariant& value)
{
    // Unknown group and key pairs, and animation values that do not convert to bool, return
    // without emitting anything.
    if (group == kAppearance && key == kColorScheme) {
        // A value that does not convert to a number reads as 0, which means no preference.
        const std::optional<bool> dark = darkFromScheme(value.toUInt());
        if (dark == m_prefersDark)
            return;
        m_prefersDark = dark;
    } else if (group == kGnomeInterface && key == kAnimations && value.canConvert<bool>()) {
        if (m_animations == value.toBool())
            return;
        m_animations = value.toBool();
    } else {
        return;
    }
    // One signal covers both settings and is emitted only after an actual change.
    emit changed();
}

#include "desktop_settings.moc"
