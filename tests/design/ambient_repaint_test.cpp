// The ambient loops repaint only what changed between two moments. What they
// name must be enough: every pixel that differs between the whole pictures
// at the two moments lies in the named area, at ratios 1 and 2, over seconds
// of frames.
#include "design/components/robot_scene.h"
#include "design/components/world_header.h"
#include "design/mascot/robot.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/world.h"
#include "support/uitest.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <functional>

namespace {

class AmbientRepaintTest : public UiTest {};

using Painter = std::function<void(QPainter&, double seconds)>;
using Changed = std::function<QRegion(double before, double after, qreal dpr)>;

QImage picture(QSize size, qreal dpr, const Painter& paint, double seconds, const QRegion& clip = {})
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(20, 30, 40));
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!clip.isEmpty())
        p.setClipRegion(clip);
    paint(p, seconds);
    return image;
}

// Walks `frames` steps of `step` seconds; returns how many steps named
// anything, and fails on the first step where a pixel changed outside what
// was named (or something was named though nothing changed in the picture).
int checkFrames(QSize size, qreal dpr, const Painter& paint, const Changed& changed, double step, int frames)
{
    double before = 1000.0;
    QImage was = picture(size, dpr, paint, before);
    int named = 0;
    for (int i = 0; i < frames; ++i) {
        const double after = before + step;
        const QRegion region = changed(before, after, dpr);
        named += region.isEmpty() ? 0 : 1;
        const QImage is = picture(size, dpr, paint, after);
        QRect missed;
        if (is != was) {
            // In device pixels, as the images are.
            QRegion device;
            for (const QRect& r : region)
                device += QRectF(QRectF(r).topLeft() * dpr, QRectF(r).size() * dpr).toAlignedRect();
            for (int y = 0; y < is.height(); ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(was.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(is.constScanLine(y));
                for (int x = 0; x < is.width(); ++x) {
                    if (a[x] != b[x] && !device.contains(QPoint(x, y)))
                        missed |= QRect(x, y, 1, 1);
                }
            }
        }
        if (!missed.isEmpty()) {
            ADD_FAILURE() << "frame " << i << " at ratio " << dpr << ": a change outside the named area in "
                          << missed.x() << "," << missed.y() << " " << missed.width() << "x" << missed.height()
                          << " (device pixels)";
            return named;
        }
        was = is;
        before = after;
    }
    return named;
}

TEST_F(AmbientRepaintTest, aBackdropNamesEveryBubbleThatMovedAndNothingWhenNoneDid)
{
    const World world = World::of(Module::OneTap);
    for (const auto& [size, corner] : {std::pair{QSize(870, 340), 28.0}, std::pair{QSize(1180, 780), 0.0}}) {
        const QRectF rect(QPointF(0, 0), QSizeF(size));
        for (const qreal dpr : {1.0, 2.0}) {
            const int named = checkFrames(
                size, dpr,
                [&](QPainter& p, double seconds) { WorldBackdrop::paint(p, rect, world, corner, seconds); },
                [&](double a, double b, qreal r) { return WorldBackdrop::changed(rect, a, b, r); },
                1.0 / AmbientClock::kSlowRate, 20);
            EXPECT_GT(named, 0);
        }
        // The same moment changes nothing, and a frame changes far less than the whole.
        EXPECT_TRUE(WorldBackdrop::changed(rect, 5.0, 5.0, 1).isEmpty());
        const QRegion frame = WorldBackdrop::changed(rect, 5.0, 5.0 + 1.0 / AmbientClock::kSlowRate, 1);
        qint64 area = 0;
        for (const QRect& r : frame)
            area += qint64(r.width()) * r.height();
        EXPECT_LT(area, qint64(size.width()) * size.height() / 4);
    }
}

TEST_F(AmbientRepaintTest, theRobotSceneNamesItsMovingTilesAndTheRingOnlyWhileTheArcShows)
{
    const QRectF rect(QPointF(0, 0), QSizeF(RobotScene::kSize));
    for (const qreal dpr : {1.0, 2.0}) {
        const int named = checkFrames(
            RobotScene::kSize, dpr, [&](QPainter& p, double seconds) { RobotScene::paint(p, rect, seconds, true, 0); },
            [&](double a, double b, qreal r) { return RobotScene::changed(rect, a, b, false, r); },
            AmbientClock::kFrameMs / 1000.0, 60);
        EXPECT_GT(named, 0);
    }
    // While the arc shows, every frame names the whole track it turns on.
    const double r = RobotScene::kTrack / 2 + 2;
    const QRect track = QRectF(rect.center().x() - r, rect.center().y() - r, 2 * r, 2 * r).toAlignedRect();
    EXPECT_TRUE(RobotScene::changed(rect, 3.0, 3.0, true, 1).contains(track));
    EXPECT_TRUE(RobotScene::changed(rect, 3.0, 3.0, false, 1).isEmpty());
    // Tiles step by whole device pixels: two moments a pixel apart name the
    // tile boxes only, each under the 96 rows that keep a repaint on one thread.
    const QRegion tiles = RobotScene::changed(rect, 0.0, 0.4, false, 1);
    ASSERT_FALSE(tiles.isEmpty());
    for (const QRect& r : tiles)
        EXPECT_LT(r.height(), 96);
}

TEST_F(AmbientRepaintTest, theLiveRobotsGlancesBlinksAndScansStayInItsEyeArea)
{
    // A whole look cycle on the slow grid, and the scan at every frame.
    const QSize size(234, 276);
    const QRectF rect(28, 28.23, 178, LiveRobotPainter::heightFor(178));
    for (const EyeMood mood : {EyeMood::Happy, EyeMood::Scanning, EyeMood::Surprised}) {
        const bool scanning = mood == EyeMood::Scanning;
        for (const qreal dpr : {1.0, 2.0}) {
            const Painter paint = [&](QPainter& p, double seconds) {
                LiveRobotFrame frame;
                frame.mood = mood;
                frame.phase = RobotMotion::lookPhase(seconds);
                LiveRobotPainter::paint(p, rect, frame);
            };
            const Changed eyes = [&](double, double, qreal) {
                return QRegion(LiveRobotPainter::eyeArea(rect).toAlignedRect());
            };
            checkFrames(size, dpr, paint, eyes,
                        scanning ? AmbientClock::kFrameMs / 1000.0 : 1.0 / AmbientClock::kSlowRate,
                        scanning ? 120 : 80);
        }
    }
    // The area is a small part of the robot's.
    const QRectF area = LiveRobotPainter::eyeArea(rect);
    EXPECT_LT(area.width() * area.height(), rect.width() * rect.height() / 3);
}

} // namespace
