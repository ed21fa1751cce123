#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

class QPainter;

// The symbols the screens name ("sparkles", "trash.fill", ...), drawn from
// line icons shipped with the app and tinted with the caller's colour.
namespace Icons {

struct Entry {
    const char* symbol;
    const char* file; // under :/Symbols, without ".svg"
};

[[nodiscard]] const QList<Entry>& table();

[[nodiscard]] bool has(const QString& symbol);

// The icon's SVG with every "currentColor" replaced by `color` (Qt's SVG
// renderer would draw it black). Empty for an unknown symbol.
[[nodiscard]] QByteArray svg(const QString& symbol, const QColor& color);

// Draws the symbol fitted into `rect`; an unknown symbol draws nothing.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);

// The symbol rendered at `logicalSize` and `dpr`, cached. Null for an unknown symbol.
[[nodiscard]] QPixmap pixmap(const QString& symbol, QSize logicalSize, const QColor& color, qreal dpr);

} // namespace Icons
