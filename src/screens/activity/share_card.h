#pragma once

#include "design/components/fit_label.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

class QPainter;

// The vertical picture of what the user got back: the freed total, the
// celebrating robot and the product line on the brand's blue. Laid out for a
// width of 1080 and scaled to the width it is given, so the screen's preview
// and the exported image are the same picture. Texts are in the language in
// force when it is painted.
namespace ShareCard {

static constexpr double kWidth = 1080;
static constexpr double kHeight = 1920;

// The amount's line at the card's own scale: Geist bold 200 shrinking to 100
// to stay on one line, then elided.
[[nodiscard]] FitResult amountFit(qint64 bytes);

// The opacity of the brand's navy laid under the texts (a rounded panel
// under the middle lines, a capsule round the product line): on it white
// keeps 4.5:1 where the gradient and the glow are lightest, where it read
// from 2.1:1 (the product line) to 3.4:1 without it.
static constexpr double kShade = 0.45;

// One line of text on the card, at the card's own scale: the rectangle it is
// centred in, its font (the amount's at its fitted size) and its colour.
struct Line {
    QString text;
    QRectF rect;
    QFont font;
    QColor ink;
};

// The four lines of a card 1080 wide and `height` tall, in order: "I got
// back", the amount, the line that follows it and the product line.
[[nodiscard]] QList<Line> lines(double height, qint64 bytes);

// The card without its texts: the gradient, the glow, the navy under the
// texts and the mascot.
void paintGround(QPainter& painter, const QSizeF& size, qint64 bytes);

// The whole card: the ground, then the texts.
void paint(QPainter& painter, const QSizeF& size, qint64 bytes);

// The 1080 × 1920 image, pixel ratio 1.
[[nodiscard]] QImage render(qint64 bytes);

} // namespace ShareCard
