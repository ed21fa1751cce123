#include "shell/screen_transition.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace {

constexpr QSize kArea(120, 80);

// An opaque made-up screen at pixel ratio 2: a colour ground with a bar, so
// blurring and scaling change pixels.
QPixmap screen(QColor ground, QColor bar)
{
    QPixmap pixmap(kArea * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(ground);
    QPainter p(&pixmap);
    p.fillRect(QRectF(10, 30, 100, 12), bar);
    return pixmap;
}

// A transparent canvas the size of the area at pixel ratio 2.
QImage blank()
{
    QImage image(kArea * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    return image;
}

QImage frame(const TransitionFace& leaving, const TransitionFace& arriving, const Transition& transition,
             double progress)
{
    QImage image = blank();
    QPainter p(&image);
    ScreenTransition::paintFrame(p, QRectF(QPointF(0, 0), kArea), leaving, arriving, transition, progress);
    return image;
}

QImage picture(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

TEST(ScreenTransitionTest, TheChangeBeginsOnTheLeavingScreenAndEndsOnTheArrivingOneExactly)
{
    const QPixmap leaving = screen(Qt::white, Qt::blue);
    const QPixmap arriving = screen(QColor(250, 240, 230), Qt::red);
    for (const double direction : {1.0, -1.0}) {
        const Transition transition = Transition::world(direction, false);
        const auto [from, to] = ScreenTransition::faces(leaving, arriving, transition);
        // The hand-over to and from the live screens shows no jump.
        EXPECT_EQ(frame(from, to, transition, 0.0), picture(leaving));
        EXPECT_EQ(frame(from, to, transition, 1.0), picture(arriving));
        const QImage middle = frame(from, to, transition, 0.5);
        EXPECT_NE(middle, picture(leaving));
        EXPECT_NE(middle, picture(arriving));
    }
}

TEST(ScreenTransitionTest, FacesMadeOverAnEarlierChangesPicturesLookTheSameAsFreshOnes)
{
    const Transition transition = Transition::world(1.0, false);
    const QPixmap leaving = screen(Qt::white, Qt::blue);
    const QPixmap arriving = screen(QColor(250, 240, 230), Qt::red);
    const auto fresh = ScreenTransition::faces(leaving, arriving, transition);
    // The earlier change went the other way between other screens.
    auto earlier = ScreenTransition::faces(screen(Qt::black, Qt::green), screen(Qt::gray, Qt::yellow),
                                           Transition::world(-1.0, false));
    const auto reused = ScreenTransition::faces(leaving, arriving, transition, std::move(earlier));
    for (const double progress : {0.2, 0.5, 0.8})
        EXPECT_EQ(frame(reused.first, reused.second, transition, progress),
                  frame(fresh.first, fresh.second, transition, progress))
            << progress;
}

TEST(ScreenTransitionTest, ASoftenedScreenCoversAsMuchAsItsOpacityAsks)
{
    const Transition transition = Transition::world(1.0, false);
    const auto [from, to] = ScreenTransition::faces(screen(Qt::white, Qt::blue), screen(Qt::black, Qt::red), transition);
    ASSERT_FALSE(from.soft.isNull());
    // Half-way to its far blur, the sharp and soft pictures share the face.
    for (const double opacity : {0.2, 0.6, 1.0}) {
        QImage image = blank();
        QPainter p(&image);
        from.paint(p, QRectF(QPointF(0, 0), kArea), {opacity, from.softBlur / 2, 0.0, 0.0, 1.0});
        p.end();
        EXPECT_NEAR(qAlpha(image.pixel(image.rect().center())), opacity * 255, 3) << opacity;
    }
}

TEST(ScreenTransitionTest, WithMotionReducedNoSoftenedPicturesAreMade)
{
    const Transition fade = Transition::world(1.0, true);
    const auto [from, to] = ScreenTransition::faces(screen(Qt::white, Qt::blue), screen(Qt::black, Qt::red), fade);
    EXPECT_TRUE(from.soft.isNull());
    EXPECT_TRUE(to.soft.isNull());
    // A plain cross-fade, as the looks' own painter draws it.
    for (const double progress : {0.25, 0.5, 0.75}) {
        QImage reference = blank();
        QPainter p(&reference);
        Transition::paint(p, from.sharp, QRectF(QPointF(0, 0), kArea), fade.removal(progress));
        Transition::paint(p, to.sharp, QRectF(QPointF(0, 0), kArea), fade.insertion(progress));
        p.end();
        EXPECT_EQ(frame(from, to, fade, progress), reference) << progress;
    }
}

} // namespace

// A change may start before the arriving screen is pictured: its first frame
// shows nothing of that screen, and the picture given later plays the rest
// as if it had been there from the start.
TEST(ScreenTransitionTest, TheArrivingPictureMayComeAfterTheFirstFrame)
{
    const QPixmap leaving = screen(Qt::white, Qt::blue);
    const QPixmap arriving = screen(QColor(250, 240, 230), Qt::red);
    for (const bool reduce : {false, true}) {
        for (const double direction : {1.0, -1.0}) {
            const Transition transition = Transition::world(direction, reduce);
            const auto [from, to] = ScreenTransition::faces(leaving, arriving, transition);
            auto [sameFrom, none] = ScreenTransition::faces(leaving, QPixmap(), transition);
            EXPECT_EQ(frame(sameFrom, none, transition, 0.0), frame(from, to, transition, 0.0)) << direction;
            const TransitionFace later = TransitionFace::of(arriving, transition.insertion(0.0), std::move(none.soft));
            for (const double progress : {0.3, 0.7, 1.0})
                EXPECT_EQ(frame(from, later, transition, progress), frame(from, to, transition, progress))
                    << reduce << " " << direction << " " << progress;
        }
    }
}
