/*
 * Covers GlowBurst's pure maths (a fixed table of 40 sparks, the ring's radius, width and opacity
 * over time, and the area the ring needs) and its painting at device ratios 1 and 2. It then tests
 * CelebrationSheet presented in an OverlayHost. Those tests check that the note and buttons fit in
 * both languages at each quarantine length, the count-up, single hop and burst on a stepped clock,
 * and reduce motion. They also cover the free and keep choices, whose confirm dialog purges a real
 * quarantine batch. The fixture builds a model and an offscreen 1000×760 window, and step() moves
 * the fake clock and ticks AnimationDriver so every frame lands at a known time.
 */
#include "shell_fixture.h"

#include "design/components/buttons.h"
#include "design/components/confirm_dialog.h"
#include "design/components/glow_burst.h"
#include "design/components/overlay_host.h"
#include "design/mascot/robot_view.h"
#include "design/motion/animation_driver.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/motion_gate.h"
#include "engine/prefs/prefs.h"
#include "shell/celebration_sheet.h"
#include "support/waits.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include <cmath>
#include <numbers>

namespace {

TEST(GlowBurstTest, TheSparkTableIsFixedAndInRange)
{
    const auto& sparks = GlowBurst::sparks();
    ASSERT_EQ(sparks.size(), 40U);
    for (const GlowBurst::Spark& s : sparks) {
        EXPECT_GE(s.angle, 0);
        EXPECT_LT(s.angle, 2 * std::numbers::pi);
        EXPECT_GE(s.reach, 90);
        EXPECT_LT(s.reach, 210);
        EXPECT_GE(s.size, 2);
        EXPECT_LT(s.size, 5.5);
        EXPECT_GE(s.delay, 0);
        EXPECT_LT(s.delay, 0.18);
        EXPECT_GE(s.colour, 0);
        EXPECT_LT(s.colour, 5);
    }
    // Pinning the first spark's values proves the table is fixed, which is why two bursts can draw
    // identical frames.
    EXPECT_NEAR(sparks[0].angle, 0.3317, 1e-4);
    EXPECT_NEAR(sparks[0].reach, 129.7344, 1e-4);
    EXPECT_NEAR(sparks[0].size, 4.3006, 1e-4);
    EXPECT_EQ(sparks[0].colour, 2);
    EXPECT_NEAR(sparks[0].delay, 0.1018, 1e-4);
}

TEST(GlowBurstTest, TheRingGrowsAndFades)
{
    struct Case {
        double t, radius, width, opacity;
    };
    // The ring grows from radius 40 to 128 as its width thins from 7 to 1 and its opacity drops
    // from 0.45 to 0. At t = 0.45 it sits at 117, 4 and 0.225. Past t = 0.9 it holds its end
    // state.
    for (const Case& c : {Case{0, 40, 7, 0.45}, Case{0.45, 117, 4, 0.225}, Case{0.9, 128, 1, 0}, Case{1.5, 128, 1, 0}}) {
        const GlowBurst::Ring ring = GlowBurst::ring(c.t);
        EXPECT_NEAR(ring.radius, c.radius, 1e-9) << c.t;
        EXPECT_NEAR(ring.width, c.width, 1e-9) << c.t;
        EXPECT_NEAR(ring.opacity, c.opacity, 1e-9) << c.t;
    }
}

TEST(GlowBurstTest, TheRingStaysInsideItsAreaAtEveryMoment)
{
    const QRectF area = GlowBurst::ringArea(QSizeF(520, 300));
    // The centre sits 10 px below the middle of a 520×300 area.
    EXPECT_EQ(area.center(), QPointF(260, 160));
    for (int ms = 0; ms <= 1000; ms += 5) {
        const GlowBurst::Ring ring = GlowBurst::ring(ms / 1000.0);
        // The stroke's outer edge and a pixel of antialiasing.
        EXPECT_LE(ring.radius + ring.width / 2 + 1, area.width() / 2) << ms;
    }
}

QImage frame(double t, qreal ratio = 1)
{
    // The image is sized in device pixels, but painting always uses the logical 520×300, so at
    // every ratio the burst lands in the same places.
    QImage image(QSize(520, 300) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    GlowBurst::paint(painter, QSizeF(520, 300), t);
    return image;
}

TEST(GlowBurstTest, ProbesAtTheStartAndAfterTheEnd)
{
    // Centre (260, 160): at t = 0 the ring is lit at radius 40, clear at 60.
    const QImage start = frame(0);
    // The point (300, 160) lies 40 px right of the centre, on the ring. It must be bluer than red,
    // that is cyan.
    EXPECT_GT(qAlpha(start.pixel(300, 160)), 60);
    EXPECT_GT(qBlue(start.pixel(300, 160)), qRed(start.pixel(300, 160)));
    EXPECT_EQ(qAlpha(start.pixel(320, 160)), 0);
    EXPECT_EQ(qAlpha(start.pixel(260, 160)), 0); // no spark yet
    const QImage end = frame(1.5);
    // Sampling every third pixel is enough to catch any leftover stroke or spark after the end.
    for (int y = 0; y < end.height(); y += 3) {
        for (int x = 0; x < end.width(); x += 3)
            ASSERT_EQ(qAlpha(end.pixel(x, y)), 0) << x << "," << y;
    }
    EXPECT_EQ(frame(0.6), frame(0.6)); // two bursts draw the same frame
}

// At ratio 2 the burst covers the same places, at twice the pixels: the ring
// lit at radius 40 and clear at 60, the sparks as wide and as bright.
TEST(GlowBurstTest, RatioTwoDrawsTheSameFrameSharper)
{
    const QImage start = frame(0, 2);
    // The device pixel (600, 320) is the logical point (300, 160) at ratio 2. Likewise (640, 320)
    // is logical 60 px out from the centre.
    EXPECT_GT(qAlpha(start.pixel(600, 320)), 60);
    EXPECT_EQ(qAlpha(start.pixel(640, 320)), 0);
    // Mean alpha over every pixel, which is independent of the pixel count. A ratio near 1 between
    // the two sizes means the same coverage and brightness.
    auto light = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(image.pixel(x, y));
        }
        return sum / (image.width() * image.height());
    };
    for (const double t : {0.3, 0.9}) {
        const double one = light(frame(t));
        EXPECT_GT(one, 0.1) << t;
        EXPECT_NEAR(light(frame(t, 2)) / one, 1.0, 0.1) << t;
    }
}

class CelebrationTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_model = makeModel();
        m_window = std::make_unique<QWidget>();
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->resize(1000, 760);
        m_host = new OverlayHost(m_window.get());
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes first because it owns the host and any sheet, and each sheet is built
        // from *m_model.
        m_window.reset();
        m_model.reset();
        ShellTest::TearDown();
    }
    // Moves the clock and steps every running animation at the new time.
    void step(qint64 ms)
    {
        advance(ms);
        AnimationDriver::instance().tick();
    }
    CelebrationSheet* open(std::optional<QString> id)
    {
        // The sheet celebrates 5000 bytes. An empty id means no quarantine batch stands behind it.
        auto* sheet = new CelebrationSheet(*m_model, 5000, std::move(id));
        // The close callback only counts closes, so tests can tell whether the sheet closed.
        m_host->present(QStringLiteral("celebration"), sheet, [this] { ++m_closed; });
        return sheet;
    }

    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<QWidget> m_window;
    OverlayHost* m_host = nullptr;
    int m_closed = 0;
};

TEST_F(CelebrationTest, TheNoteShowsWholeAtEveryLengthInBothLanguages)
{
    for (const char* language : {"en", "es"}) {
        for (const int days : {3, 7, 14, 30}) {
            setLanguage(language);
            m_defaults->set(Prefs::Key::quarantineDays, days);
            CelebrationSheet* sheet = open(std::nullopt);
            // Lets layout settle, so the geometries below are final.
            QCoreApplication::processEvents();
            const auto* note = sheet->findChild<QLabel*>(QStringLiteral("celebrationNote"));
            ASSERT_NE(note, nullptr);
            const QString at = QStringLiteral("%1, %2 days").arg(QLatin1String(language)).arg(days);
            // A label at least its height-for-width shows its wrapped text whole.
            EXPECT_GE(note->height(), note->heightForWidth(note->width())) << at.toStdString();
            // The note, the buttons and the sheet itself lie whole inside
            // what holds them.
            EXPECT_TRUE(sheet->rect().contains(note->geometry())) << at.toStdString();
            const QRect buttons = sheet->freeButton()->geometry().united(sheet->keepButton()->geometry());
            EXPECT_TRUE(sheet->rect().contains(buttons)) << at.toStdString();
            EXPECT_GE(sheet->height(), sheet->heightForWidth(sheet->width())) << at.toStdString();
            EXPECT_TRUE(sheet->parentWidget()->rect().contains(sheet->geometry())) << at.toStdString();
            // Closed each round, so every language and length starts from a fresh sheet.
            m_host->dismissAll();
        }
    }
}

