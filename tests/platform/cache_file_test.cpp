// Readings saved in the app's cache folder come back only whole, under the
// key they were saved for, from a file only the user can change.
#include "platform/cache_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

TEST(CacheFile, payloadComesBackUnderItsKeyOnly)
{
    // The explicit length keeps the embedded NUL, so the payload travels as bytes, not text.
    const QByteArray payload("saved\0reading", 13);
    ASSERT_TRUE(CacheFile::write(QStringLiteral("reading"), "key-1", payload));
    EXPECT_EQ(CacheFile::read(QStringLiteral("reading"), "key-1"), payload);
    EXPECT_EQ(CacheFile::read(QStringLiteral("reading"), "key-2"), std::nullopt);
    // A prefix of the saved key does not match it.
    EXPECT_EQ(CacheFile::read(QStringLiteral("reading"), "key-"), std::nullopt);
    EXPECT_EQ(CacheFile::read(QStringLiteral("missing"), "key-1"), std::nullopt);
    // Writing again under the same name replaces the file, so key-1 is gone and an empty payload
    // reads back as empty, not absent.
    ASSERT_TRUE(CacheFile::write(QStringLiteral("reading"), "key-2", QByteArray()));
    EXPECT_EQ(CacheFile::read(QStringLiteral("reading"), "key-2"), QByteArray());
    EXPECT_EQ(CacheFile::read(QStringLiteral("reading"), "key-1"), std::nullopt) << "replaced";
}

TEST(CacheFile, aFileNotReadBackWholeIsAbsent)
{
    const QList<std::pair<const char*, std::function<void(const QString&)>>> damages{
        {"a byte of the payload", [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray b = f.readAll();
             // Flips the lowest bit of the byte 30 from the end.
             b[b.size() - 30] = static_cast<char>(b[b.size() - 30] ^ 1);
             f.seek(0);
             f.write(b);
         }},
        {"cut short", [](const QString& path) { QFile::resize(path, QFileInfo(path).size() - 1); }},
        {"cut to the header", [](const QString& path) { QFile::resize(path, 20); }},
        {"writable by others", [](const QString& path) { ::chmod(QFile::encodeName(path).constData(), 0666); }},
        {"a link to a good copy", [](const QString& path) {
             // The path becomes a symlink to the intact copy, which must still be refused.
             QFile::rename(path, path + QStringLiteral(".real"));
             QFile::link(path + QStringLiteral(".real"), path);
         }},
    };
    // Each damage is applied to a freshly written file that first reads back whole, so only the
    // damage can explain a failed read.
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(CacheFile::write(QStringLiteral("damaged"), "key", QByteArray(100, 'p')));
        ASSERT_TRUE(CacheFile::read(QStringLiteral("damaged"), "key").has_value());
        damage(CacheFile::path(QStringLiteral("damaged")));
        EXPECT_EQ(CacheFile::read(QStringLiteral("damaged"), "key"), std::nullopt);
        // Removes the damaged file or link so the next case writes to a fresh path.
        QFile::remove(CacheFile::path(QStringLiteral("damaged")));
    }
}

} // namespace
