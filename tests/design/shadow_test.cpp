/*
 * Checks the shadow blur against a slow reference that builds the result from alpha alone: three
 * horizontal-then-vertical box passes with zeros past each end, then rounding and clamping to
 * 0–255. A test shape is blurred at several sizes and radii, and each result must match the
 * reference exactly while the source image stays as it was. A second test covers the cases that
 * must change nothing. A third checks that a silhouette built ahead and drawn later gives the same
 * pixels as one painted through the cache.
 */
#include "design/painters/shadow.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The blur by its definition: three box passes per axis, each along one line
// at a time, with nothing past the ends. The shadows' pictures were made so.
QImage referenceBlur(QImage image, double radius)
{
    // Premultiplied format, so qAlpha reads the coverage the blur works on; the colour channels
    // are rebuilt from alpha at the end.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // The passes work on floats, so nothing is rounded until all six passes are done.
    std::vector<float> alpha(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * w + x] = float(qAlpha(image.pixel(x, y)));
    const double sigma = radius / 2.0;
    // Box half-width from the radius, with sigma taken as half the radius. For radius 14, sigma is
    // 7, 12·49/3 + 1 = 197, √197/2 ≈ 7.02, so r = 7. For radius 0.5 the formula gives about 0.56,
    // which rounds to 1, so even that radius blurs with a three-wide box.
    const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
    // The divisor is always the full window width 2r+1, even near the ends where part of the
    // window is padding, so edges lose weight.
    const float norm = 1.0f / float(2 * r + 1);
    auto pass = [&](bool horizontal) {
        const int lines = horizontal ? h : w;
        const int length = horizontal ? w : h;
        // Results go to a separate buffer because the running sum still has to subtract original
        // values that writing in place would already have overwritten.
        std::vector<float> line(static_cast<std::size_t>(length));
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> float& {
                return horizontal ? alpha[std::size_t(l) * w + i] : alpha[std::size_t(i) * w + l];
            };
            float sum = 0.0f;
            // Primes the window for pixel 0 over [-r, r], counting positions outside the line as
            // zero.
            for (int i = -r; i <= r; ++i)
                sum += (i >= 0 && i < length) ? at(i) : 0.0f;
            for (int i = 0; i < length; ++i) {
                line[std::size_t(i)] = sum * norm;
                // Slides the window one step by adding the sample that enters on the right and
                // dropping the one that leaves on the left.
                sum += (i + r + 1 < length ? at(i + r + 1) : 0.0f) - (i - r >= 0 ? at(i - r) : 0.0f);
            }
            for (int i = 0; i < length; ++i)
                at(i) = line[std::size_t(i)];
        }
    };
    // The passes interleave horizontal and vertical three times; float sums can round differently
    // in another order, and the comparison is exact.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = std::clamp(int(std::lround(alpha[std::size_t(y) * w + x])), 0, 255);
            // Writes a premultiplied white pixel of the blurred alpha, whatever the source colour
            // was.
            image.setPixel(x, y, qRgba(a, a, a, a));
        }
    }
    return image;
}

// White antialiased ellipse plus a bar near the left edge, so the blur's edge handling is
// exercised; at 1×12 the bar is wider than the image.
QImage shape(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.25, size.width() * 0.5, size.height() * 0.4));
    p.drawRect(QRectF(2, 2, 5, size.height() - 4)); // a shape against the edge
    return image;
}

} // namespace

TEST(ShadowBlur, matchesThreeBoxPassesExactlyAtEveryRadiusAndSize)
{
    // Wider and taller than the box, narrower than it, and one pixel wide.
    const QSize sizes[] = {{61, 37}, {9, 40}, {40, 6}, {1, 12}};
    const double radii[] = {0.5, 3.0, 14.0, 40.0};
    for (const QSize size : sizes) {
        for (const double radius : radii) {
            const QImage original = shape(size);
            QImage blurred = original;
            // Copying a QImage shares its data, so blurring the copy must detach from it; the next
            // check confirms the original did not change.
            Shadow::blur(blurred, radius);
            EXPECT_EQ(blurred, referenceBlur(original, radius))
                << size.width() << "x" << size.height() << " radius " << radius;
            // The picture it was copied from is left as it was.
            EXPECT_EQ(original, shape(size));
        }
    }
}

TEST(ShadowBlur, leavesATooSmallRadiusAndAnEmptyPictureAlone)
{
    QImage image = shape({20, 20});
    const QImage before = image;
    // At 0.4 the image is expected to stay unchanged, while 0.5 in the test above still blurs.
    Shadow::blur(image, 0.4);
    EXPECT_EQ(image, before);
    QImage empty;
    // A null image stays null rather than being given a size.
    Shadow::blur(empty, 8);
    EXPECT_TRUE(empty.isNull());
}

// A silhouette made ahead (on a worker, say) and drawn later lands on the
// same pixels as one painted through the cache, at both ratios.
TEST(ShadowSilhouette, madeAheadDrawsAsPaintedThroughTheCache)
{
    const QImage picture = shape({40, 30});
    // A fractional x and a translucent colour make any rounding difference between the two routes
    // show up in the pixels.
    const QRectF rect(24.5, 18, 40, 30);
    QColor color(30, 180, 240);
    color.setAlphaF(0.6f);
    for (const qreal dpr : {1.0, 2.0}) {
        for (const double radius : {1.0, 6.0, 11.0}) {
            const auto canvas = [dpr] {
                // At ratio 2 the canvas holds 200×160 physical pixels for the same 100×80 logical
                // area.
                QImage image((QSizeF(100, 80) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
                image.fill(Qt::transparent);
                return image;
            };
            QImage cached = canvas();
            {
                QPainter p(&cached);
                Shadow::paintSilhouette(p, rect, picture, QStringLiteral("test-shape"), color, radius);
            }
            QImage ahead = canvas();
            {
                QPainter p(&ahead);
                Shadow::drawSilhouette(
                    p, rect, QPixmap::fromImage(Shadow::silhouette(rect.size(), picture, color, radius, dpr)), color,
                    radius);
            }
            EXPECT_EQ(ahead, cached) << dpr << " " << radius;
        }
    }
}
