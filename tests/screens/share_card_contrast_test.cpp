// The share card's texts read on the ground drawn behind them: 4.5:1 for its
// lines, 3:1 for the amount in its large title size, measured with the
// accessibility guidelines' relative luminance against every pixel of the
// ground under each line (the gradient, the glow and the navy laid under the
// texts), in both languages, both schemes and for short and long amounts.
#include "design/tokens/brand.h"
#include "engine/prefs/text.h"
#include "screens/activity/share_card.h"
#include "support/uitest.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <limits>
#include <vector>

namespace {

class ShareCardContrast : public UiTest {};

// The box the line's glyphs are drawn in: its text centred in its rectangle,
// wrapped to the rectangle's width as the card draws it.
QRect drawnBox(const ShareCard::Line& line)
{
    return QFontMetricsF(line.font)
        .boundingRect(line.rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, line.text)
        .toAlignedRect();
}

// The lowest contrast of `ink` laid over each pixel of `ground` in `box`.
double lowestContrast(const QImage& ground, const QRect& box, const QColor& ink)
{
    double lowest = 21;
    const QRect inside = box & ground.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor under = ground.pixelColor(x, y);
            lowest = std::min(lowest, Theme::contrast(Theme::over(ink, under), under));
        }
    }
    return lowest;
}

struct Case {
    bool spanish;
    bool dark;
    qint64 bytes;
};

TEST_F(ShareCardContrast, everyLineReadsOnTheGroundBehindIt)
{
    std::vector<Case> cases;
    for (const bool spanish : {false, true})
        for (const bool dark : {false, true})
            for (const qint64 bytes : {qint64(0), qint64(3'400'000'000), std::numeric_limits<qint64>::max()})
                cases.push_back({spanish, dark, bytes});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.spanish ? "es " : "en ") << (c.dark ? "dark " : "light ") << c.bytes);
        setSpanish(c.spanish);
        setDark(c.dark);
        QImage ground(int(ShareCard::kWidth), int(ShareCard::kHeight), QImage::Format_ARGB32_Premultiplied);
        ground.fill(Qt::transparent);
        {
            QPainter painter(&ground);
            ShareCard::paintGround(painter, QSizeF(ShareCard::kWidth, ShareCard::kHeight), c.bytes);
        }
        const QList<ShareCard::Line> lines = ShareCard::lines(ShareCard::kHeight, c.bytes);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0].text, Text::pick("I got back", "Recuperé"));
        EXPECT_EQ(lines[3].text, QStringLiteral("Tovalin ✦"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ShareCard::Line& line = lines[i];
            // The amount is the card's large title; the others are its text.
            const double minimum = i == 1 ? 3.0 : 4.5;
            const QRect box = drawnBox(line);
            ASSERT_FALSE(box.isEmpty()) << line.text.toStdString();
            EXPECT_GE(lowestContrast(ground, box, line.ink), minimum) << line.text.toStdString();
        }
    }
}

} // namespace
