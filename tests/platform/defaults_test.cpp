/*
 * Tests Defaults, a key-value store backed by an INI file whose values answer from memory at once
 * and reach the file through a writer that runs without being asked, on flush() and when the store
 * is destroyed. Each test gets its own temporary folder, so no file is shared between tests. The
 * tests reopen the file with a second Defaults or a plain QSettings reader to see what actually
 * landed. They cover typed round trips, fallbacks for wrong types, the registration domain,
 * removal of nested keys, failed writes and keeping what another writer put in the file.
 */
#include "platform/defaults.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <thread>

namespace {

// Fixture holding one temporary folder per test; file() always names the same test.conf inside it,
// so a second Defaults in the same test opens the same file.
class DefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.path() + QStringLiteral("/test.conf"); }
};

// The inner scope destroys the first store before the second opens, so every value must come back
// from the file, and each getter must give back the type it was set with.
TEST_F(DefaultsTest, valuesSurviveAReopenWithTheirTypes)
{
    {
        Defaults d(file());
        d.set(QStringLiteral("flag"), false);
        d.set(QStringLiteral("days"), 14);
        d.set(QStringLiteral("when"), 1765000000.25);
        d.set(QStringLiteral("name"), QStringLiteral("Ana, María"));
        // Built with an explicit size of 4, so the array carries exactly those bytes, which must
        // survive the text file format.
        d.set(QStringLiteral("blob"), QByteArray("\x00\x01{}", 4));
    }
    Defaults d(file());
    EXPECT_EQ(d.boolValue(QStringLiteral("flag")), false);
    EXPECT_EQ(d.integer(QStringLiteral("days")), 14);
    EXPECT_DOUBLE_EQ(d.doubleValue(QStringLiteral("when"), 0), 1765000000.25);
    EXPECT_EQ(d.string(QStringLiteral("name")), QStringLiteral("Ana, María"));
    EXPECT_EQ(d.data(QStringLiteral("blob")), QByteArray("\x00\x01{}", 4));
}

// A stored value of the wrong type reads as absent: the typed getters return the caller's
// fallback, and data() returns nullopt for the integer under name.
TEST_F(DefaultsTest, wrongTypeReadsAsFallback)
{
    Defaults d(file());
    d.set(QStringLiteral("days"), QStringLiteral("seven"));
    d.set(QStringLiteral("flag"), QStringLiteral("maybe"));
    d.set(QStringLiteral("name"), 3);
    EXPECT_EQ(d.integer(QStringLiteral("days"), 7), 7);
    EXPECT_TRUE(d.boolValue(QStringLiteral("flag"), true));
    EXPECT_EQ(d.data(QStringLiteral("name")), std::nullopt);
    // A key that was never set also yields the fallback.
    EXPECT_EQ(d.integer(QStringLiteral("missing"), -1), -1);
}

// Registered defaults answer only while no value is stored: set hides them, remove shows them
// again, clearRegistrationDomain drops them, and the reopen at the end shows that none is written
// to the file.
TEST_F(DefaultsTest, registrationDomainAnswersUntilAValueIsStoredAndIsNeverWritten)
{
    {
        Defaults d(file());
        d.registerDefaults({{QStringLiteral("motion"), true}});
        EXPECT_TRUE(d.boolValue(QStringLiteral("motion"), false));
        // hasStoredValue ignores the registration domain, so a registered default alone counts as
        // no stored value.
        EXPECT_FALSE(d.hasStoredValue(QStringLiteral("motion")));
        d.set(QStringLiteral("motion"), false);
        EXPECT_FALSE(d.boolValue(QStringLiteral("motion"), true));
        d.remove(QStringLiteral("motion"));
        EXPECT_TRUE(d.boolValue(QStringLiteral("motion"), false));
        d.clearRegistrationDomain();
        // With neither a stored nor a registered value, object() returns an invalid QVariant.
        EXPECT_FALSE(d.object(QStringLiteral("motion")).isValid());
        d.registerDefaults({{QStringLiteral("other"), 1}});
    }
    Defaults reopened(file());
    EXPECT_FALSE(reopened.object(QStringLiteral("other")).isValid());
}

// What a fresh reader of the file finds under the key.
QVariant onDisk(const QString& path, const QString& key) { return QSettings(path, QSettings::IniFormat).value(key); }

// The getters see writes before any wait, while the file catches up later; Waits::until polls
// until the INI file holds the integer as the text 14.
TEST_F(DefaultsTest, aWriteIsReadAtOnceAndReachesTheFileBehindIt)
{
    Defaults d(file());
    d.set(QStringLiteral("days"), 14);
    d.set(QStringLiteral("name"), QStringLiteral("Ana"));
    d.remove(QStringLiteral("name"));
    // From memory, before any wait.
    EXPECT_EQ(d.integer(QStringLiteral("days")), 14);
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("name")));
    // The writer gets there on its own, without a flush.
    EXPECT_TRUE(Waits::until([&] { return onDisk(file(), QStringLiteral("days")).toString() == QStringLiteral("14"); }));
    // The removed key must not reach the file at all, not even as its earlier value.
    EXPECT_FALSE(onDisk(file(), QStringLiteral("name")).isValid());
}

