/*
 * Tests the dashboard and home components of the design kit through their public calls and static
 * helpers. These include folder-name sentences in English and Spanish, the folder access card's
 * buttons, the scanning bar's painting, ActionBar's states, and the rules of DashCard, ShareBar
 * and ScoreMeter. They also cover byte text, RecommendTile, HeroButton's redrawn look, and
 * PictureCache's clip and band painting and its size limit. Pure functions are checked against
 * tables of cases; widgets are clicked with QTest or rendered to images whose pixels are compared.
 * The language is switched with setSpanish and the theme with Theme::forceDark, and each is set
 * back before its test ends.
 */
#include "design/components/buttons.h"
#include "design/components/dashboard.h"
#include "design/components/folder_access_card.h"
#include "design/components/home_pieces.h"
#include "design/components/module_icon.h"
#include "design/components/scan_cards.h"
#include "design/painters/picture_cache.h"
#include "design/tokens/brand.h"
#include "engine/prefs/text.h"
#include "platform/system_panes.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtGui/QPainter>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Fixture adding nothing to UiTest.
class KitTest : public UiTest {};

TEST_F(KitTest, folderNamesJoinForASentenceInBothLanguages)
{
    struct Case {
        QStringList folders;
        bool spanish;
        const char* names;
    };
    const QString home = QStringLiteral("/home/ana/");
    // No folders give an empty string, and a trailing slash is ignored. In Spanish the known home
    // folders are translated, while Projects keeps its name. Names are joined with commas and
    // "and" or "y" before the last. Markup stays as literal characters, a line break becomes a
    // space, and right-to-left names pass unchanged.
    const Case cases[] = {
        {{}, false, ""},
        {{home + QStringLiteral("Documents")}, true, "Documentos"},
        {{home + QStringLiteral("Documents/")}, false, "Documents"},
        {{home + QStringLiteral("Desktop"), home + QStringLiteral("Downloads"), home + QStringLiteral("Projects")},
         false,
         "Desktop, Downloads and Projects"},
        {{home + QStringLiteral("Desktop"), home + QStringLiteral("Downloads"), home + QStringLiteral("Projects")},
         true,
         "Escritorio, Descargas y Projects"},
        {{home + QStringLiteral("Music"), home + QStringLiteral("<b>a & b")}, false, "Music and <b>a & b"},
        {{home + QStringLiteral("two\nlines")}, false, "two lines"},
        {{home + QString::fromUtf8("מסמכים")}, false, "מסמכים"},
    };
    for (const Case& c : cases) {
        setSpanish(c.spanish);
        EXPECT_EQ(FolderAccessCard::names(c.folders), QString::fromUtf8(c.names));
    }
    // The headline puts the joined names after a fixed prefix; with no folders only the prefix is
    // left, ending in ": ".
    setSpanish(true);
    EXPECT_EQ(FolderAccessCard::headline({home + QStringLiteral("Documents")}),
              QStringLiteral("El sistema no me deja ver: Documentos"));
    setSpanish(false);
    EXPECT_EQ(FolderAccessCard::headline({}), QStringLiteral("The system won't let me see: "));
}

