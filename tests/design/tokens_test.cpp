/*
 * Checks the design tokens: theme colours under a forced appearance or a stored preference, the
 * call-to-action gradient, pose parsing, the per-module world table, font face choice and
 * registration, the picture cache and the icons. Theme overrides and preferences are global, so
 * each test that sets one clears it before it ends. The picture cache keeps a running decode count
 * shared across tests, so every check takes a baseline and counts the decodes after it. Workers in
 * the global thread pool are waited for before a count is read.
 */
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/pose.h"
#include "design/tokens/resources.h"
#include "design/tokens/world.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QThreadPool>

#include <QtCore/QTemporaryDir>
#include <QtGui/QFontDatabase>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

QColor rgbF(double r, double g, double b, double a = 1.0)
{
    // Builds colours from float components, the same way the expected theme colours are given, so
    // the comparisons are exact.
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

TEST(Theme, adaptiveColoursFollowTheForcedAppearance)
{
    Theme::forceDark(false);
    EXPECT_EQ(Theme::color(Adaptive::Card), QColor(Qt::white));
    Theme::forceDark(true);
    EXPECT_EQ(Theme::color(Adaptive::Card), rgbF(0.08, 0.10, 0.18));
    EXPECT_EQ(Theme::color(Adaptive::Hairline), rgbF(1, 1, 1, 0.08));
    // Clearing the override hands the choice back to the preference and the system, which the next
    // part relies on.
    Theme::forceDark(std::nullopt);

    // The preference forces an appearance whatever the system says.
    Defaults::standard().set(Prefs::Key::appearance, QStringLiteral("dark"));
    EXPECT_TRUE(Theme::isDark());
    EXPECT_EQ(Theme::color(Adaptive::Ground), rgbF(0.04, 0.06, 0.12));
    Defaults::standard().set(Prefs::Key::appearance, QStringLiteral("light"));
    EXPECT_FALSE(Theme::isDark());
    EXPECT_EQ(Theme::color(Adaptive::Ink), rgbF(0.043, 0.106, 0.247));
    // Removing the key, rather than leaving "light", keeps the stored preference from reaching
    // later tests.
    Defaults::standard().remove(Prefs::Key::appearance);
}

TEST(Theme, ctaGradientRunsCornerToCornerThroughBrandBlue)
{
    const QLinearGradient g = Brand::cta(QRectF(10, 20, 100, 50));
    EXPECT_EQ(g.start(), QPointF(10, 20));
    // The gradient runs from the rectangle's top-left to its bottom-right: (10, 20) + (100, 50) =
    // (110, 70).
    EXPECT_EQ(g.finalStop(), QPointF(110, 70));
    ASSERT_EQ(g.stops().size(), 3);
    EXPECT_EQ(g.stops().at(0).second, QColor(0x07, 0x47, 0xD6));
    EXPECT_EQ(g.stops().at(1), (QGradientStop{0.5, Brand::blue()}));
    EXPECT_EQ(g.stops().at(2).second, QColor(0x0F, 0x72, 0xD6));
}

TEST(Pose, parsesOnlyExactRawValues)
{
    // Round trip over all 14 cases: each raw value parses back to its own pose.
    ASSERT_EQ(Poses::allCases().size(), 14u);
    for (Pose pose : Poses::allCases())
        EXPECT_EQ(Poses::fromRaw(Poses::rawValue(pose)), pose);
    EXPECT_EQ(Poses::fromRaw(QStringLiteral("favoritas")), Pose::Favoritas);
    EXPECT_EQ(Poses::allCases().back(), Pose::Favoritas);
    // Capital letters and a trailing space are rejected, so matching is exact.
    for (const char* bad : {"Favoritas", "favoritas ", "visor", ""})
        EXPECT_EQ(Poses::fromRaw(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST(World, sharesColoursAndPosesAsDesigned)
{
    EXPECT_EQ(World::of(Module::Speed).pose, Pose::Limpiando);
    EXPECT_EQ(World::of(Module::Cleanup).pose, Pose::Limpiando);
    EXPECT_EQ(World::of(Module::Quarantine).colors[1], Brand::blue());
    EXPECT_EQ(World::of(Module::OneTap).colors[0], Brand::blue());
    EXPECT_EQ(World::of(Module::Activity).colors[0], Brand::blue());
    EXPECT_EQ(World::of(Module::Clutter).colors[0], Brand::toColor(WorldColors::kClutter[0]));
    EXPECT_EQ(World::of(Module::Media).symbol, QStringLiteral("photo.on.rectangle.angled"));
    // Speed and Cleanup share a pose but still compare unequal, so equality looks at more than the
    // pose.
    EXPECT_NE(World::of(Module::Speed), World::of(Module::Cleanup));

    for (Module module : Module::allCases())
        EXPECT_TRUE(Icons::has(World::of(module).symbol)) << module.rawValue().toStdString();
}

TEST(Font, weightPicksTheFace)
{
    EXPECT_EQ(Font::faceName(QFont::Bold), QStringLiteral("Geist-Bold"));
    EXPECT_EQ(Font::faceName(QFont::DemiBold), QStringLiteral("Geist-SemiBold"));
    // Any weight other than bold or semibold falls back to the medium face.
    for (QFont::Weight w : {QFont::Normal, QFont::Medium, QFont::Black, QFont::ExtraBold, QFont::Light})
        EXPECT_EQ(Font::faceName(w), QStringLiteral("Geist-Medium")) << w;

    const QFont font = Font::geist(16, QFont::DemiBold);
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_EQ(font.pointSize(), -1); // logical pixels, never points
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    // Black has no face of its own, so the font reports medium weight.
    EXPECT_EQ(Font::geist(16, QFont::Black).weight(), QFont::Medium);
}

TEST(Font, registersTheShippedFaces)
{
    // Expects three faces to be registered, and afterwards the family resolves to the shipped one.
    EXPECT_EQ(Font::registerFonts(), 3);
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Geist")));
    EXPECT_EQ(QFontInfo(Font::geist(20, QFont::Bold)).family(), QStringLiteral("Geist"));
}

class ResourcesTest : public ::testing::Test {
protected:
    // Resets the root after each test so a temporary tree's root does not outlive the tree.
    void TearDown() override { Resources::setRoot(QString()); }
};

TEST_F(ResourcesTest, posePictureIsDecodedOnceThenServedFromTheCache)
{
    // Root reset first, so the pose pictures come from the default location and are 600×740.
    Resources::setRoot(QString());
    const int before = Resources::decodeCount();
    const auto first = Resources::image(QStringLiteral("principal"), QStringLiteral("Poses"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(600, 740));
    const auto second = Resources::image(QStringLiteral("principal"), QStringLiteral("Poses"));
    ASSERT_TRUE(second);
    // Same cache key: the second call returns the image already decoded, with no new decode.
    EXPECT_EQ(first->cacheKey(), second->cacheKey());
    EXPECT_EQ(Resources::decodeCount(), before + 1);

    const QPixmap a = Resources::pixmap(QStringLiteral("principal"), QStringLiteral("Poses"), QSize(120, 148), 2.0);
    const QPixmap b = Resources::pixmap(QStringLiteral("principal"), QStringLiteral("Poses"), QSize(120, 148), 2.0);
    // 120×148 logical at ratio 2 gives 240×296 physical pixels, and the second request is served
    // from cache too.
    EXPECT_EQ(a.size(), QSize(240, 296));
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
}

TEST_F(ResourcesTest, aPrefetchedPictureIsDecodedOnceWhetherAskedForDuringTheDecodeOrAfter)
{
    Resources::setRoot(QString());
    const int before = Resources::decodeCount();
    const QStringList names{QStringLiteral("calma"), QStringLiteral("idea")};
    Resources::prefetch(names, QStringLiteral("Poses"));
    // Asked for at once, while the worker may still be decoding.
    for (const QString& name : names) {
        const auto image = Resources::image(name, QStringLiteral("Poses"));
        ASSERT_TRUE(image) << name.toStdString();
        EXPECT_EQ(image->size(), QSize(600, 740));
    }
    QThreadPool::globalInstance()->waitForDone();
    // Waiting on the global pool lets the workers finish first; exactly two decodes means a
    // request made during a decode did not start a second one.
    EXPECT_EQ(Resources::decodeCount(), before + 2);
    EXPECT_TRUE(Resources::image(QStringLiteral("idea"), QStringLiteral("Poses")));
    EXPECT_EQ(Resources::decodeCount(), before + 2);
}

TEST_F(ResourcesTest, posesUsedLeastLatelyAreLetGoAndComeBackTheSame)
{
    Resources::setRoot(QString());
    const auto first = Resources::image(QStringLiteral("principal"), QStringLiteral("Poses"));
    ASSERT_TRUE(first);
    // copy() makes a deep copy, so the comparison later checks pixels even after the cache has let
    // the image go.
    const QImage kept = first->copy();
    const int before = Resources::decodeCount();
    const QStringList others{QStringLiteral("calma"), QStringLiteral("idea"), QStringLiteral("nube"),
                             QStringLiteral("ajustes")};
    for (const QString& name : others)
        ASSERT_TRUE(Resources::image(name, QStringLiteral("Poses")));
    EXPECT_EQ(Resources::decodeCount(), before + 4);
    // The latest is still at hand; the first one was let go.
    EXPECT_TRUE(Resources::image(QStringLiteral("ajustes"), QStringLiteral("Poses")));
    // The most recently used pose is still cached and costs no decode.
    EXPECT_EQ(Resources::decodeCount(), before + 4);
    const auto again = Resources::image(QStringLiteral("principal"), QStringLiteral("Poses"));
    ASSERT_TRUE(again);
    EXPECT_EQ(Resources::decodeCount(), before + 5);
    // The first pose was let go, so this costs a fresh decode, and it must equal the kept copy
    // pixel for pixel.
    EXPECT_EQ(*again, kept);
}

TEST_F(ResourcesTest, aSizeIsReadFromTheHeaderAndTheDecodeGoesAheadOnAWorkerOnce)
{
    Resources::setRoot(QString());
    const int before = Resources::decodeCount();
    // Asked twice, as a layout does: the picture is decoded once, ahead, on
    // a worker (before anyone asked for the picture itself).
    EXPECT_EQ(Resources::size(QStringLiteral("nube"), QStringLiteral("Poses")), QSize(600, 740));
    // Two size queries lead to only one decode, and it runs on a worker rather than in the caller.
    EXPECT_EQ(Resources::size(QStringLiteral("nube"), QStringLiteral("Poses")), QSize(600, 740));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(Resources::decodeCount(), before + 1);
    const auto image = Resources::image(QStringLiteral("nube"), QStringLiteral("Poses"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(600, 740));
    // The picture asked for after the ahead-decode is served from it with no further decode.
    EXPECT_EQ(Resources::decodeCount(), before + 1);

    // An unknown name gives an empty size.
    EXPECT_TRUE(Resources::size(QStringLiteral("missing"), QStringLiteral("Poses")).isEmpty());
}

TEST_F(ResourcesTest, aPoseLetGoIsSentAheadAgainWhenItsSizeIsNextAsked)
{
    Resources::setRoot(QString());
    EXPECT_EQ(Resources::size(QStringLiteral("nube"), QStringLiteral("Poses")), QSize(600, 740));
    QThreadPool::globalInstance()->waitForDone();
    for (const QString& name : {QStringLiteral("calma"), QStringLiteral("idea"), QStringLiteral("ajustes")})
        ASSERT_TRUE(Resources::image(name, QStringLiteral("Poses")));
    const int before = Resources::decodeCount();
    // The next layout asks its size: the picture is decoded on a worker,
    // not by the paint that follows.
    EXPECT_EQ(Resources::size(QStringLiteral("nube"), QStringLiteral("Poses")), QSize(600, 740));
    QThreadPool::globalInstance()->waitForDone();
    // One new decode, done on a worker because of the size query, shows that "nube" had been let
    // go after the other three were loaded.
    EXPECT_EQ(Resources::decodeCount(), before + 1);
    ASSERT_TRUE(Resources::image(QStringLiteral("nube"), QStringLiteral("Poses")));
    EXPECT_EQ(Resources::decodeCount(), before + 1);
}

TEST_F(ResourcesTest, rootPictureIsFoundFromAnyFolderAndFailuresAreNotCached)
{
    TempTree tree;
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(tree.path(QStringLiteral("dot.png"))));
    // A file with the right name whose bytes are not an image, to test that a failed decode gives
    // nothing.
    tree.file(QStringLiteral("Poses/broken.png"), QByteArrayLiteral("not a picture"));
    Resources::setRoot(tree.root());

    // The picture sits at the root, not in an Icons folder, and is still found when asked for
    // under that folder.
    const auto found = Resources::image(QStringLiteral("dot"), QStringLiteral("Icons"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pixelColor(1, 1), QColor(Qt::red));

    EXPECT_FALSE(Resources::image(QStringLiteral("missing"), QStringLiteral("Poses")));
    EXPECT_FALSE(Resources::image(QStringLiteral("broken"), QStringLiteral("Poses")));
    // Now the picture appears: the earlier failure was not remembered.
    ASSERT_TRUE(dot.save(tree.path(QStringLiteral("Poses/missing.png"))));
    // The earlier miss was not cached, so the file saved since then is now found.
    EXPECT_TRUE(Resources::image(QStringLiteral("missing"), QStringLiteral("Poses")));
    EXPECT_TRUE(Resources::pixmap(QStringLiteral("none"), QStringLiteral("Poses"), QSize(10, 10), 1).isNull());
}

TEST(Icons, everyEntryLoadsAndDrawsInTheGivenColour)
{
    for (const Icons::Entry& entry : Icons::table()) {
        const QString symbol = QString::fromLatin1(entry.symbol);
        const QByteArray svg = Icons::svg(symbol, QColor(0x12, 0x34, 0x56));
        ASSERT_FALSE(svg.isEmpty()) << entry.symbol;
        // Every `currentColor` must be replaced by the given colour before drawing.
        EXPECT_FALSE(svg.contains("currentColor")) << entry.symbol;

        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Icons::paint(painter, QRectF(0, 0, 48, 48), symbol, QColor(0x12, 0x34, 0x56));
        painter.end();
        bool tinted = false;
        bool black = false;
        // The outer loop stops after the first row that holds the tint, so black is only looked
        // for up to that row.
        for (int y = 0; y < 48 && !tinted; ++y) {
            for (int x = 0; x < 48; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only fully opaque pixels count, because antialiased edges blend colours.
                tinted |= c.alpha() == 255 && c.rgb() == QColor(0x12, 0x34, 0x56).rgb();
                black |= c.alpha() == 255 && c.rgb() == QColor(Qt::black).rgb();
            }
        }
        EXPECT_TRUE(tinted) << entry.symbol;
        EXPECT_FALSE(black) << entry.symbol;
    }
}

TEST(Icons, unknownSymbolDrawsNothing)
{
    EXPECT_FALSE(Icons::has(QStringLiteral("no.such.symbol")));
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Icons::paint(painter, QRectF(0, 0, 16, 16), QStringLiteral("no.such.symbol"), Qt::red);
    painter.end();
    // The centre pixel stays transparent: nothing is drawn for an unknown symbol.
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0);
    EXPECT_TRUE(Icons::pixmap(QStringLiteral("no.such.symbol"), QSize(16, 16), Qt::red, 1).isNull());
}

} // namespace
