/*
 * Exercises the shared Thumbnails service and the FileThumb widget built on it: which file kinds
 * reach a loader, that failed loads are asked again instead of cached, when a picture from the
 * desktop thumbnail cache is accepted, that a late answer still fills the cache while a view that
 * moved on shows its new file, and that the cache stays within its byte bound. The fixture points
 * XDG_CACHE_HOME at a temporary tree and clears the shared instance before and after each test, so
 * no test sees another's pictures. Tests swap in a ScopedLoader lambda in place of real decoding,
 * then poll with Waits::until for answers that arrive later.
 */
#include "screens/common/file_thumb.h"
#include "screens/common/thumbnails.h"
#include "support/temp_tree.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <atomic>
#include <semaphore>

using namespace Qt::StringLiterals;

namespace {

class ThumbnailsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Cleared before the environment changes, so no picture cached by an earlier test can
        // answer a request here.
        Thumbnails::instance().clear();
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        // Redirecting the cache root means fromDesktopCache only ever finds files that
        // cacheThumbnail wrote into this test's tree.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_tree.path(u"cache"_s)));
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", m_savedCache);
        // Cleared again so pictures from this test's loader do not leak into the next.
        Thumbnails::instance().clear();
        UiTest::TearDown();
    }

    // The desktop's cached thumbnail of `file` at `side` pixels in `folder`.
    void cacheThumbnail(const QString& file, const char* folder, int side, std::optional<qint64> mtime = {})
    {
        // The encoded file URL of the absolute path does two jobs: it is stored as Thumb::URI, and
        // its MD5 hex names the PNG. The stored mtime defaults to the file's real one, so passing
        // a value such as 12345 writes a stale entry.
        const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.setText(u"Thumb::URI"_s, QString::fromLatin1(uri));
        image.setText(u"Thumb::MTime"_s,
                      QString::number(mtime.value_or(QFileInfo(file).lastModified().toSecsSinceEpoch())));
        const QString dir = m_tree.path(u"cache/thumbnails/"_s + QString::fromLatin1(folder));
        QDir().mkpath(dir);
        const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
        ASSERT_TRUE(image.save(dir + u'/' + name + u".png"_s, "PNG"));
    }

    // Holds both the redirected cache and the test's own files.
    TempTree m_tree;
    QByteArray m_savedCache;
};

// A successful loader answer. At 4 bytes per pixel, side 1024 weighs 4 MiB.
QImage solid(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

} // namespace