TEST_F(KitTest, folderCardOffersSettingsOnlyWhereTheDesktopHasAPane)
{
    int searches = 0;
    int opened = 0;
    // No pane is available by default, so the card has no settings button. Its headline is plain
    // text, so the <b> in the path shows literally.
    FolderAccessCard card({QStringLiteral("/home/ana/<b>x</b>")}, [&] { ++opened; }, [&] { ++searches; });
    EXPECT_EQ(card.openSettingsButton(), nullptr);
    EXPECT_EQ(card.headlineLabel()->textFormat(), Qt::PlainText);
    QTest::mouseClick(card.searchAgainButton(), Qt::LeftButton);
    EXPECT_EQ(searches, 1);
    EXPECT_FALSE(SystemPanes::canOpen(SystemPanes::Pane::FolderAccess));

    // ScopedAnswer makes canOpen answer true while it lives. A card built now therefore gets a
    // settings button, and clicking it runs the first callback.
    const SystemPanes::ScopedAnswer fake([](SystemPanes::Pane) { return true; });
    FolderAccessCard withPane({}, [&] { ++opened; }, [] {});
    ASSERT_NE(withPane.openSettingsButton(), nullptr);
    QTest::mouseClick(withPane.openSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST_F(KitTest, scanningBarShowsEmptyFullOrAMovingBand)
{
    // Paints the bar into a 200 × 10 white image so single pixels can be checked for the fill
    // colour.
    const auto bar = [](std::optional<double> progress, double phase) {
        QImage image(200, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        ScanningCard::paintBar(p, QRectF(0, 0, 200, 10), progress, phase);
        p.end();
        return image;
    };
    const auto isBlue = [](const QColor& c) { return c.blue() > 200 && c.red() < 100; };
    EXPECT_FALSE(isBlue(bar(0.0, 0).pixelColor(100, 5)));
    // NaN progress is drawn like an empty bar, not as a moving band.
    EXPECT_FALSE(isBlue(bar(std::nan(""), 0).pixelColor(20, 5)));
    EXPECT_TRUE(isBlue(bar(1.0, 0).pixelColor(190, 5)));
    // 0.37 of 200 px is 74 px of fill, so x = 70 is inside it and x = 80 is past it.
    EXPECT_TRUE(isBlue(bar(0.37, 0).pixelColor(70, 5)));
    EXPECT_FALSE(isBlue(bar(0.37, 0).pixelColor(80, 5)));
    // Without progress a band moves across: where it is depends on the phase.
    EXPECT_TRUE(isBlue(bar(std::nullopt, 0.5).pixelColor(100, 5)));
    // At phase 0 the band is away from the middle of the bar.
    EXPECT_FALSE(isBlue(bar(std::nullopt, 0.0).pixelColor(100, 5)));
    // pulseAt gives 1.0 at time 0 and 0.35 at 0.6, checked to within 1e-9.
    EXPECT_NEAR(ScanningCard::pulseAt(0.0), 1.0, 1e-9);
    EXPECT_NEAR(ScanningCard::pulseAt(0.6), 0.35, 1e-9);
}

TEST_F(KitTest, actionBarWrapsAWarningAndShowsWorkUnderWay)
{
    const QString warning = QStringLiteral(
        "2 of what's marked is in the cloud folder: moving it also removes it from your other devices until it is "
        "put back. Everything waits 7 days in quarantine.");
    QWidget frame;
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(0, 0, 0, 0);
    // An enabled bar with a secondary button; the warning is long enough that at 640 px it must
    // wrap.
    auto* bar = new ActionBar(warning, QStringLiteral("Move 1.2 GB"), true,
                              ActionBar::Secondary{QStringLiteral("Move to a disk…"), [] {}}, [] {});
    column->addWidget(bar);
    column->addStretch(1);
    frame.resize(640, 300);
    frame.show();
    QCoreApplication::processEvents();
    const QLabel* summary = bar->summary();
    EXPECT_EQ(summary->text(), warning);
    // The label gets at least the height it asks for at its width, which here is more than two
    // lines.
    EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));
    EXPECT_GT(summary->height(), 2 * summary->fontMetrics().height()); // on three lines or more
    EXPECT_FALSE(bar->busyBar()->isVisible());

    // setWorking replaces the summary text and shows a moving busy bar.
    bar->setWorking(QStringLiteral("Copying…"));
    EXPECT_EQ(summary->text(), QStringLiteral("Copying…"));
    EXPECT_TRUE(bar->busyBar()->isVisible());
    EXPECT_TRUE(bar->busyBar()->moving());
    // A state set during work is held back: the summary keeps the work text until setWorking gets
    // an empty text, which brings back the latest state rather than the first one.
    bar->setState(QStringLiteral("Now this"), QStringLiteral("Move"), false);
    EXPECT_EQ(summary->text(), QStringLiteral("Copying…")); // the work speaks until it ends
    bar->setWorking({});
    EXPECT_EQ(summary->text(), QStringLiteral("Now this"));
    EXPECT_FALSE(bar->busyBar()->isVisible());
    EXPECT_FALSE(bar->busyBar()->moving());
}

TEST_F(KitTest, actionBarDisablesBothButtonsAndMayHaveNoSecondary)
{
    int moved = 0;
    // Passing false for enabled disables both the main and the secondary button, so the click
    // reaches no callback.
    ActionBar off(QStringLiteral("3 items"), QStringLiteral("Move"), false,
                  ActionBar::Secondary{QStringLiteral("Compress"), [] {}}, [&] { ++moved; });
    EXPECT_FALSE(off.button()->isEnabled());
    ASSERT_NE(off.secondary(), nullptr);
    EXPECT_FALSE(off.secondary()->isEnabled());
    QTest::mouseClick(off.button(), Qt::LeftButton);
    EXPECT_EQ(moved, 0);
    // std::nullopt in place of a Secondary makes no secondary button at all.
    ActionBar on(QStringLiteral("3 items"), QStringLiteral("Move"), true, std::nullopt, [&] { ++moved; });
    EXPECT_EQ(on.secondary(), nullptr);
    QTest::mouseClick(on.button(), Qt::LeftButton);
    EXPECT_EQ(moved, 1);
}

TEST_F(KitTest, startCardRunsItsAction)
{
    int started = 0;
    StartCard card(QStringLiteral("Let me look"), QStringLiteral("Scan"), [&] { ++started; });
    QTest::mouseClick(card.button(), Qt::LeftButton);
    EXPECT_EQ(started, 1);
}

TEST_F(KitTest, dashCardIsAButtonOnlyWithAnAction)
{
    // With no module and no action the card is not a button: it has no chevron, no info symbol and
    // no focus, and a plain IconChip as its icon.
    DashCard still({QStringLiteral("sparkles"), Brand::blue(), std::nullopt, QStringLiteral("Found"), std::nullopt});
    EXPECT_FALSE(still.isButton());
    EXPECT_EQ(still.chevron(), nullptr);
    EXPECT_EQ(still.infoSymbol(), nullptr);
    EXPECT_EQ(still.focusPolicy(), Qt::NoFocus);
    EXPECT_NE(dynamic_cast<IconChip*>(still.icon()), nullptr);

    int opened = 0;
    // A module gives a ModuleIcon, info text gives an info symbol, and the action makes the whole
    // card clickable.
    DashCard card({QStringLiteral("sparkles"), Brand::blue(), Module::Media, QStringLiteral("Media"),
                   QStringLiteral("What <i>counts</i> & why")},
                  [&] { ++opened; });
    card.resize(300, 160);
    card.setAttribute(Qt::WA_DontShowOnScreen);
    card.show();
    EXPECT_TRUE(card.isButton());
    EXPECT_NE(card.chevron(), nullptr);
    EXPECT_NE(dynamic_cast<ModuleIcon*>(card.icon()), nullptr);
    ASSERT_NE(card.infoSymbol(), nullptr);
    EXPECT_EQ(card.infoSymbol()->accessibleName(), QStringLiteral("What <i>counts</i> & why"));
    // The tooltip escapes the text and wraps it in qt tags, while the accessible name keeps it
    // raw.
    EXPECT_EQ(card.infoSymbol()->toolTip(), QStringLiteral("<qt>What &lt;i&gt;counts&lt;/i&gt; &amp; why</qt>"));
    // A screen reader hears the words, never the tooltip's markup.
    QAccessibleInterface* info = QAccessible::queryAccessibleInterface(card.infoSymbol());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(QAccessible::Description), QStringLiteral("What <i>counts</i> & why"));
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(opened, 1);
    // When hovered, the card casts two shadows.
    card.setHovered(true);
    EXPECT_EQ(card.shadows().size(), 2);
}

