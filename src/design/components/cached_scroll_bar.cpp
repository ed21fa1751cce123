#include "design/components/cached_scroll_bar.h"

#include "design/painters/shadow.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void CachedScrollBar::paintEvent(QPaintEvent* event)
{
    // A bar the style lays over the content draws a thin thumb that fades:
    // nothing there is worth keeping. The hovered or pressed part is the
    // scroll bar's own to know.
    if (underMouse() || isSliderDown() || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    QPainter painter(this);
    // The ratio of what is painted on (a picture being rendered may have
    // its own), not the widget's.
    const qreal ratio = Shadow::deviceRatio(painter);
    const Key key{size(),
                  ratio,
                  option.minimum,
                  option.maximum,
                  option.pageStep,
                  option.sliderPosition,
                  option.state.toInt(),
                  option.palette.cacheKey(),
                  style(),
                  option.direction};
    if (m_picture.isNull() || !(key == m_key)) {
        m_picture = QPixmap(size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter into(&m_picture);
        // The style draws its arrows from pictures at the widget's ratio;
        // scaled smoothly, as a painter on a picture of another ratio does.
        into.setRenderHints(painter.renderHints() | QPainter::SmoothPixmapTransform);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &into, this);
        m_key = key;
        ++m_drawn;
    }
    painter.drawPixmap(0, 0, m_picture);
}
