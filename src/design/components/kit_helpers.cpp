#include "design/components/kit_helpers.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace Kit {

void forEachClipRect(QPainter& painter, const std::function<void()>& paint)
{
    // The system clip (what the widget repaints) is in device pixels.
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion area = engine ? engine->systemClip() : QRegion();
    const QTransform device = painter.deviceTransform();
    if (painter.hasClipping() || area.rectCount() <= 1 || device.type() > QTransform::TxScale) {
        paint();
        return;
    }
    const QTransform toLogical = device.inverted();
    for (const QRect& rect : area) {
        painter.save();
        painter.setClipRect(toLogical.mapRect(QRectF(rect)), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

QLabel* whiteLabel(const QFont& font, double alpha, bool wrap)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wrap);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, white(alpha));
    label->setPalette(palette);
    return label;
}

QPixmap grabTransparent(QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap picture(widget->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (!widget->size().isEmpty())
        widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

QList<QWidget*> focusChain(QWidget* root)
{
    QList<QWidget*> chain;
    QWidget* w = root;
    do {
        w = w->nextInFocusChain();
        if (w != root && root->isAncestorOf(w) && w->isVisibleTo(root) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    } while (w != root && chain.size() < 200);
    return chain;
}

bool cycleFocus(QWidget* root, bool next)
{
    const QList<QWidget*> chain = focusChain(root);
    if (chain.isEmpty()) {
        root->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace Kit
