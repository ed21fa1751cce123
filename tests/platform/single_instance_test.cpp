/*
 * Tests the one-copy guard. The first SingleInstance to claim a folder becomes Primary and serves
 * a local socket there. A later claim on the same folder becomes Secondary, which the primary sees
 * as showRequested. The cases also cover a socket file left by a crash, the socket's mode and
 * neighbours, its removal along with the primary, and other messages that must not count.
 */
#include "platform/single_instance.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtNetwork/QLocalSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(SingleInstanceTest, ASecondLaunchAsksTheFirstToShow)
{
    TempTree tree;
    SingleInstance first(tree.root());
    ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    SingleInstance second(tree.root());
    EXPECT_EQ(second.claim(), SingleInstance::Role::Secondary);
    EXPECT_TRUE(Waits::until([&] { return shown.count() == 1; }, 5000));
}

TEST(SingleInstanceTest, AStaleSocketIsTakenOver)
{
    TempTree tree;
    SingleInstance probe(tree.root());
    // A socket file bound and abandoned, as a crash leaves it.
    const QByteArray path = QFile::encodeName(probe.socketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Binding creates the socket file. Closing it without listening or unlinking leaves a file
    // that refuses every connection, which claim must recognise as stale.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(probe.socketPath()));

    EXPECT_EQ(probe.claim(), SingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, TheSocketIsTheUsersAloneAndGoesWithTheCopy)
{
    TempTree tree;
    QString path;
    {
        SingleInstance first(tree.root());
        ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
        path = first.socketPath();
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        // Only the owner may read or write the socket, so other users cannot connect to it.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        // Nothing of the making is left beside it.
        EXPECT_EQ(QDir(tree.root()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("tovalin.lock"), QStringLiteral("tovalin.socket")}));
    }
    // Destroying the primary removes the socket file.
    EXPECT_FALSE(QFile::exists(path));
    // The next launch is the one copy again.
    SingleInstance next(tree.root());
    EXPECT_EQ(next.claim(), SingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, AnythingButShowIsIgnored)
{
    TempTree tree;
    SingleInstance first(tree.root());
    ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    for (const QByteArray& message : {QByteArray("show me everything at once"), QByteArray(100000, 'x'),
                                      QByteArray("shot"), QByteArray("SHOW")}) {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        ASSERT_TRUE(socket.waitForConnected(Waits::ceiling()));
        socket.write(message);
        socket.flush();
        // The wait lets the event loop run, so the primary can accept and read each message before
        // the next one is sent; the wait after the loop covers the last message.
        QTest::qWait(50);
        socket.abort();
    }
    QTest::qWait(50);
    EXPECT_EQ(shown.count(), 0);
}

} // namespace
