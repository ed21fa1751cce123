/*
 * Tests Notifier against a fake desktop notification service exported on a private D-Bus daemon,
 * plus one check of DesktopSettings' colour-scheme mapping. Each bus test needs PrivateBus to have
 * started a daemon and is skipped otherwise. Notifier reports through callbacks, so each step
 * polls with Waits::until before it checks results. The fake records every Notify call's replaces
 * id and summary, so a test can see which notices replaced earlier ones.
 */
#include "platform/desktop_settings.h"
#include "platform/notifier.h"
#include "platform/private_bus.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// Plays the desktop's notification service.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<quint32> replaces;
    QStringList summaries;

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
    // Returns the replaces id when it is nonzero, and otherwise 40 plus the number of calls so
    // far: the first fresh notice gets 41, and a fresh third call gets 43.
    quint32 Notify(const QString&, quint32 replacesId, const QString&, const QString& summary, const QString&,
                   const QStringList&, const QVariantMap&, int)
    {
        replaces.append(replacesId);
        summaries.append(summary);
        return replacesId != 0 ? replacesId : quint32(40 + summaries.size());
    }
};

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty address means the private daemon did not start.
        if (m_bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not available";
    }

    // Offers the fake service on the private bus.
    QDBusConnection serve(FakeNotifications& service)
    {
        // A separate named connection plays the service side. The test uses its name to send
        // signals from it, and TearDown uses it to drop it.
        QDBusConnection connection = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("service"));
        EXPECT_TRUE(connection.registerObject(Notifier::kPath, &service, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(connection.registerService(Notifier::kService));
        return connection;
    }

    // Disconnecting by name makes the next test's connectToBus with the same name open a new
    // connection rather than reuse this one.
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("service")); }

    PrivateBus m_bus;
};

TEST_F(NotifierTest, WithoutAServiceThereIsNoPermissionAndNoNotice)
{
    // With no service registered, permission must be answered false and a post must call back
    // without an id.
    Notifier notifier(m_bus.address());
    std::optional<bool> granted;
    notifier.requestPermission([&](bool answer) { granted = answer; });
    ASSERT_TRUE(Waits::until([&] { return granted.has_value(); }, 10000));
    EXPECT_FALSE(*granted);
    bool answered = false;
    // id starts out holding a value, so the final check shows that the callback really cleared it.
    std::optional<quint32> id = 1;
    notifier.post(QStringLiteral("weekly"), QStringLiteral("t"), QStringLiteral("b"), [&](std::optional<quint32> got) {
        answered = true;
        id = got;
    });
    ASSERT_TRUE(Waits::until([&] { return answered; }, 10000));
    EXPECT_FALSE(id.has_value());
}

TEST_F(NotifierTest, PostsReplacesPerKeyAndHearsClicks)
{
    FakeNotifications service;
    serve(service);
    Notifier notifier(m_bus.address());
    std::optional<bool> granted;
    notifier.requestPermission([&](bool answer) { granted = answer; });
    ASSERT_TRUE(Waits::until([&] { return granted.has_value(); }, 10000));
    EXPECT_TRUE(*granted);

    QList<std::optional<quint32>> ids;
    const auto record = [&](std::optional<quint32> id) { ids.append(id); };
    notifier.post(QStringLiteral("low-disk"), QStringLiteral("Low"), QStringLiteral("b"), record);
    // The first post is awaited alone so that its id is known before the second low-disk post
    // needs to replace it.
    ASSERT_TRUE(Waits::until([&] { return ids.size() == 1; }, 10000));
    notifier.post(QStringLiteral("low-disk"), QStringLiteral("Low again"), QStringLiteral("b"), record);
    notifier.post(QStringLiteral("weekly"), QStringLiteral("Week"), QStringLiteral("b"), record);
    ASSERT_TRUE(Waits::until([&] { return ids.size() == 3; }, 10000));
    ASSERT_TRUE(ids.first().has_value());
    // The second low-disk notice replaces the first; the weekly one is its own.
    EXPECT_EQ(service.replaces, (QList<quint32>{0, *ids.first(), 0}));

    // Clicks arrive as ActionInvoked signals from the service connection, and only the id of a
    // notice this notifier posted may raise activated.
    QSignalSpy activated(&notifier, &Notifier::activated);
    QDBusMessage click = QDBusMessage::createSignal(Notifier::kPath, Notifier::kInterface, QStringLiteral("ActionInvoked"));
    click << *ids.first() << QStringLiteral("default");
    QDBusConnection(QStringLiteral("service")).send(click);
    EXPECT_TRUE(Waits::until([&] { return activated.count() == 1; }, 10000));
    // Someone else's notice is not ours.
    QDBusMessage other = QDBusMessage::createSignal(Notifier::kPath, Notifier::kInterface, QStringLiteral("ActionInvoked"));
    other << quint32(9999) << QStringLiteral("default");
    QDBusConnection(QStringLiteral("service")).send(other);
    // A fixed wait gives a wrongly accepted signal time to arrive before checking that the count
    // stayed at one.
    QTest::qWait(200);
    EXPECT_EQ(activated.count(), 1);
}

TEST(DesktopSettingsTest, ReadsTheColourSchemeValues)
{
    // Scheme value 1 means dark and 2 means light; 0 and unknown values such as 7 give no
    // preference.
    EXPECT_EQ(DesktopSettings::darkFromScheme(1), true);
    EXPECT_EQ(DesktopSettings::darkFromScheme(2), false);
    EXPECT_EQ(DesktopSettings::darkFromScheme(0), std::nullopt);
    EXPECT_EQ(DesktopSettings::darkFromScheme(7), std::nullopt);
}

} // namespace

#include "notifier_test.moc"
