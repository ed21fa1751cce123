/*
 * Maps the symbol names the screens use onto SVG files under :/Symbols, tints the SVG text with a
 * colour, and draws it. Every lookup is a linear search of table(). svg() reads and recolours the
 * file. paint() renders it through PictureCache under a key of symbol and ARGB colour. pixmap()
 * renders into a transparent device-pixel pixmap kept in QPixmapCache. An unknown symbol or an
 * unreadable file gives an empty SVG, nothing painted and a null pixmap.
 */
#include "design/tokens/icons.h"

#include "design/painters/picture_cache.h"
#include "design/tokens/resources.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtSvg/QSvgRenderer>

const QList<Icons::Entry>& Icons::table()
{
    // A function-local static, built on the first call and shared afterwards. Several symbols may
    // read the same file, e.g. both "lock.open" and "lock.open.fill" read outline-lock-open.svg.
    static const QList<Entry> kTable{
    {"app.badge", "outline-apps"},
    {"app.dashed", "outline-square-dashed"},
    {"arrow.clockwise", "outline-rotate-clockwise"},
    {"arrow.down.circle.fill", "filled-circle-arrow-down"},
    {"arrow.right", "outline-arrow-right"},
    {"arrow.triangle.2.circlepath", "outline-refresh"},
    {"arrow.up.right", "outline-arrow-up-right"},
    {"arrow.uturn.backward", "outline-arrow-back-up"},
    {"bell.slash.fill", "outline-bell-off"},
    {"bubble.left.and.bubble.right", "outline-messages"},
    {"calendar", "outline-calendar"},
    {"calendar.badge.clock", "outline-calendar-time"},
    {"chart.bar.xaxis", "outline-chart-bar"},
    {"checklist", "outline-list-check"},
    {"checkmark.circle", "outline-circle-check"},
    {"checkmark.circle.fill", "filled-circle-check"},
    {"checkmark.seal.fill", "filled-rosette-discount-check"},
    {"checkmark.shield.fill", "filled-shield-check"},
    {"chevron.down", "outline-chevron-down"},
    {"chevron.left", "outline-chevron-left"},
    {"chevron.right", "outline-chevron-right"},
    {"circle", "outline-circle"},
    {"circle.hexagongrid", "outline-hexagons"},
    {"circle.lefthalf.filled", "outline-contrast"},
    {"clock.arrow.circlepath", "outline-history"},
    {"crown.fill", "filled-crown"},
    {"cylinder.split.1x2.fill", "outline-database"},
    {"doc", "outline-file"},
    {"doc.on.doc", "outline-copy"},
    {"doc.text", "outline-file-text"},
    {"doc.text.fill", "filled-file-text"},
    {"doc.text.magnifyingglass", "outline-file-search"},
    {"doc.zipper", "outline-file-zip"},
    {"envelope.fill", "filled-mail"},
    {"exclamationmark.circle", "outline-alert-circle"},
    {"exclamationmark.shield.fill", "outline-shield-exclamation"},
    {"exclamationmark.triangle.fill", "filled-alert-triangle"},
    {"externaldrive", "outline-device-sd-card"},
    {"externaldrive.fill.badge.exclamationmark", "outline-device-sd-card"},
    {"eye", "outline-eye"},
    {"eye.fill", "filled-eye"},
    {"film", "outline-movie"},
    {"film.stack", "outline-movie"},
    {"flag.fill", "filled-flag"},
    {"flame.fill", "filled-flame"},
    {"folder", "outline-folder"},
    {"folder.fill", "filled-folder"},
    {"gauge.with.dots.needle.67percent", "outline-gauge"},
    {"gearshape", "outline-settings"},
    {"gearshape.fill", "filled-settings"},
    {"globe", "outline-world"},
    {"hand.raised.fill", "outline-hand-stop"},
    {"heart.fill", "filled-heart"},
    {"icloud", "outline-cloud"},
    {"icloud.and.arrow.down", "outline-cloud-download"},
    {"icloud.fill", "filled-cloud"},
    {"info.circle", "outline-info-circle"},
    {"info.circle.fill", "filled-info-circle"},
    {"internaldrive", "outline-server"},
    {"internaldrive.fill", "outline-server-2"},
    {"lock.fill", "filled-lock"},
    {"lock.open", "outline-lock-open"},
    {"lock.open.fill", "outline-lock-open"},
    {"magnifyingglass", "outline-search"},
    {"memorychip", "outline-cpu"},
    {"menubar.rectangle", "outline-app-window"},
    {"person.crop.circle", "outline-user-circle"},
    {"photo", "outline-photo"},
    {"photo.fill", "filled-photo"},
    {"photo.on.rectangle.angled", "outline-photo"},
    {"play.fill", "filled-player-play"},
    {"power", "outline-power"},
    {"questionmark.circle", "outline-help-circle"},
    {"questionmark.circle.fill", "filled-help-circle"},
    {"rays", "outline-sun"},
    {"shield.lefthalf.filled", "filled-shield-half"},
    {"shippingbox", "outline-box"},
    {"shippingbox.fill", "filled-box"},
    {"sparkles", "outline-sparkles"},
    {"square.and.arrow.down", "outline-download"},
    {"square.on.square", "outline-copy"},
    {"square.stack.3d.up", "outline-stack-2"},
    {"trash", "outline-trash"},
    {"trash.fill", "filled-trash"},
    {"tray.full", "outline-inbox"},
    {"waveform", "outline-wave-sine"},
    {"wind", "outline-wind"},
    {"hammer", "outline-hammer"},
    {"shippingbox", "outline-package"},
    {"paperclip", "outline-paperclip"},
    {"iphone", "outline-device-mobile"},
    {"xmark.circle", "outline-circle-x"},
    };
    return kTable;
}

