#pragma once

#include "design/components/fit_label.h"

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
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

void paint(QPainter& painter, const QSizeF& size, qint64 bytes);

// The 1080 × 1920 image, pixel ratio 1.
[[nodiscard]] QImage render(qint64 bytes);

} // namespace ShareCard
