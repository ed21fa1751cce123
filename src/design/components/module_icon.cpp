/*
 * Paints module icons from a bundled picture, or, when none exists, as a generated glossy tile.
 * Each tile is drawn once per width, symbol, device pixel ratio and colour list into an image
 * (gradient fill, radial sheen, top highlight, rim stroke, shadowed glyph) and kept in
 * QPixmapCache. Later paints with the same inputs only draw a pixmap. ModuleIcon is a fixed-size
 * widget that mouse events pass through. It paints itself without a shadow and reports one through
 * shadows(), using the same castFor geometry that paint uses when it draws its own shadow.
 */
#include "design/components/module_icon.h"

#include "design/components/decoration.h"
#include "design/painters/shadow.h"
#include "design/tokens/icons.h"
#include "design/tokens/resources.h"
#include "design/tokens/world.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>
#include <QtGui/QRadialGradient>

#include <cmath>

namespace {

QPainterPath tileShape(const QRectF& r, double corner)
{
    QPainterPath path;
    path.addRoundedRect(r, corner, corner);
    return path;
}

// The symbol as a mask filled top to bottom from white to #E6F4FF.
QImage glyphImage(const QString& symbol, double side, qreal dpr)
{
    const QSize logical(int(std::ceil(side)), int(std::ceil(side)));
    const QPixmap mask = Icons::pixmap(symbol, logical, Qt::white, dpr);
    // A symbol with no icon gives a null image, which tile treats as no glyph.
    if (mask.isNull())
        return {};
    QImage image = mask.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    // SourceIn keeps the mask's alpha and takes its colour from the gradient, so only the symbol's
    // pixels are filled.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QLinearGradient fill(0, 0, 0, logical.height());
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(230, 244, 255));
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(logical)), fill);
    return image;
}

QPixmap tile(const QSizeF& size, const QList<QColor>& colors, const QString& symbol, qreal dpr)
{
    // The key holds the width, symbol, ratio and each colour with its alpha, so tiles that differ
    // in any of them are cached apart.
    QString key = QStringLiteral("glossy|%1|%2|%3|").arg(size.width()).arg(symbol).arg(dpr);
    for (const QColor& c : colors)
        key += c.name(QColor::HexArgb);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const double s = size.width();
    const GlossyIcon::Metrics m = GlossyIcon::metricsFor(s);
    // Room around the tile for the glyph's shadow is not needed: it falls inside.
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // The image is sized in device pixels and tagged with the ratio, so drawing it at its logical
    // size stays sharp on dense screens.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF r(QPointF(0, 0), size);
        const QPainterPath shape = tileShape(r, m.corner);
        QLinearGradient base(r.topLeft(), r.bottomRight());
        for (int i = 0; i < colors.size(); ++i)
            base.setColorAt(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1), colors.at(i));
        p.fillPath(shape, colors.isEmpty() ? QBrush(Qt::gray) : QBrush(base));
        QRadialGradient sheen(QPointF(s * 0.3, s * 0.15), s * 0.75);
        sheen.setColorAt(0, QColor(255, 255, 255, 89));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(shape, sheen);
        // The highlight fills a rect inset by 5% of the side and fades from its top to 45% of the
        // way down. Its corner shrinks by the same inset so its curve follows the tile's.
        const QRectF top = r.adjusted(s * 0.05, s * 0.05, -s * 0.05, -s * 0.05);
        QLinearGradient highlight(QPointF(top.center().x(), top.top()), QPointF(top.left() + top.width() * 0.5, top.top() + top.height() * 0.45));
        highlight.setColorAt(0, QColor(255, 255, 255, 71));
        highlight.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(tileShape(top, std::max(0.0, m.corner - s * 0.05)), highlight);
        QLinearGradient rim(r.topLeft(), r.bottomLeft());
        rim.setColorAt(0, QColor(255, 255, 255, 179));
        rim.setColorAt(1, QColor(255, 255, 255, 31));
        // The rim is stroked on a rect inset by half its width, so the whole stroke falls inside
        // the tile.
        const QRectF inner = r.adjusted(m.rim / 2, m.rim / 2, -m.rim / 2, -m.rim / 2);
        p.setPen(QPen(QBrush(rim), m.rim));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tileShape(inner, std::max(0.0, m.corner - m.rim / 2)));
        const QImage glyph = glyphImage(symbol, m.glyph, dpr);
        if (!glyph.isNull()) {
            const QRectF g(r.center().x() - m.glyph / 2, r.center().y() - m.glyph / 2, m.glyph, m.glyph);
            // The glyph's shadow uses the last gradient colour at 55% opacity, shifted down by 3%
            // of the side and blurred by 6%. It is painted before the glyph so it lies beneath it.
            QColor shade = colors.isEmpty() ? QColor(Qt::black) : colors.last();
            shade.setAlphaF(0.55f);
            Shadow::paintSilhouette(p, g.translated(0, s * 0.03), glyph,
                                    QStringLiteral("glyph|%1|%2|%3").arg(symbol).arg(m.glyph).arg(dpr), shade, s * 0.06);
            p.drawImage(g, glyph);
        }
    }
    pixmap = QPixmap::fromImage(std::move(image));
    // The shared cache may evict the tile later; a miss simply draws it again.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QList<QColor> worldColours(Module module)
{
    const World& w = World::of(module);
    return {w.colors[0], w.colors[1]};
}

} // namespace

