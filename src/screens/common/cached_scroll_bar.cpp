/*
 * Keeps a pixmap of the bar's last plain paint, keyed on everything that can change its look, and
 * draws it back while the key still matches.
 */
#include "screens/common/cached_scroll_bar.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void CachedScrollBar::paintEvent(QPaintEvent* event)
{
    // Dropping the picture here means the first still paint after a hover or drag draws afresh.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_picture = {};
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const Key key{option.rect,          static_cast<int>(option.state), option.minimum, option.maximum,
                  option.sliderPosition, option.pageStep,                palette().cacheKey(), devicePixelRatioF()};
    if (m_picture.isNull() || !(key == m_key)) {
        // Sized in device pixels: a 12×300 bar at ratio 2 gets a 24×600 pixmap, drawn back at
        // 12×300.
        m_picture = QPixmap(option.rect.size() * key.ratio);
        m_picture.setDevicePixelRatio(key.ratio);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        m_key = key;
    }
    QPainter(this).drawPixmap(option.rect.topLeft(), m_picture);
}
