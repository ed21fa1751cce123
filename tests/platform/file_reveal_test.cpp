/*
 * Tests FileReveal::show, which asks a file manager over D-Bus to show files and otherwise opens
 * their parent folder through a replaceable opener, reporting a failure when nothing took the
 * request. The fixture installs a scoped opener and failure report that both record into one
 * shared Opened, so tests can see which folder was opened and what was reported. FakeFileManager
 * serves the FileManager1 interface on a private bus. The bus address is passed to show, so an
 * address with no bus behind it drives the fallback.
 */
#include "platform/file_reveal.h"
#include "platform/private_bus.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtTest/QTest>

namespace {

struct Opened {
    QList<QUrl> urls;
    // What the opener answers: whether something on the desktop took the folder.
    bool takes = true;
    QList<QStringList> failures;
};

class FileRevealTest : public ::testing::Test {
protected:
    // Declared before the scoped objects so it exists before their lambdas copy it; the shared_ptr
    // keeps the record alive for as long as either callback does.
    std::shared_ptr<Opened> m_opened = std::make_shared<Opened>();
    // The opener records each URL and answers with takes, which tests flip to simulate a desktop
    // that refuses the folder.
    FileReveal::ScopedOpener m_opener{[opened = m_opened](const QUrl& url) {
        opened->urls.append(url);
        return opened->takes;
    }};
    FileReveal::ScopedFailureReport m_report{
        [opened = m_opened](const QStringList& paths) { opened->failures.append(paths); }};
};

// Plays the file manager on the private bus, recording what it was asked.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;
    QString startupId;

public slots:
    // The slot's name and arguments match the D-Bus method, and ExportAllSlots at registration
    // makes it callable over the bus.
    void ShowItems(const QStringList& uris, const QString& startup)
    {
        shown = uris;
        startupId = startup;
    }
};

} // namespace

// Spaces, non-ASCII letters (as UTF-8 bytes) and the %, # and ? characters are percent-encoded, so
// none of them is read as URL syntax.
TEST_F(FileRevealTest, urisArePercentEncodedFileUrls)
{
    const struct {
        QString path;
        QString uri;
    } cases[] = {
        {QStringLiteral("/home/ana/My Files/a b.txt"), QStringLiteral("file:///home/ana/My%20Files/a%20b.txt")},
        {QStringLiteral("/home/ana/Música/canción.mp3"),
         QStringLiteral("file:///home/ana/M%C3%BAsica/canci%C3%B3n.mp3")},
        {QStringLiteral("/tmp/50%#?.log"), QStringLiteral("file:///tmp/50%25%23%3F.log")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileReveal::uris({c.path}), QStringList{c.uri}) << c.path.toStdString();
}

// With no bus at the address, show opens the folder holding the file, never the file itself, and
// since the opener took it no failure is reported.
TEST_F(FileRevealTest, withoutABusTheParentFolderOpensNeverTheFile)
{
    FileReveal::show({QStringLiteral("/home/ana/.cache/app one/data.bin")},
                     QStringLiteral("unix:path=/nonexistent/tovalin-no-bus"));
    ASSERT_EQ(m_opened->urls.size(), 1);
    EXPECT_EQ(m_opened->urls.first(), QUrl::fromLocalFile(QStringLiteral("/home/ana/.cache/app one")));
    EXPECT_TRUE(m_opened->failures.isEmpty());
}

// Neither a file manager nor an opener that takes the folder: the failure is
// reported once, with what was asked; a reveal that worked reports nothing.
TEST_F(FileRevealTest, aRevealNothingCarriedOutIsReportedOnce)
{
    const QString deadBus = QStringLiteral("unix:path=/nonexistent/tovalin-no-bus");
    const QStringList asked{QStringLiteral("/home/ana/Vídeos/clip.mov")};
    m_opened->takes = false;
    FileReveal::show(asked, deadBus);
    EXPECT_EQ(m_opened->urls.size(), 1);
    EXPECT_EQ(m_opened->failures, QList<QStringList>{asked});

    // No opener at all goes the same way.
    m_opened->failures.clear();
    {
        // An empty Opener replaces the fixture's opener until this scope ends.
        const FileReveal::ScopedOpener none{FileReveal::Opener()};
        FileReveal::show(asked, deadBus);
    }
    EXPECT_EQ(m_opened->failures, QList<QStringList>{asked});

    m_opened->failures.clear();
    m_opened->takes = true;
    FileReveal::show(asked, deadBus);
    EXPECT_TRUE(m_opened->failures.isEmpty());
}

// With no service on the private bus the call gets an error reply; show returns before it arrives,
// and the parent folder opens later, polled for up to 5000 ms.
TEST_F(FileRevealTest, anErrorReplyOpensTheParentFolder)
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    // No file manager on this bus: the call fails with an error reply.
    FileReveal::show({QStringLiteral("/srv/gone/item.log")}, bus.address());
    EXPECT_TRUE(m_opened->urls.isEmpty()); // never blocking: the answer comes later
    ASSERT_TRUE(Waits::until([this] { return !m_opened->urls.isEmpty(); }, 5000));
    EXPECT_EQ(m_opened->urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/gone"))});
    EXPECT_TRUE(m_opened->failures.isEmpty());
}

// The fake service must receive the percent-encoded URI and an empty startup id; the 50 ms wait
// gives any fallback time to run, so it can be shown that none opens a folder.
TEST_F(FileRevealTest, theFileManagerGetsTheUrisAndAnEmptyStartupId)
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("file-manager"));
    FakeFileManager manager;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
    // A vanished file is still asked for: the file manager decides what to show.
    FileReveal::show({QStringLiteral("/home/ana/Vídeos/old clip.mov")}, bus.address());
    ASSERT_TRUE(Waits::until([&manager] { return !manager.shown.isEmpty(); }, 5000));
    EXPECT_EQ(manager.shown, QStringList{QStringLiteral("file:///home/ana/V%C3%ADdeos/old%20clip.mov")});
    EXPECT_EQ(manager.startupId, QString());
    QTest::qWait(50);
    EXPECT_TRUE(m_opened->urls.isEmpty());
    // Closing the named connection keeps it from carrying over into later tests.
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

// A ScopedShower takes over the whole reveal: it receives the paths and the opener is never
// called.
TEST_F(FileRevealTest, aFakeTakesEveryRequest)
{
    QList<QStringList> calls;
    const FileReveal::ScopedShower fake([&calls](const QStringList& paths) { calls.append(paths); });
    FileReveal::show({QStringLiteral("/a/b")});
    EXPECT_EQ(calls, QList<QStringList>{{QStringLiteral("/a/b")}});
    EXPECT_TRUE(m_opened->urls.isEmpty());
}

#include "file_reveal_test.moc"