TEST(DashKit, shareBarWidthKeepsAStubAndFillsAtMost)
{
    // fillWidth works on a 200 px track. Half gives 100, and anything above one is held at 200.
    // Zero, negatives, NaN, minus infinity and fractions too small to reach the stub (0.01 would
    // give 2 px) all give the 8 px stub.
    const std::pair<double, double> cases[] = {{0.0, 8},    {-1.0, 8},  {std::nan(""), 8}, {0.5, 100},
                                               {1.5, 200}, {0.01, 8}, {-std::numeric_limits<double>::infinity(), 8}};
    for (const auto& [fraction, width] : cases)
        EXPECT_DOUBLE_EQ(ShareBar::fillWidth(200, fraction), width) << fraction;
}

TEST(DashKit, scoreMeterLightsAndColours)
{
    struct Case {
        int score;
        int lit;
        QColor colour;
    };
    // Lit segments: none below 10, one at 10, three from 50 to 60, four at 84 and 85, five from 90
    // up. Colour: warning below 60, blue from 60 to 84, success from 85. Scores out of range take
    // the nearest end.
    const Case cases[] = {{9, 0, Brand::warning()},   {10, 1, Brand::warning()}, {50, 3, Brand::warning()},
                          {59, 3, Brand::warning()},  {60, 3, Brand::blue()},    {84, 4, Brand::blue()},
                          {85, 4, Brand::success()},  {90, 5, Brand::success()}, {100, 5, Brand::success()},
                          {-20, 0, Brand::warning()}, {140, 5, Brand::success()}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreMeter::litFor(c.score), c.lit) << c.score;
        EXPECT_EQ(ScoreMeter::colourFor(c.score), c.colour) << c.score;
    }
}

