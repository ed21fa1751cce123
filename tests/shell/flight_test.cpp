/*
 * Tests the chip that flies from the pointer to a sidebar row when something arrives. FlightPath
 * tests check the pure geometry: a point on the arc, the chip's scale and opacity, the landing
 * target and pointer clamping. FlightLayer tests drive time with advance() against a model. The
 * chip lands at 750 ms, which counts an arrival, and the celebration follows 350 ms later. With no
 * pointer, or with reduce motion on, both happen at once. A new arrival finishes the pending one
 * at once before it starts its own flight.
 */
#include "shell_fixture.h"

#include "design/motion/motion_gate.h"
#include "shell/flight_layer.h"
#include "shell/flight_path.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>

namespace {

TEST(FlightPathTest, FollowsTheArcAboveTheHigherEnd)
{
    // Control point (65, 260); halfway the chip is at (65, 355).
    EXPECT_EQ(FlightPath::point(0.5, {100, 500}, {30, 400}), QPointF(65, 355));
    EXPECT_EQ(FlightPath::point(0, {100, 500}, {30, 400}), QPointF(100, 500));
    EXPECT_EQ(FlightPath::point(1, {100, 500}, {30, 400}), QPointF(30, 400));
    // Outside 0...1 (and NaN) is clamped.
    EXPECT_EQ(FlightPath::point(-2, {100, 500}, {30, 400}), QPointF(100, 500));
    EXPECT_EQ(FlightPath::point(7, {100, 500}, {30, 400}), QPointF(30, 400));
    // A NaN position is treated as the start.
    EXPECT_EQ(FlightPath::point(std::nan(""), {100, 500}, {30, 400}), QPointF(100, 500));
}

TEST(FlightPathTest, ShrinksAndFadesOverTheLastStretch)
{
    struct Case {
        double t;
        double scale;
        double opacity;
    };
    // The scale falls steadily from 1 at the start to 0.5 at the end, so it is 0.75 at t = 0.5.
    // The opacity stays 1 up to t = 0.85 and then falls to 0 at t = 1. At 0.925, halfway through
    // that last stretch, it is 0.5.
    for (const Case& c : {Case{0, 1, 1}, Case{0.5, 0.75, 1}, Case{0.85, 0.575, 1}, Case{0.925, 0.5375, 0.5},
                          Case{1, 0.5, 0}}) {
        const FlightPath::Look look = FlightPath::look(c.t);
        EXPECT_NEAR(look.scale, c.scale, 1e-9) << c.t;
        EXPECT_NEAR(look.opacity, c.opacity, 1e-9) << c.t;
    }
}

TEST(FlightPathTest, LandsBesideTheRowIconAndClampsThePointer)
{
    // The target is the row's vertical centre (300 + 44 / 2 = 322) and 26 in from its left edge
    // (10 + 26 = 36).
    EXPECT_EQ(FlightPath::target(QRectF(10, 300, 236, 44)), QPointF(36, 322));
    // Each coordinate is clamped to the host size: x -50 becomes 0, and y 900 becomes the height,
    // 780.
    EXPECT_EQ(FlightPath::clampPointer(QPointF(-50, 900), QSizeF(1180, 780)), QPointF(0, 780));
    EXPECT_EQ(FlightPath::clampPointer(std::nullopt, QSizeF(1180, 780)), std::nullopt);
}

class FlightTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_model = makeModel();
        m_host.resize(1180, 780);
        // The anchor and the pointer are read through callbacks, so a test can change m_anchor or
        // m_pointer and the layer sees the new value on its next read.
        m_layer = new FlightLayer(*m_model, [this] { return m_anchor; }, &m_host);
        m_layer->resize(1180, 780);
        m_layer->setPointer([this] { return m_pointer; });
    }

    Arrival arrival(qint64 bytes)
    {
        // Only the byte count is set. Two arrivals are told apart here by their bytes.
        Arrival a;
        a.bytes = bytes;
        return a;
    }

    std::unique_ptr<AppModel> m_model;
    QWidget m_host;
    FlightLayer* m_layer = nullptr;
    QRectF m_anchor{10, 500, 236, 44};
    std::optional<QPointF> m_pointer = QPointF(700, 300);
};