namespace {

// Scans in table order and returns a pointer into the static table, which stays valid for the
// program's life. The first entry whose symbol matches wins, so a symbol listed twice resolves to
// its earlier entry.
const Icons::Entry* find(const QString& symbol)
{
    for (const Icons::Entry& entry : Icons::table()) {
        // The comparison is case-sensitive: "Trash" does not find "trash".
        if (symbol == QLatin1String(entry.symbol))
            return &entry;
    }
    return nullptr;
}

} // namespace

bool Icons::has(const QString& symbol)
{
    return find(symbol) != nullptr;
}

QByteArray Icons::svg(const QString& symbol, const QColor& color)
{
    const Entry* entry = find(symbol);
    if (!entry)
        return {};
    // Makes sure the resource files are registered before a ':/' path is opened.
    Resources::initialise();
    QFile file(QStringLiteral(":/Symbols/%1.svg").arg(QLatin1String(entry->file)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // HexRgb gives "#rrggbb" with no alpha, so half-transparent red becomes "#ff0000" here and its
    // alpha is handled below.
    text.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // For alpha 128, alphaF is about 0.502 and is written as opacity="0.501961" on every "<svg" in
    // the text; an opaque colour leaves the text as it is.
    if (color.alpha() < 255) {
        // A translucent tint: the whole icon at that opacity.
        text.replace("<svg", QByteArray("<svg opacity=\"" + QByteArray::number(color.alphaF()) + "\""));
    }
    return text;
}

// The cache key carries the ARGB colour, so one symbol in two tints, or at two opacities, is kept
// as two entries.
void Icons::paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color)
{
    // Parsing the icon and filling its paths on every paint cost a dashboard
    // more than all its text: it is drawn once per place on the device pixels.
    PictureCache::paint(painter, rect, QStringLiteral("icon|%1|%2").arg(symbol, color.name(QColor::HexArgb)),
                        [&](QPainter& p) {
                            // Renders into the painter PictureCache hands in, at the caller's
                            // rect. An empty SVG returns before any renderer is made, which is how
                            // an unknown symbol draws nothing.
                            const QByteArray text = svg(symbol, color);
                            if (text.isEmpty())
                                return;
                            QSvgRenderer renderer(text);
                            // Keeps the icon's proportions rather than stretching it to the rect's
                            // shape.
                            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
                            renderer.render(&p, rect);
                        });
}

QPixmap Icons::pixmap(const QString& symbol, QSize logicalSize, const QColor& color, qreal dpr)
{
    // The key joins symbol, logical size, ARGB colour and dpr, so "trash" at 16x16 and dpr 2 is
    // cached apart from the same icon at dpr 1.
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(symbol)
                            .arg(logicalSize.width())
                            .arg(logicalSize.height())
                            .arg(color.name(QColor::HexArgb))
                            .arg(dpr);
    QPixmap cached;
    // The cache is checked before the symbol is validated. An unknown symbol misses here, returns
    // null below and never enters the cache.
    if (QPixmapCache::find(key, &cached))
        return cached;
    if (!has(symbol) || logicalSize.isEmpty())
        return {};
    // The backing store is in device pixels: 16x16 logical at dpr 1.5 gives 24x24, and
    // setDevicePixelRatio lets painters and layouts still see 16x16.
    QPixmap out((QSizeF(logicalSize) * dpr).toSize());
    out.setDevicePixelRatio(dpr);
    // Starts transparent, so only the icon's own strokes and fills show.
    out.fill(Qt::transparent);
    {
        // The painter is scoped so that it ends before the pixmap is cached and returned.
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        // The rect is in logical coordinates; the device pixel ratio maps it onto the full pixel
        // buffer.
        paint(painter, QRectF(QPointF(0, 0), QSizeF(logicalSize)), symbol, color);
    }
    QPixmapCache::insert(key, out);
    return out;
}