TEST_F(KitTest, bytesBelowOneReadZeroKilobytes)
{
    // Zero and negative byte counts read "0 KB"; positive counts use Text::bytes.
    EXPECT_EQ(FoundLine::bytesText(0), QStringLiteral("0 KB"));
    EXPECT_EQ(FoundLine::bytesText(-5), QStringLiteral("0 KB"));
    EXPECT_EQ(FoundLine::bytesText(1), Text::bytes(1));
    EXPECT_EQ(FoundLine::bytesText(5'000'000), Text::bytes(5'000'000));
    // For a 42 px chip the expected corner is 0.32 × 42 and the expected symbol is 0.42 × 42.
    EXPECT_DOUBLE_EQ(IconChip::metricsFor(42).corner, 13.44);
    EXPECT_DOUBLE_EQ(IconChip::metricsFor(42).symbol, 17.64);
}

TEST_F(KitTest, recommendTileIsOneClickableLeafThatGrowsOnHover)
{
    int chosen = 0;
    // Built with 0 as its third argument, the tile's accessible name holds "0 KB", the same text
    // bytesText gives for zero.
    RecommendTile tile(Module::Cleanup, QStringLiteral("Caches"), 0, true, [&] { ++chosen; });
    tile.resize(tile.sizeHint());
    tile.setAttribute(Qt::WA_DontShowOnScreen);
    tile.show();
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(tile.accessibleName().contains(QStringLiteral("0 KB")));
    tile.setHovered(true);
    // Hover grows the tile past scale 1 and gives it one shadow.
    EXPECT_GT(tile.hoverLook().scale, 1.0);
    EXPECT_EQ(tile.shadows().size(), 1);
}