TEST_F(FlightTest, LandsAfter750AndCelebratesAfter1100)
{
    const Arrival a = arrival(1'500'000);
    m_layer->land(a);
    EXPECT_TRUE(m_layer->flying());
    // The flight starts at the pointer's current position.
    EXPECT_EQ(m_layer->from(), QPointF(700, 300));
    // At 749 ms nothing has landed yet. One more millisecond makes 750, which lands the chip and
    // counts the arrival.
    advance(749);
    EXPECT_EQ(m_model->arrivals(), 0);
    advance(1);
    EXPECT_FALSE(m_layer->flying());
    EXPECT_EQ(m_model->arrivals(), 1);
    EXPECT_FALSE(m_model->celebration().has_value());
    // The celebration comes 350 ms after landing, at 1100 ms in all.
    advance(349);
    EXPECT_FALSE(m_model->celebration().has_value());
    advance(1);
    EXPECT_EQ(m_model->celebration(), a);
}

TEST_F(FlightTest, WithoutPointerOrUnderReduceMotionAllHappensAtOnce)
{
    // With no pointer there is no start point, so landing and celebration happen at once.
    m_pointer.reset();
    m_layer->land(arrival(10));
    EXPECT_FALSE(m_layer->flying());
    EXPECT_EQ(m_model->arrivals(), 1);
    EXPECT_TRUE(m_model->celebration().has_value());

    m_pointer = QPointF(1, 1);
    // Reduce motion also skips the flight even though a pointer is now known.
    MotionGate::instance().setReduceMotionOverride(true);
    const Arrival b = arrival(20);
    m_layer->land(b);
    EXPECT_FALSE(m_layer->flying());
    EXPECT_EQ(m_model->arrivals(), 2);
    EXPECT_EQ(m_model->celebration(), b);
}

TEST_F(FlightTest, WithoutAnchorNoChipIsDrawnButTheLandingComes)
{
    // An empty anchor rect leaves the chip nowhere to land.
    m_anchor = QRectF();
    m_layer->land(arrival(0));
    QImage image(m_layer->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    m_layer->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    bool painted = false;
    // Samples every fourth pixel in each direction and stops at the first one that is not fully
    // transparent.
    for (int y = 0; y < image.height() && !painted; y += 4) {
        for (int x = 0; x < image.width() && !painted; x += 4)
            painted = qAlpha(image.pixel(x, y)) != 0;
    }
    EXPECT_FALSE(painted);
    // Even with nothing drawn, the landing still comes at 750 ms and the celebration 350 ms after
    // it.
    advance(750);
    EXPECT_EQ(m_model->arrivals(), 1);
    advance(350);
    EXPECT_TRUE(m_model->celebration().has_value());
}

TEST_F(FlightTest, ASecondArrivalMidFlightLandsTheFirstAtOnce)
{
    const Arrival first = arrival(100);
    const Arrival second = arrival(200);
    m_layer->land(first);
    advance(300);
    // A second land() arrives 300 ms into the first flight.
    m_layer->land(second);
    // The first landed and celebrated; the second flies.
    EXPECT_EQ(m_model->arrivals(), 1);
    EXPECT_EQ(m_model->celebration(), first);
    EXPECT_TRUE(m_layer->flying());
    advance(750);
    EXPECT_EQ(m_model->arrivals(), 2);
    advance(350);
    EXPECT_EQ(m_model->celebration(), second);
}

TEST_F(FlightTest, ASecondArrivalWhileWaitingCelebratesTheFirstAtOnce)
{
    const Arrival first = arrival(100);
    m_layer->land(first);
    advance(900); // landed, celebration not yet
    EXPECT_EQ(m_model->arrivals(), 1);
    const Arrival second = arrival(200);
    m_layer->land(second);
    EXPECT_EQ(m_model->arrivals(), 1);
    EXPECT_EQ(m_model->celebration(), first);
    // 1100 ms covers the second arrival's whole flight and its wait before celebrating.
    advance(1100);
    EXPECT_EQ(m_model->arrivals(), 2);
    EXPECT_EQ(m_model->celebration(), second);
}

TEST_F(FlightTest, AChipOfNoBytesStillFliesOnTheArc)
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // A chip for zero bytes, halfway along an arc whose two ends are at the same height.
        FlightLayer::paintChip(painter, 0, {300, 300}, {100, 300}, 0.5);
    }
    // Halfway along the arc the chip sits above the straight line.
    const QPointF centre = FlightPath::point(0.5, {300, 300}, {100, 300});
    // Even with both ends at y = 300, the arc bows upward, so the chip's centre is above the line
    // and painted.
    EXPECT_LT(centre.y(), 300);
    EXPECT_NE(qAlpha(image.pixel(centre.toPoint())), 0);
}

} // namespace
