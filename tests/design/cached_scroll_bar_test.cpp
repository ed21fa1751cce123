/*
 * Checks that CachedScrollBar, a scroll bar that keeps a rendered picture of itself, paints the
 * same pixels as a plain QScrollBar. It also counts how often it really draws. picture() renders a
 * bar into an image at a given device pixel ratio over a fixed light fill. setUp() gives both bars
 * the same size, range, page step and value, so their pictures can be compared pixel for pixel.
 * drawn() is read before and after renders to tell a fresh draw from reuse of the kept picture.
 */
#include "design/components/cached_scroll_bar.h"

#include "support/uitest.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

namespace {

class CachedScrollBarTest : public UiTest {};

QImage picture(QScrollBar& bar, qreal ratio)
{
    QImage image(bar.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0xf4, 0xf6, 0xfb));
    // render goes through the bar's paint event, so the cached bar can answer from its kept
    // picture.
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void setUp(QScrollBar& bar, int value)
{
    bar.resize(14, 600);
    bar.setRange(0, 900);
    // The handle's share of the groove comes from the page step over range plus page step: 600 of
    // 1500.
    bar.setPageStep(600);
    bar.setValue(value);
}

// At rest it looks exactly as the plain scroll bar, at either ratio and in
// either appearance, and a repaint draws nothing again; a new position,
// size or ratio is drawn anew.
TEST_F(CachedScrollBarTest, LooksAsThePlainOneAndDrawsOncePerState)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        for (const qreal ratio : {1.0, 2.0}) {
            QScrollBar plain(Qt::Vertical);
            CachedScrollBar cached(Qt::Vertical);
            setUp(plain, 300);
            setUp(cached, 300);
            const int before = cached.drawn();
            const auto same = [&] { return picture(cached, ratio) == picture(plain, ratio); };
            EXPECT_TRUE(same()) << dark << ratio;
            EXPECT_TRUE(same()) << dark << ratio;
            // Two renders at the same state draw only once, because the second comparison reuses
            // the kept picture.
            EXPECT_EQ(cached.drawn(), before + 1);
            plain.setValue(120);
            cached.setValue(120);
            EXPECT_TRUE(same()) << dark << ratio;
            EXPECT_EQ(cached.drawn(), before + 2);
            // Rendering at the other ratio forces a new draw, and the image follows that ratio: at
            // ratio 2 the 14×600 bar becomes 28×1200.
            EXPECT_EQ(picture(cached, ratio == 1.0 ? 2.0 : 1.0).size(), plain.size() * (ratio == 1.0 ? 2 : 1));
            EXPECT_EQ(cached.drawn(), before + 3);
        }
    }
}

// Under the pointer the scroll bar draws itself each time (its hovered part
// is its own to know).
TEST_F(CachedScrollBarTest, UnderThePointerItIsDrawnAsUsual)
{
    CachedScrollBar cached(Qt::Vertical);
    setUp(cached, 0);
    cached.setAttribute(Qt::WA_DontShowOnScreen);
    cached.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&cached, &enter);
    ASSERT_TRUE(cached.underMouse());
    const int before = cached.drawn();
    (void)picture(cached, 1.0);
    // A bar under the pointer paints directly, so drawn() does not move.
    EXPECT_EQ(cached.drawn(), before);
}

// The kept picture is the plain bar's after every change of the bar too.
TEST_F(CachedScrollBarTest, LooksAsThePlainOneAfterEveryChange)
{
    QScrollBar plain(Qt::Vertical);
    CachedScrollBar cached(Qt::Vertical);
    const auto both = [&](const auto& change) {
        change(plain);
        change(cached);
    };
    both([](QScrollBar& bar) {
        bar.setAttribute(Qt::WA_DontShowOnScreen);
        setUp(bar, 0);
        bar.show();
    });
    // Lets the shown bars take their first paint events before anything is compared.
    QApplication::processEvents();
    const auto same = [&] { return picture(cached, 1.0) == picture(plain, 1.0); };
    EXPECT_TRUE(same()) << "first paint";
    EXPECT_TRUE(same()) << "the kept picture";
    both([](QScrollBar& bar) { bar.setValue(700); });
    EXPECT_TRUE(same()) << "moved";
    both([](QScrollBar& bar) { bar.setRange(0, 100); });
    EXPECT_TRUE(same()) << "a shorter range";
    both([](QScrollBar& bar) { bar.resize(14, 250); });
    EXPECT_TRUE(same()) << "resized";
    both([](QScrollBar& bar) { bar.setEnabled(false); });
    EXPECT_TRUE(same()) << "disabled";
    both([](QScrollBar& bar) {
        QPalette palette = bar.palette();
        palette.setColor(QPalette::Button, Qt::darkRed);
        palette.setColor(QPalette::Window, Qt::darkBlue);
        bar.setPalette(palette);
        // Re-enabled in the same step, so the new palette is compared in the enabled state.
        bar.setEnabled(true);
    });
    EXPECT_TRUE(same()) << "another palette";
}

} // namespace