// Two threads set their own keys 200 times each; once flush() returns true the file must hold the
// last value, 199, of each, and destroying the store must still write a change made after that
// flush.
TEST_F(DefaultsTest, aFlushLandsEveryWriteOfEveryThreadInOrder)
{
    auto d = std::make_unique<Defaults>(file());
    std::thread other([&] {
        for (int i = 0; i < 200; ++i)
            d->set(QStringLiteral("other"), i);
    });
    for (int i = 0; i < 200; ++i)
        d->set(QStringLiteral("count"), i);
    other.join();
    // The group is removed before group/inner is set; if that order were lost, the removal would
    // wipe out the inner key.
    d->remove(QStringLiteral("group"));
    d->set(QStringLiteral("group/inner"), true);
    ASSERT_TRUE(d->flush());
    EXPECT_EQ(onDisk(file(), QStringLiteral("count")).toInt(), 199);
    EXPECT_EQ(onDisk(file(), QStringLiteral("other")).toInt(), 199);
    // QSettings reads an INI bool back as the text true, hence the string comparison.
    EXPECT_EQ(onDisk(file(), QStringLiteral("group/inner")).toString(), QStringLiteral("true"));

    // The last write before the store ends (as on quit) is not lost.
    d->set(QStringLiteral("last"), QStringLiteral("kept"));
    d.reset();
    EXPECT_EQ(Defaults(file()).string(QStringLiteral("last")), QStringLiteral("kept"));
}

// Removing a key also removes every key beneath it along the slash-separated path, but not ab,
// which merely starts with the same letter.
TEST_F(DefaultsTest, removingAKeyTakesTheKeysUnderIt)
{
    Defaults d(file());
    d.set(QStringLiteral("a/b"), 1);
    d.set(QStringLiteral("a/c/d"), 2);
    d.set(QStringLiteral("ab"), 3);
    d.remove(QStringLiteral("a"));
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("a/b")));
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("a/c/d")));
    EXPECT_EQ(d.integer(QStringLiteral("ab")), 3);
    ASSERT_TRUE(d.flush());
    const QSettings reread(file(), QSettings::IniFormat);
    // After the flush the file must hold ab and nothing else.
    EXPECT_EQ(reread.allKeys(), QStringList{QStringLiteral("ab")});
}

TEST_F(DefaultsTest, aWriteThatCannotLandIsReportedAndKeptForTheNextTry)
{
    // A plain file where the store's folder should be: no one, root
    // included, can make the folder.
    const QString blocker = dir.path() + QStringLiteral("/folder");
    QFile plain(blocker);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = blocker + QStringLiteral("/test.conf");

    // The store still opens though its folder can't be made; the failure shows only through
    // writeFailed, which carries the file name, while reads keep answering from memory.
    Defaults d(path);
    QSignalSpy failed(&d, &Defaults::writeFailed);
    d.set(QStringLiteral("days"), 14);
    EXPECT_TRUE(Waits::until([&] { return failed.count() > 0; }));
    EXPECT_EQ(failed.first().first().toString(), d.fileName());
    EXPECT_EQ(d.integer(QStringLiteral("days")), 14); // still answered
    // flush() returns false while the change can't be written.
    EXPECT_FALSE(d.flush());

    // Once the folder can be made, the kept change lands with the next flush.
    ASSERT_TRUE(QFile::remove(blocker));
    // A fresh change is made so the next flush has work; it must write this key together with
    // days, kept from the failed attempt.
    d.set(QStringLiteral("name"), QStringLiteral("Ana"));
    ASSERT_TRUE(d.flush());
    EXPECT_EQ(onDisk(path, QStringLiteral("days")).toString(), QStringLiteral("14"));
    EXPECT_EQ(onDisk(path, QStringLiteral("name")).toString(), QStringLiteral("Ana"));
}

// Between two flushes another writer adds a key; the second flush must merge with the file as it
// is on disk rather than overwrite it.
TEST_F(DefaultsTest, anotherProcessesWriteToTheFileIsKept)
{
    Defaults d(file());
    d.set(QStringLiteral("mine"), 1);
    ASSERT_TRUE(d.flush());
    {
        // The inner scope destroys this QSettings, so its key is on disk before the store writes
        // again.
        QSettings outside(file(), QSettings::IniFormat);
        outside.setValue(QStringLiteral("theirs"), 2);
    }
    d.set(QStringLiteral("mine"), 3);
    ASSERT_TRUE(d.flush());
    EXPECT_EQ(onDisk(file(), QStringLiteral("theirs")).toInt(), 2);
    EXPECT_EQ(onDisk(file(), QStringLiteral("mine")).toInt(), 3);
}

} // namespace
