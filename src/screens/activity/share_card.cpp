#include "screens/activity/share_card.h"

#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/resources.h"
#include "engine/prefs/text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <algorithm>

namespace {

constexpr double kSide = 60;       // padding left and right
constexpr double kSpacing = 40;    // between the column's items
constexpr double kMascotWidth = 560;
constexpr double kBottom = 90;     // below the product line
constexpr double kGlowRadius = 900;
constexpr double kContentWidth = ShareCard::kWidth - 2 * kSide;
// The navy panel behind the middle lines and the capsule round the product
// line, at the card's scale.
constexpr double kPanelSide = 30;
constexpr double kPanelPadding = 28;
constexpr double kPanelCorner = 56;
constexpr double kCapsuleSide = 44;
constexpr double kCapsulePadding = 10;

QFont amountFont() { return Font::geist(200, QFont::Bold); }

double lineHeight(const QFont& font) { return QFontMetricsF(font).lineSpacing(); }

void drawLine(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color, const QString& text)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

} // namespace

namespace ShareCard {

FitResult amountFit(qint64 bytes) { return fitText(Text::bytes(bytes), amountFont(), kContentWidth, 0.5, 1); }

namespace {

// The mascot's frame at the card's scale: 560 wide, its height from the
// picture's shape (none when the picture is missing).
double mascotHeight(const std::optional<QImage>& mascot)
{
    return mascot && mascot->width() > 0 ? kMascotWidth * static_cast<double>(mascot->height()) / mascot->width() : 0;
}

std::optional<QImage> mascotImage() { return Resources::image(QStringLiteral("celebrando"), QStringLiteral("Poses")); }

// The column's lines, their rectangles laid out for a card `height` tall at
// the card's own scale, mascot above them.
QList<Line> layOut(double height, qint64 bytes, double mascot)
{
    const QColor soft(255, 255, 255, 230);
    const QFont lead = Font::geist(64, QFont::DemiBold);
    const QFont tail = Font::geist(60, QFont::DemiBold);
    const QFont brand = Font::geist(70, QFont::Bold);
    const QString tailText = Text::pick("on my computer with Tovalin", "en mi equipo con Tovalin");
    const FitResult amount = amountFit(bytes);
    QFont amountShown = amountFont();
    amountShown.setPixelSize(amount.pixelSize);

    const double tailHeight =
        QFontMetricsF(tail)
            .boundingRect(QRectF(0, 0, kContentWidth, 10 * height), Qt::AlignHCenter | Qt::TextWordWrap, tailText)
            .height();
    const double items[] = {mascot, lineHeight(lead), lineHeight(amountShown), tailHeight, lineHeight(brand)};
    double fixed = 6 * kSpacing + kBottom;
    for (const double item : items)
        fixed += item;
    const double space = std::max(0.0, (height - fixed) / 2);

    double y = space + kSpacing + mascot + kSpacing;
    QList<Line> lines;
    lines.append({Text::pick("I got back", "Recuperé"), QRectF(kSide, y, kContentWidth, items[1]), lead, soft});
    y += items[1] + kSpacing;
    lines.append({amount.lines.value(0), QRectF(kSide, y, kContentWidth, items[2]), amountShown, Qt::white});
    y += items[2] + kSpacing;
    lines.append({tailText, QRectF(kSide, y, kContentWidth, items[3]), tail, soft});
    lines.append({QStringLiteral("Tovalin ✦"), QRectF(kSide, height - kBottom - items[4], kContentWidth, items[4]),
                  brand, Qt::white});
    return lines;
}

// The brand's gradient lightens to cyan towards the bottom, and the glow
// lightens it more: white reads there at 2 to 3.4 to 1 only. The colours
// stay; the texts stand on navy laid over them, 4.5 to 1 at the least (see
// kShade): one rounded panel behind the three lines of the middle, and a
// capsule round the product line.
void paintShades(QPainter& painter, const QList<Line>& lines)
{
    QColor shade = Brand::navy();
    shade.setAlphaF(static_cast<float>(kShade));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    const QRectF panel = QRectF(kPanelSide, lines[0].rect.top() - kPanelPadding, ShareCard::kWidth - 2 * kPanelSide,
                                lines[2].rect.bottom() - lines[0].rect.top() + 2 * kPanelPadding);
    painter.drawRoundedRect(panel, kPanelCorner, kPanelCorner);
    const Line& brand = lines[3];
    const double width = QFontMetricsF(brand.font).horizontalAdvance(brand.text) + 2 * kCapsuleSide;
    const double height = brand.rect.height() + 2 * kCapsulePadding;
    const QRectF capsule(brand.rect.center().x() - width / 2, brand.rect.center().y() - height / 2, width, height);
    painter.drawRoundedRect(capsule, height / 2, height / 2);
    painter.restore();
}

} // namespace

QList<Line> lines(double height, qint64 bytes) { return layOut(height, bytes, mascotHeight(mascotImage())); }

//   ┌──────────────┐
//   │   (space)    │
//   │    robot     │  560 wide
//   │╭────────────╮│
//   ││ I got back ││  64 semibold
//   ││   1.2 GB   ││  200 bold, one line
//   ││ on my comp…││  60 semibold
//   │╰────────────╯│  navy at 0.45 behind them
//   │   (space)    │
//   │ (Tovalin ✦)  │  70 bold on a navy capsule, 90 below
//   └──────────────┘
void paintGround(QPainter& painter, const QSizeF& size, qint64 bytes)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const double s = size.width() / kWidth;
    const double height = size.height() / s;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(s, s);

    QLinearGradient ground(0, 0, 0, height);
    ground.setColorAt(0, QColor(0x07, 0x47, 0xD6));
    ground.setColorAt(0.5, QColor(0x0A, 0x5C, 0xFF));
    ground.setColorAt(1, QColor(0x22, 0xC8, 0xFF));
    painter.fillRect(QRectF(0, 0, kWidth, height), ground);
    QRadialGradient glow(QPointF(0.7 * kWidth, 0.3 * height), kGlowRadius);
    glow.setColorAt(0, QColor(255, 255, 255, 77));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0, 0, kWidth, height), glow);

    const std::optional<QImage> mascot = mascotImage();
    const double mascotTall = mascotHeight(mascot);
    const QList<Line> laid = layOut(height, bytes, mascotTall);
    paintShades(painter, laid);
    // The mascot stands one spacing above the first line.
    if (mascot && mascotTall > 0) {
        const double top = laid.constFirst().rect.top() - kSpacing - mascotTall;
        painter.drawImage(QRectF((kWidth - kMascotWidth) / 2, top, kMascotWidth, mascotTall), *mascot);
    }
    painter.restore();
}

void paint(QPainter& painter, const QSizeF& size, qint64 bytes)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    paintGround(painter, size, bytes);
    const double s = size.width() / kWidth;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(s, s);
    const QList<Line> shown = lines(size.height() / s, bytes);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Line& line = shown[i];
        // The amount is fitted to one line; the others wrap.
        if (i == 1)
            FitLabel::paintFitted(painter, line.rect, amountFit(bytes), amountFont(), line.ink,
                                  Qt::AlignHCenter | Qt::AlignVCenter);
        else
            drawLine(painter, line.rect, line.font, line.ink, line.text);
    }
    painter.restore();
}

QImage render(qint64 bytes)
{
    QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QSizeF(kWidth, kHeight), bytes);
    painter.end();
    return image;
}

} // namespace ShareCard