TEST_F(ThumbnailsTest, onlyVideosImagesAndDocumentsAskAndAFailureIsAskedAgain)
{
    // Atomic because the loader bumps these while the test thread reads them inside Waits::until.
    std::atomic<int> calls{0};
    std::atomic<bool> fail{true};
    const Thumbnails::ScopedLoader loader([&](const QString&, FileKind, int) {
        ++calls;
        return fail ? QImage() : solid(8);
    });
    // Audio, archives, packages and unknown kinds get no Request at all, and so never reach the
    // loader.
    for (const char* name : {"a.mp3", "b.zip", "c.deb", "d.xyz"})
        EXPECT_EQ(Thumbnails::instance().request(QString::fromLatin1(name), FileKind::of(QString::fromLatin1(name)), 64,
                                                 [](const QImage&) {}),
                  nullptr)
            << name;

    int answers = 0;
    auto first = Thumbnails::instance().request(u"/x/p.jpg"_s, FileKind::Image, 64, [&](const QImage&) { ++answers; });
    ASSERT_TRUE(first);
    ASSERT_TRUE(Waits::until([&] { return calls == 1; }));
    // Waiting for idle makes sure the failed load has been fully handled. A null image must then
    // reach neither the callback nor the cache.
    ASSERT_TRUE(Waits::until([] { return !Thumbnails::instance().busy(); })) << "the failure came back";
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(Thumbnails::instance().cached(u"/x/p.jpg"_s).isNull()) << "failures are not kept";

    fail = false;
    // Because the failure was dropped, this second request calls the loader again (calls becomes
    // 2), and this time it succeeds.
    auto second = Thumbnails::instance().request(u"/x/p.jpg"_s, FileKind::Image, 64, [&](const QImage&) { ++answers; });
    ASSERT_TRUE(Waits::until([&] { return answers == 1; }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Thumbnails::instance().cached(u"/x/p.jpg"_s).isNull());
}

TEST_F(ThumbnailsTest, theDesktopCacheIsUsedOnlyWhenItsUriAndTimeMatchAndItIsNotHuge)
{
    m_tree.file(u"files/movie.mp4"_s, "not really a video");
    const QString movie = m_tree.path(u"files/movie.mp4"_s);
    // Nothing cached yet, so the lookup finds nothing.
    EXPECT_TRUE(Thumbnails::fromDesktopCache(movie, 104).isNull());

    cacheThumbnail(movie, "normal", 128, 12345);
    // The entry's stored MTime (12345) differs from the file's real time, so it is refused.
    EXPECT_TRUE(Thumbnails::fromDesktopCache(movie, 104).isNull()) << "a wrong Thumb::MTime";

    cacheThumbnail(movie, "x-large", 2048);
    // A 2048 px entry exceeds the 1024 px limit and is skipped.
    EXPECT_TRUE(Thumbnails::fromDesktopCache(movie, 104).isNull()) << "over 1024 px is no thumbnail";

    cacheThumbnail(movie, "large", 256);
    const QImage image = Thumbnails::fromDesktopCache(movie, 104);
    ASSERT_FALSE(image.isNull());
    // The accepted 256 px picture comes back at its own size, not at the 104 asked for.
    EXPECT_EQ(image.width(), 256);
    // The file is not a real video, so this picture can only come from the desktop cache entry
    // written above.
    EXPECT_FALSE(Thumbnails::load(movie, FileKind::Video, 104).isNull());

    // Text named .mp4 and no valid thumbnail: the icon stays.
    m_tree.file(u"files/other.mp4"_s, "plain text");
    EXPECT_TRUE(Thumbnails::load(m_tree.path(u"files/other.mp4"_s), FileKind::Video, 104).isNull());
    // A truncated image and one claiming 100 000 × 100 000: no picture, no crash.
    m_tree.file(u"files/cut.jpg"_s, QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    EXPECT_TRUE(Thumbnails::load(m_tree.path(u"files/cut.jpg"_s), FileKind::Image, 104).isNull());
    QByteArray huge("\xFF\xD8\xFF\xC0\x00\x11\x08\x86\xA0\x86\xA0\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 23);
    m_tree.file(u"files/huge.jpg"_s, huge);
    EXPECT_TRUE(Thumbnails::load(m_tree.path(u"files/huge.jpg"_s), FileKind::Image, 104).isNull());
}

TEST_F(ThumbnailsTest, aLateAnswerIsKeptButNotShownWhenTheViewMovedOn)
{
    // The gate holds the loader for first.jpg until the view has already moved on; entered proves
    // the loader really is inside.
    std::binary_semaphore gate(0);
    std::atomic<bool> entered{false};
    const Thumbnails::ScopedLoader loader([&](const QString& path, FileKind, int) {
        if (path.endsWith(u"first.jpg"_s)) {
            entered = true;
            gate.acquire();
        }
        return solid(8);
    });
    FileThumb thumb(u"/x/first.jpg"_s, FileKind::Image, 52);
    thumb.setAttribute(Qt::WA_DontShowOnScreen);
    thumb.show();
    ASSERT_TRUE(thumb.waiting());
    ASSERT_TRUE(Waits::until([&] { return entered.load(); }));
    thumb.setPath(u"/x/second.pdf"_s, FileKind::Document);
    gate.release();
    // The answer for the abandoned path still lands in the cache.
    ASSERT_TRUE(Waits::until([&] { return !Thumbnails::instance().cached(u"/x/first.jpg"_s).isNull(); }));
    ASSERT_TRUE(Waits::until([&] { return thumb.hasImage(); }));
    EXPECT_EQ(thumb.path(), u"/x/second.pdf"_s);
    ASSERT_TRUE(Waits::until([] { return !Thumbnails::instance().busy(); })) << "every answer came back";
    // What the widget shows must be second.pdf's picture, never first.jpg's late one.
    EXPECT_EQ(thumb.image(), Thumbnails::instance().cached(u"/x/second.pdf"_s)) << "the second file's picture";

    // A new view of the first file takes it from the cache at once.
    const FileThumb again(u"/x/first.jpg"_s, FileKind::Image, 120);
    // Although the size differs (120 against 52), the cached picture is shown on construction,
    // with no wait.
    EXPECT_TRUE(again.hasImage());
}

TEST_F(ThumbnailsTest, theCacheStaysBounded)
{
    const Thumbnails::ScopedLoader loader([](const QString&, FileKind, int) { return solid(1024); }); // 4 MiB each
    int answers = 0;
    QList<std::shared_ptr<Thumbnails::Request>> requests;
    for (int i = 0; i < 30; ++i)
        requests << Thumbnails::instance().request(u"/x/%1.png"_s.arg(i), FileKind::Image, 64,
                                                   [&](const QImage&) { ++answers; });
    // Thirty 4 MiB pictures, 120 MiB in all, far exceed the bound. A longer timeout allows for the
    // larger decodes.
    ASSERT_TRUE(Waits::until([&] { return answers == 30; }, 20000));
    EXPECT_LE(Thumbnails::instance().cachedBytes(), Thumbnails::kCacheBytes);
    // Staying above half shows that eviction drops only what it must, not the whole cache.
    EXPECT_GT(Thumbnails::instance().cachedBytes(), Thumbnails::kCacheBytes / 2);
}