// A still hero button is copied from a picture: after each change it shows
// what a button made in that state shows.
TEST_F(KitTest, aRestingHeroButtonShowsWhatAFreshOneShows)
{
    // Renders the button at its size hint, at device pixel ratio 2, onto a transparent image, so
    // two shots can be compared pixel by pixel.
    const auto shot = [](HeroButton& button) {
        button.resize(button.sizeHint());
        QImage image(button.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        button.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    HeroButton kept(QStringLiteral("Next"), QStringLiteral("chevron.right"), false, true);
    // A first shot taken before any change; its image is not kept.
    shot(kept);
    struct Case {
        const char* name;
        std::function<void(HeroButton&)> change;
        QString label;
        QString symbol;
        bool prominent;
        bool dark;
    };
    // The changes build on each other: each case's expected label, symbol and look are the state
    // left by all earlier cases plus its own change.
    const QList<Case> cases{
        {"label", [](HeroButton& b) { b.setFace(QStringLiteral("Siguiente"), QStringLiteral("chevron.right"), Anim::Instant); },
         QStringLiteral("Siguiente"), QStringLiteral("chevron.right"), true, false},
        {"symbol", [](HeroButton& b) { b.setFace(QStringLiteral("Siguiente"), QStringLiteral("arrow.right"), Anim::Instant); },
         QStringLiteral("Siguiente"), QStringLiteral("arrow.right"), true, false},
        {"glass", [](HeroButton& b) { b.setProminent(false); }, QStringLiteral("Siguiente"), QStringLiteral("arrow.right"),
         false, false},
        // The button looks the same in both appearances; the picture must still be right.
        {"dark", [](HeroButton&) { Theme::forceDark(true); }, QStringLiteral("Siguiente"), QStringLiteral("arrow.right"),
         false, true},
    };
    QImage before = shot(kept);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(kept);
        const QImage after = shot(kept);
        // A button built directly in the expected state is the reference the changed one must
        // match.
        HeroButton fresh(c.label, c.symbol, false, c.prominent);
        EXPECT_EQ(after, shot(fresh));
        // Every change except the dark one must also change the picture.
        if (!c.dark) {
            EXPECT_NE(after, before);
        }
        before = after;
    }
    // Dark mode is forced for the whole application, so it is switched back before other tests
    // run.
    Theme::forceDark(false);
}

// A repaint of a few places is painted one rectangle at a time, each under
// its own clip, and shows what one pass over the whole shows.
TEST_F(KitTest, aRepaintOfSeveralPlacesIsPaintedOneRectangleAtATime)
{
    // A widget that paints a fixed picture through forEachClipRect and records the clip it is
    // given on each call.
    class Canvas : public QWidget {
    public:
        QList<QRect> clips;
        QImage picture{QSize(120, 90), QImage::Format_ARGB32_Premultiplied};
        Canvas()
        {
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.fillRect(QRect(10, 10, 100, 70), QColor(200, 40, 40, 180));
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
            PictureCache::forEachClipRect(p, [&] {
                clips.append(p.clipBoundingRect().toAlignedRect());
                p.drawImage(QPoint(0, 0), picture);
            });
        }
    };
    Canvas canvas;
    canvas.resize(120, 90);
    canvas.show();
    ASSERT_TRUE(Waits::windowExposed(&canvas));
    const QRect a(0, 0, 40, 30);
    const QRect b(60, 50, 50, 30);
    canvas.clips.clear();
    // A region of two separate rectangles gives two calls, each clipped to one of them, in the
    // region's order.
    canvas.repaint(QRegion(a) + b);
    EXPECT_EQ(canvas.clips, (QList<QRect>{a, b}));
    // One place alone is painted in one pass, with no clip of its own.
    canvas.clips.clear();
    canvas.repaint(a);
    EXPECT_EQ(canvas.clips.size(), 1);
    // In the places painted, the same pixels as a pass over the whole.
    const auto render = [&](const QRegion& region) {
        QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        canvas.render(&image, {}, region);
        return image;
    };
    const QImage whole = render(QRegion(canvas.rect()));
    canvas.clips.clear();
    const QImage parts = render(QRegion(a) + b);
    // Rendering with a two-rectangle region also goes through the callback twice.
    EXPECT_EQ(canvas.clips.size(), 2);
    EXPECT_EQ(parts.copy(a), whole.copy(a));
    EXPECT_EQ(parts.copy(b), whole.copy(b));
}

// A picture made in bands of rows is the picture made in one pass, at
// ratios 1 and 2, for fills that cross the bands' edges.
TEST_F(KitTest, aPictureMadeInBandsEqualsOneMadeInOnePass)
{
    // Runs at ratios 1 and 2, since the band edges fall on different device rows at each.
    for (const qreal dpr : {1.0, 2.0}) {
        const QSizeF size(300, 230);
        const auto make = [&](bool bands) {
            QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // The radial gradient and an ellipse with fractional radii both cross the bands'
            // edges, so any difference at an edge makes the two images unequal.
            const auto draw = [&] {
                QRadialGradient glow(QPointF(220, 40), 260);
                glow.setColorAt(0, QColor(40, 120, 250, 200));
                glow.setColorAt(1, QColor(40, 120, 250, 0));
                p.fillRect(QRectF(QPointF(0, 0), size), QColor(240, 244, 250));
                p.fillRect(QRectF(QPointF(0, 0), size), glow);
                p.setBrush(QColor(250, 80, 40, 160));
                p.drawEllipse(QPointF(150, 115), 90.5, 70.25);
            };
            if (bands)
                PictureCache::inBands(p, QRectF(QPointF(0, 0), size), draw);
            else
                draw();
            return image;
        };
        EXPECT_EQ(make(true), make(false)) << dpr;
    }
}

TEST(PictureCacheLimit, growsWithTheSquareOfTheDevicePixelRatio)
{
    struct Case {
        double ratio;
        int kib;
    };
    // The limit is kLimitKiB times the ratio squared: 1.5 gives 9/4 times and 2 gives 4 times.
    // Ratios below 1 keep the base limit, and 8 gives 16 times, the same as a ratio of 4.
    for (const Case c : {Case{1.0, PictureCache::kLimitKiB}, Case{1.5, PictureCache::kLimitKiB * 9 / 4},
                         Case{2.0, PictureCache::kLimitKiB * 4}, Case{0.5, PictureCache::kLimitKiB},
                         Case{8.0, PictureCache::kLimitKiB * 16}})
        EXPECT_EQ(PictureCache::limitKiB(c.ratio), c.kib) << c.ratio;
}

} // namespace
