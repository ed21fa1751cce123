#include "shell/banded_grab.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// A hidden screen-like widget: a painted ground with a diagonal (so every
// band differs), and children laid out down its whole height.
class Ground : public QWidget {
public:
    Ground()
    {
        auto* column = new QVBoxLayout(this);
        for (int i = 0; i < 6; ++i)
            column->addWidget(new QLabel(QStringLiteral("Row %1 of the screen").arg(i), this));
        resize(240, 301); // a height the bands do not divide evenly
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(20, 90, 160));
        p.setPen(QPen(Qt::yellow, 5));
        p.drawLine(rect().topLeft(), rect().bottomRight());
    }
};

// How many pixels of two pictures differ by more than a step of colour in
// some channel; every pixel when the sizes differ. Text cut by a band's edge
// is blended along a path of its own, so a glyph's edge may land a pixel
// apart: a handful of pixels, where a band missing or out of place would be
// thousands.
qsizetype pixelsApart(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return std::max(qsizetype(a.width()) * a.height(), qsizetype(b.width()) * b.height());
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype apart = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            apart += most > 2 ? 1 : 0;
        }
    }
    return apart;
}

constexpr qsizetype kGlyphEdges = 12;

std::optional<QPixmap> grabInBands(QWidget& widget, int bands)
{
    std::optional<QPixmap> got;
    BandedGrab::start(&widget, [&](const QPixmap& picture) { got = picture; }, bands);
    EXPECT_TRUE(Waits::until([&] { return got.has_value(); }, 5000));
    return got;
}

TEST(BandedGrab, thePictureInBandsIsTheWholeGrabAndComesOverSeveralTurns)
{
    for (const int bands : {1, 3, 7}) {
        SCOPED_TRACE(bands);
        Ground widget;
        widget.ensurePolished();
        std::optional<QPixmap> got;
        BandedGrab::start(&widget, [&](const QPixmap& picture) { got = picture; }, bands);
        // Nothing on the caller's turn: the first band comes from the event loop.
        EXPECT_FALSE(got.has_value());
        ASSERT_TRUE(Waits::until([&] { return got.has_value(); }, 5000));
        const QImage whole = widget.grab().toImage();
        EXPECT_EQ(got->size(), widget.grab().size());
        EXPECT_LE(pixelsApart(got->toImage(), whole), kGlyphEdges);
    }
}

TEST(BandedGrab, aResizeMeanwhileStartsAgainAtTheNewSizeAndAWidgetGoneEndsIt)
{
    Ground widget;
    std::optional<QPixmap> got;
    BandedGrab::start(&widget, [&](const QPixmap& picture) { got = picture; }, 3);
    widget.resize(200, 150);
    ASSERT_TRUE(Waits::until([&] { return got.has_value(); }, 5000));
    EXPECT_LE(pixelsApart(got->toImage(), widget.grab().toImage()), kGlyphEdges);

    auto gone = std::make_unique<Ground>();
    bool called = false;
    BandedGrab::start(gone.get(), [&](const QPixmap&) { called = true; }, 3);
    QTest::qWait(BandedGrab::kGapMs * 3);
    gone.reset();
    QTest::qWait(BandedGrab::kGapMs * 10);
    EXPECT_FALSE(called);

    Ground empty;
    empty.resize(0, 0);
    const std::optional<QPixmap> none = grabInBands(empty, 3);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isNull());
}

} // namespace