TEST_F(CelebrationTest, CountsUpThenHopsOnceAndTheBurstStopsForGood)
{
    CelebrationSheet* sheet = open(std::nullopt);
    ASSERT_NE(sheet->burst(), nullptr);
    EXPECT_TRUE(sheet->burst()->playing());
    EXPECT_EQ(sheet->robot()->cheers(), 0);
    // After 950 ms the count has reached 5000 and the robot has hopped exactly once.
    step(950);
    EXPECT_DOUBLE_EQ(sheet->ticker()->value(), 5000);
    EXPECT_EQ(sheet->robot()->cheers(), 1);
    step(700);
    EXPECT_TRUE(sheet->burst()->finished());
    // After 1650 ms the burst is finished. Its frame count must not grow later, which shows it
    // stopped repainting.
    const int frames = sheet->burst()->frames();
    step(500);
    EXPECT_EQ(sheet->burst()->frames(), frames);
    EXPECT_FALSE(sheet->burst()->playing());
    EXPECT_EQ(sheet->counter()->accessibleName(), QStringLiteral("5 KB out of your way"));
}

TEST_F(CelebrationTest, TheRingAndTheRobotDrawWholeInsideTheSheetClearOfTheFigure)
{
    for (const bool reduce : {false, true}) {
        MotionGate::instance().setReduceMotionOverride(reduce);
        CelebrationSheet* sheet = open(std::nullopt);
        QCoreApplication::processEvents();
        const std::string at = reduce ? "reduce motion" : "motion";
        // The robot's whole widget, margins for its hop and shadow included,
        // at its full size: squeezed, it would cut its own glow.
        EXPECT_EQ(sheet->robot()->size(), sheet->robot()->sizeHint()) << at;
        // Under reduce motion the robot widget, with its margins, may overhang the sheet, but the
        // robot's own drawn rect must not.
        EXPECT_TRUE(sheet->rect().contains(sheet->robot()->geometry()) || reduce) << at;
        EXPECT_TRUE(sheet->rect().contains(sheet->robot()->robotRect().toRect().translated(sheet->robot()->pos())))
            << at;
        if (GlowBurst* burst = sheet->burst()) {
            // The ring at its widest: inside the sheet with air above it, and
            // above the figure.
            const QRectF ring = GlowBurst::ringArea(QSizeF(burst->size())).translated(burst->pos());
            EXPECT_GE(ring.top(), 4) << at;
            EXPECT_LE(ring.bottom(), sheet->counter()->geometry().top()) << at;

            // Halfway through, as drawn: down the ring's middle column, rows
            // of nothing, then the ring's cyan before anything else.
            step(450);
            QImage image(sheet->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            sheet->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const int x = int(ring.center().x());
            int top = 0;
            // Walks down the ring's centre column to the first drawn pixel, which should be the
            // ring's outer edge.
            while (top < image.height() && qAlpha(image.pixel(x, top)) == 0)
                ++top;
            EXPECT_GE(top, 4) << at;
            ASSERT_LT(top, int(ring.center().y())) << at;
            const QRgb lit = image.pixel(x, top + 2);
            EXPECT_GT(qBlue(lit), qRed(lit)) << at;
            // The expected top is the centre's y minus 117 minus half the width (2), within 2 px.
            EXPECT_NEAR(top, ring.center().y() - 117 - 2, 2) << at;
        } else {
            EXPECT_TRUE(reduce);
        }
        m_host->dismissAll();
    }
}

TEST_F(CelebrationTest, ReduceMotionShowsTheFigureAtOnceWithoutBurstOrHop)
{
    MotionGate::instance().setReduceMotionOverride(true);
    CelebrationSheet* sheet = open(std::nullopt);
    EXPECT_EQ(sheet->burst(), nullptr);
    // With motion reduced, the final figure shows at once. Stepping 2000 ms must still bring no
    // hop.
    EXPECT_DOUBLE_EQ(sheet->ticker()->value(), 5000);
    step(2000);
    EXPECT_EQ(sheet->robot()->cheers(), 0);
}

TEST_F(CelebrationTest, WithoutABatchFreeItNowClosesWithoutADialog)
{
    CelebrationSheet* sheet = open(std::nullopt);
    QTest::mouseClick(sheet->freeButton(), Qt::LeftButton);
    // Without a batch there is nothing to purge, so the sheet closes at once and leaves the host
    // unblocked.
    EXPECT_EQ(sheet->dialog(), nullptr);
    EXPECT_EQ(m_closed, 1);
    EXPECT_FALSE(m_host->blocking());
}

TEST_F(CelebrationTest, CancelKeepsTheSheetWithOneHopAndFreePurgesAndCloses)
{
    // A batch that is really there.
    m_tree.file(QStringLiteral("home/a.cache"), "12345");
    Quarantine store(m_tree.path(QStringLiteral("data/Cuarentena")), {m_tree.path(QStringLiteral("home"))});
    const Quarantine::MoveResult moved = store.move({{m_tree.path(QStringLiteral("home/a.cache")), 5}}, m_now, 7);
    // The model is rebuilt after the move so that it sees the new batch.
    m_model = makeModel();
    ASSERT_EQ(m_model->batches().size(), 1);

    m_defaults->set(Prefs::Key::quarantineDays, 14);
    CelebrationSheet* sheet = open(moved.batch.id);
    // The keep button's title follows the quarantineDays preference set just before.
    EXPECT_EQ(sheet->keepButton()->title(), QStringLiteral("Keep it 14 days"));
    step(1000);
    QTest::mouseClick(sheet->freeButton(), Qt::LeftButton);
    ASSERT_NE(sheet->dialog(), nullptr);
    EXPECT_EQ(sheet->dialog()->title(), QStringLiteral("Free 5 KB for good?"));
    // Return on the focused cancel button dismisses only the dialog; the sheet stays open.
    QTest::keyClick(sheet->dialog()->cancelButton(), Qt::Key_Return); // Return cancels
    EXPECT_EQ(sheet->dialog(), nullptr);
    EXPECT_EQ(m_closed, 0);
    step(1000);
    // The extra second after the cancel must not bring a second hop.
    EXPECT_EQ(sheet->robot()->cheers(), 1);
    EXPECT_EQ(m_model->batches().size(), 1);

    QTest::mouseClick(sheet->freeButton(), Qt::LeftButton);
    ASSERT_NE(sheet->dialog(), nullptr);
    QTest::mouseClick(sheet->dialog()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(m_closed, 1);
    // The purge ends asynchronously, so the test waits up to 20 s for the batch list to empty.
    ASSERT_TRUE(Waits::until([&] { return m_model->batches().isEmpty(); }, 20000));
}

} // namespace
