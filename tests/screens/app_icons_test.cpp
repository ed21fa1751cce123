/*
 * Checks the app-icon reader and its cache through AppIcons and AppIconView. AppIcons::read turns
 * a file path into a picture scaled to fit a square side, or returns a null image when it refuses
 * the file. An AppIconView asks the shared AppIcons instance on its first paint and shows a glossy
 * symbol meanwhile. The file is read elsewhere, and the view repaints once the result is
 * delivered. Theme names go to the QIcon theme rather than the path reader, which the reads()
 * counter lets the tests tell apart.
 */
#include "screens/apps/app_icons.h"

#include "support/uitest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <sys/stat.h>

namespace {

// Every fixture picture is filled with this one colour, so isRed can tell a painted middle pixel
// from the glossy placeholder.
const QColor kRed(220, 20, 30);

// Fills a whole ARGB picture of the given size with kRed and saves it in the given format; a
// failed ASSERT only returns from this helper, not from the calling test.
void writeImage(const QString& path, QSize size, const char* format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(kRed);
    ASSERT_TRUE(image.save(path, format));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Tolerant match for kRed: scaling, XPM conversion and SVG rendering can shift channels a little,
// so red may differ by up to 7 while green and blue need only stay low.
bool isRed(const QColor& c) { return qAbs(c.red() - kRed.red()) < 8 && c.green() < 40 && c.blue() < 50; }

class AppIconsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // AppIcons is one shared instance across tests; clearing it makes reads() count from zero
        // and drops pictures cached by an earlier test.
        AppIcons::instance().clear();
    }
    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }
    // The colour at the middle of `view` as painted.
    static QColor middle(QWidget& view)
    {
        const QImage image = grab(view);
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    QTemporaryDir m_dir;
};

TEST_F(AppIconsTest, ReadsOnlyBoundedRegularPictureFiles)
{
    writeImage(path(QStringLiteral("square.png")), QSize(64, 64), "PNG");
    writeImage(path(QStringLiteral("wide.png")), QSize(64, 32), "PNG");
    writeImage(path(QStringLiteral("old.xpm")), QSize(48, 48), "XPM");
    writeBytes(path(QStringLiteral("vector.svg")),
               R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#dc141e"/></svg>)");
    writeBytes(path(QStringLiteral("noise.png")), QByteArray(500, 'z'));
    // One pixel tall and one pixel wider than kMaxSide, so the file is small on disk and only its
    // claimed dimensions can get it refused.
    writeImage(path(QStringLiteral("huge-claim.png")), QSize(AppIcons::kMaxSide + 1, 1), "PNG");
    // A real picture that only a read past the bound would find whole.
    QFile::copy(path(QStringLiteral("square.png")), path(QStringLiteral("padded.png")));
    {
        QFile padded(path(QStringLiteral("padded.png")));
        ASSERT_TRUE(padded.open(QIODevice::Append));
        // Appending kMaxFileBytes zero bytes pushes the file over the byte bound while the PNG
        // data at its start stays intact.
        padded.write(QByteArray(AppIcons::kMaxFileBytes, '\0'));
    }
    QDir().mkpath(path(QStringLiteral("folder.png")));
    // Opening a FIFO for reading blocks until a writer appears, so if read() ever opened this file
    // the test would hang rather than fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    QFile::link(path(QStringLiteral("square.png")), path(QStringLiteral("link.png")));

    struct Case {
        const char* name;
        QString file;
        QSize expected; // empty: no picture
    };
    // Sizes traced for a side of 34: 64x64 scales to 34x34, and 64x32 keeps its 2:1 aspect as
    // 34x17, since 32 × 34 / 64 = 17.
    const Case cases[] = {
        {"png fitted", path(QStringLiteral("square.png")), {34, 34}},
        {"aspect kept", path(QStringLiteral("wide.png")), {34, 17}},
        {"xpm", path(QStringLiteral("old.xpm")), {34, 34}},
        {"svg", path(QStringLiteral("vector.svg")), {34, 34}},
        {"a link to a picture", path(QStringLiteral("link.png")), {34, 34}},
        {"missing", path(QStringLiteral("gone.png")), {}},
        {"not a picture", path(QStringLiteral("noise.png")), {}},
        {"claims too many pixels", path(QStringLiteral("huge-claim.png")), {}},
        {"larger than the bound", path(QStringLiteral("padded.png")), {}},
        {"a folder", path(QStringLiteral("folder.png")), {}},
        {"a pipe (never opened)", path(QStringLiteral("pipe.png")), {}},
        {"a relative path", QStringLiteral("square.png"), {}},
    };
    for (const Case& c : cases) {
        const QImage image = AppIcons::read(c.file, 34);
        // Mapping a null image to an empty QSize lets one expectation cover both the refused and
        // the accepted files.
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.expected) << c.name;
        if (!image.isNull()) {
            EXPECT_TRUE(isRed(image.pixelColor(image.width() / 2, image.height() / 2))) << c.name;
        }
    }
}

