/*
 * Draws one gallery page into an offscreen premultiplied ARGB image at twice its logical size,
 * through one painter that lives as long as the page. The constructor paints the ground, the title
 * and the subtitle, then leaves a running vertical cursor. Sections and callers move that cursor
 * down as they stack content. save ends the painter, so it is the last call on a page.
 */
#include "canvas.h"

#include "screen_shots.h"

#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/type_role.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

Canvas::Canvas(double height, const QString& title, const QString& subtitle)
    : m_image(QSize(int(kWidth * kRatio), int(height * kRatio)), QImage::Format_ARGB32_Premultiplied)
{
    // Set before the painter begins, so drawing uses logical units at 2 device pixels each. For
    // example, a rect at x 48 lands at pixel 96 of an image 1180 × 2 = 2360 pixels wide.
    m_image.setDevicePixelRatio(kRatio);
    m_image.fill(Theme::color(Adaptive::Ground));
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The cursor starts at the margin. The fixed steps of 36 and 44 below clear the title, then
    // the subtitle plus a gap before the first section.
    m_y = kMargin;
    text(QRectF(kMargin, m_y, contentWidth(), 40), title, Type::kTitle.font(), Theme::color(Adaptive::Ink));
    m_y += 36;
    text(QRectF(kMargin, m_y, contentWidth(), 24), subtitle, Type::kBody.font(), Theme::color(Adaptive::InkSoft));
    m_y += 44;
}

Canvas::~Canvas() = default;

QImage Canvas::renderWidget(QWidget& widget)
{
    showOffscreen(widget);
    return shotImage(widget);
}

void Canvas::section(const QString& title)
{
    text(QRectF(kMargin, m_y, contentWidth(), 24), title.toUpper(), Type::kCaption.font(), Theme::color(Adaptive::InkSoft));
    m_y += 26;
}

void Canvas::text(const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                  Qt::Alignment alignment)
{
    // Font and pen are saved and restored, so a text call leaves the painter as the caller set it.
    // Word wrap is always added to the given alignment.
    m_painter->save();
    m_painter->setFont(font);
    m_painter->setPen(color);
    m_painter->drawText(rect, int(alignment) | Qt::TextWordWrap, text);
    m_painter->restore();
}

void Canvas::card(const QRectF& rect, double radius)
{
    // The shadow is navy at low alpha, stronger on a dark appearance (0.35 against 0.08). It is
    // offset 6 units down and painted before the fill, so the card covers all but its lower edge.
    QColor shade = Brand::navy();
    shade.setAlphaF(Theme::isDark() ? 0.35f : 0.08f);
    Shadow::paintRoundedRect(*m_painter, rect.translated(0, 6), radius, shade, 16);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    m_painter->fillPath(path, Theme::color(Adaptive::Card));
    m_painter->save();
    m_painter->setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    m_painter->drawPath(path);
    m_painter->restore();
}

bool Canvas::save(const QString& path)
{
    // Ending the painter completes its drawing into the image before the PNG is written.
    m_painter->end();
    return m_image.save(path, "PNG");
}