GlossyIcon::Metrics GlossyIcon::metricsFor(double size)
{
    // For a 100 px tile: corner 28, rim 3.5, glyph 46. The rim never falls under 1 px, so a 20 px
    // tile gets a rim of 1 rather than 0.7.
    return {size * 0.28, std::max(1.0, size * 0.035), size * 0.46};
}

void GlossyIcon::paintApp(QPainter& painter, const QRectF& rect)
{
    const World& world = World::of(Module::Apps);
    paint(painter, rect, {world.colors[0], world.colors[1]}, QStringLiteral("app.badge"));
}

void GlossyIcon::paint(QPainter& painter, const QRectF& rect, const QList<QColor>& colors, const QString& symbol)
{
    // An empty rect paints nothing and adds no cache entry.
    if (rect.isEmpty())
        return;
    // Drawn at the rect's top-left at its natural size; the cached pixmap already matches the
    // rect's size and the painter's ratio.
    painter.drawPixmap(rect.topLeft(), tile(rect.size(), colors, symbol, Shadow::deviceRatio(painter)));
}

ModuleIcon::ModuleIcon(Module module, double size, QWidget* parent) : QWidget(parent), m_module(module), m_size(size)
{
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    // Clicks pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Decoration::hideFromAccessibility(this);
}

ShadowCaster::Cast ModuleIcon::castFor(Module module, const QRectF& rect)
{
    // The shadow uses the world's second colour at 35% opacity, with a corner of 28% of the side
    // (as in the tile metrics), a blur of 16% and a drop of 8%. A 50 px icon gets corner 14,
    // radius 8 and offset 4.
    QColor c = World::of(module).colors[1];
    c.setAlphaF(0.35f);
    const double s = rect.width();
    return {rect, s * 0.28, c, s * 0.16, QPointF(0, s * 0.08)};
}

void ModuleIcon::paint(QPainter& painter, const QRectF& rect, Module module, bool withShadow)
{
    if (withShadow) {
        const Cast cast = castFor(module, rect);
        Shadow::paintRoundedRect(painter, cast.rect.translated(cast.offset), cast.cornerRadius, cast.color, cast.radius);
    }
    const qreal dpr = Shadow::deviceRatio(painter);
    // The picture is requested at the ceiled rect size. When one is found it is scaled to fit with
    // its aspect ratio kept, then centred, so a wide picture in a square gets empty bands above
    // and below.
    const QPixmap picture = Resources::pixmap(module.rawValue(), QStringLiteral("Icons"),
                                              QSize(int(std::ceil(rect.width())), int(std::ceil(rect.height()))), dpr);
    if (!picture.isNull()) {
        const QSizeF shown = picture.deviceIndependentSize().scaled(rect.size(), Qt::KeepAspectRatio);
        const QRectF at(rect.center().x() - shown.width() / 2, rect.center().y() - shown.height() / 2, shown.width(),
                        shown.height());
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(at, picture, QRectF(picture.rect()));
        painter.restore();
        return;
    }
    // Without a picture, the glossy tile is drawn in the world's colours with its symbol.
    GlossyIcon::paint(painter, rect, worldColours(module), World::of(module).symbol);
}

QList<ShadowCaster::Cast> ModuleIcon::shadows() const
{
    // The cast is in the widget's own coordinates: the full square from the origin.
    return {castFor(m_module, QRectF(0, 0, m_size, m_size))};
}

QSize ModuleIcon::sizeHint() const
{
    return QSize(int(std::ceil(m_size)), int(std::ceil(m_size)));
}

void ModuleIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The widget paints no shadow itself; the shadow comes only through shadows().
    paint(p, QRectF(0, 0, m_size, m_size), m_module, false);
}