TEST_F(AppIconsTest, DrawsAPathIconOnceReadAndCachesItByPathAndSize)
{
    writeImage(path(QStringLiteral("app.png")), QSize(128, 128), "PNG");
    // A view with no icon set paints only the glossy symbol, so its middle colour is the reference
    // for not yet drawn.
    AppIconView none(34);
    const QColor glossy = middle(none);
    ASSERT_FALSE(isRed(glossy));

    AppIconView first(34);
    AppIconView second(34);
    first.setIcon(path(QStringLiteral("app.png")));
    second.setIcon(path(QStringLiteral("app.png")));
    // The first paint asks; the file is read elsewhere and the view repaints.
    EXPECT_EQ(middle(first), glossy);
    EXPECT_EQ(middle(second), glossy);
    // waitForReads blocks until the background read is done, and processEvents then delivers the
    // result so both views repaint.
    AppIcons::instance().waitForReads();
    QCoreApplication::processEvents();
    EXPECT_TRUE(isRed(middle(first)));
    EXPECT_TRUE(isRed(middle(second)));
    // Both views asked for the same path at the same size, yet only one read happened: the second
    // request did not read the file again.
    EXPECT_EQ(AppIcons::instance().reads(), 1);

    // Another size is another picture; the same size is never read again.
    AppIconView large(56);
    large.setIcon(path(QStringLiteral("app.png")));
    (void)middle(large);
    AppIcons::instance().waitForReads();
    QCoreApplication::processEvents();
    EXPECT_TRUE(isRed(middle(large)));
    AppIconView again(34);
    again.setIcon(path(QStringLiteral("app.png")));
    // Same path and size as the first views, so the cached picture is painted on the first paint
    // with no wait, and reads() stays at 2.
    EXPECT_TRUE(isRed(middle(again)));
    EXPECT_EQ(AppIcons::instance().reads(), 2);

    // An unreadable file keeps the glossy symbol, and is not asked for again.
    writeBytes(path(QStringLiteral("broken.png")), QByteArray("not a picture"));
    AppIconView broken(34);
    broken.setIcon(path(QStringLiteral("broken.png")));
    (void)middle(broken);
    AppIcons::instance().waitForReads();
    QCoreApplication::processEvents();
    EXPECT_EQ(middle(broken), glossy);
    // The failed read still counts once, and the view keeps the glossy symbol in place of a
    // picture.
    EXPECT_EQ(AppIcons::instance().reads(), 3);
}

TEST_F(AppIconsTest, LooksUpThemeNamesInTheIconTheme)
{
    // A theme of one icon in the temporary folder.
    const QString themes = path(QStringLiteral("icons"));
    // The index.theme declares one Fixed 48x48 apps folder, so the icon can be found by its theme
    // name alone.
    QDir().mkpath(themes + QStringLiteral("/fixture/48x48/apps"));
    writeBytes(themes + QStringLiteral("/fixture/index.theme"),
               "[Icon Theme]\nName=fixture\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    writeImage(themes + QStringLiteral("/fixture/48x48/apps/org.example.Red.png"), QSize(48, 48), "PNG");
    // The global QIcon theme settings are saved here and put back at the end, so later tests see
    // the theme they had before.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes});
    QIcon::setThemeName(QStringLiteral("fixture"));

    struct Case {
        const char* name;
        QString icon;
        bool found;
    };
    // A name holding a folder part is expected not to be drawn even though that relative path
    // reaches the same file; an empty name keeps the glossy symbol.
    const Case cases[] = {
        {"a theme name", QStringLiteral("org.example.Red"), true},
        {"with the file's suffix", QStringLiteral("org.example.Red.png"), true},
        {"unknown", QStringLiteral("org.example.Missing"), false},
        {"a folder in the name", QStringLiteral("../fixture/48x48/apps/org.example.Red"), false},
        {"none", QString(), false},
    };
    for (const Case& c : cases) {
        AppIconView view(34);
        view.setIcon(c.icon);
        (void)middle(view);
        QCoreApplication::processEvents();
        EXPECT_EQ(isRed(middle(view)), c.found) << c.name;
    }
    EXPECT_EQ(AppIcons::instance().reads(), 0); // no file was read by path

    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
}

} // namespace
