#include "design/components/fade_ghost.h"

#include "design/components/kit_helpers.h"

#include <QtGui/QPainter>

FadeGhost::FadeGhost(QWidget* leaving, const Curve& curve) : QWidget(leaving->parentWidget())
{
    setObjectName(QStringLiteral("fadeGhost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(leaving->geometry());
    if (leaving->isVisible())
        m_picture = Kit::grabTransparent(leaving);
    m_opacity.setClamped(true);
    m_opacity.setOnStep([this] { update(); });
    m_opacity.setOnFinished([this] {
        hide();
        deleteLater();
    });
    stackUnder(leaving);
    show();
    m_opacity.start(0.0, curve);
}

void FadeGhost::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setOpacity(m_opacity.value(0.0));
    p.drawPixmap(QRectF(rect()), m_picture, QRectF(m_picture.rect()));
}
