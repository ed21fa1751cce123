/*
 * Tests DownloadOrigin::of, which reads the address kept in a file's user.xdg.origin.url extended
 * attribute and gives nullopt for a file without one or a file that doesn't exist.
 */
#include "platform/download_origin.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <cerrno>
#include <sys/xattr.h>

namespace {

TEST(DownloadOrigin, readsTheRecordedAddress)
{
    TempTree t;
    t.file("setup.pkg").file("plain.pkg");
    const QByteArray url = "https://example.org/files/setup.pkg";
    // Skipped where the file system refuses user attributes, because the lookup can't be exercised
    // there.
    if (::setxattr(QFile::encodeName(t.path("setup.pkg")).constData(), "user.xdg.origin.url", url.constData(),
                   url.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes (errno " << errno << ")";
    EXPECT_EQ(DownloadOrigin::of(t.path("setup.pkg")), QString::fromLatin1(url));
    EXPECT_EQ(DownloadOrigin::of(t.path("plain.pkg")), std::nullopt);
    EXPECT_EQ(DownloadOrigin::of(t.path("missing.pkg")), std::nullopt);
}

} // namespace
