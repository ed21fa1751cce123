#include "screens/activity/share_card.h"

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

//   ┌──────────────┐
//   │   (space)    │
//   │    robot     │  560 wide
//   │  I got back  │  64 semibold
//   │    1.2 GB    │  200 bold, one line
//   │ on my comp…  │  60 semibold
//   │   (space)    │
//   │  Tovalin ✦   │  70 bold, 90 below
//   └──────────────┘
void paint(QPainter& painter, const QSizeF& size, qint64 bytes)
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

    const QColor soft(255, 255, 255, 230);
    const QFont lead = Font::geist(64, QFont::DemiBold);
    const QFont tail = Font::geist(60, QFont::DemiBold);
    const QFont brand = Font::geist(70, QFont::Bold);
    const QString leadText = Text::pick("I got back", "Recuperé");
    const QString tailText = Text::pick("on my computer with Tovalin", "en mi equipo con Tovalin");
    const QString brandText = QStringLiteral("Tovalin ✦");
    const FitResult amount = amountFit(bytes);
    QFont amountShown = amountFont();
    amountShown.setPixelSize(amount.pixelSize);

    const std::optional<QImage> mascot = Resources::image(QStringLiteral("celebrando"), QStringLiteral("Poses"));
    const double mascotHeight = mascot && mascot->width() > 0
                                    ? kMascotWidth * static_cast<double>(mascot->height()) / mascot->width()
                                    : 0;
    const double tailHeight =
        QFontMetricsF(tail)
            .boundingRect(QRectF(0, 0, kContentWidth, 10 * height), Qt::AlignHCenter | Qt::TextWordWrap, tailText)
            .height();
    const double items[] = {mascotHeight, lineHeight(lead), lineHeight(amountShown), tailHeight, lineHeight(brand)};
    double fixed = 6 * kSpacing + kBottom;
    for (const double item : items)
        fixed += item;
    const double space = std::max(0.0, (height - fixed) / 2);

    double y = space + kSpacing;
    if (mascot && mascotHeight > 0)
        painter.drawImage(QRectF((kWidth - kMascotWidth) / 2, y, kMascotWidth, mascotHeight), *mascot);
    y += mascotHeight + kSpacing;
    drawLine(painter, QRectF(kSide, y, kContentWidth, items[1]), lead, soft, leadText);
    y += items[1] + kSpacing;
    FitLabel::paintFitted(painter, QRectF(kSide, y, kContentWidth, items[2]), amount, amountFont(), Qt::white,
                          Qt::AlignHCenter | Qt::AlignVCenter);
    y += items[2] + kSpacing;
    drawLine(painter, QRectF(kSide, y, kContentWidth, items[3]), tail, soft, tailText);
    const double brandTop = height - kBottom - items[4];
    drawLine(painter, QRectF(kSide, brandTop, kContentWidth, items[4]), brand, Qt::white, brandText);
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
