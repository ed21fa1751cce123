#include "shell/screen_transition.h"

#include <QtGui/QPainter>

ScreenTransition::ScreenTransition(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_progress.setOnStep([this] { update(); });
    m_progress.setOnFinished([this] { complete(); });
    hide();
}

void ScreenTransition::start(QPixmap leaving, QPixmap arriving, Transition transition, const Curve& curve,
                             std::function<void()> done)
{
    finish();
    m_leaving = std::move(leaving);
    m_arriving = std::move(arriving);
    m_transition = transition;
    m_done = std::move(done);
    show();
    raise();
    m_progress.jump(0.0);
    m_progress.start(1.0, curve); // a zero-length run completes here and now
}

void ScreenTransition::finish()
{
    if (!m_done)
        return;
    m_progress.jump(1.0);
    complete();
}

void ScreenTransition::complete()
{
    hide();
    m_leaving = {};
    m_arriving = {};
    if (auto done = std::exchange(m_done, {}))
        done();
}

void ScreenTransition::paintFrame(QPainter& painter, const QRectF& rect, const QPixmap& leaving,
                                  const QPixmap& arriving, const Transition& transition, double progress)
{
    if (!leaving.isNull())
        Transition::paint(painter, leaving, rect, transition.removal(progress));
    if (!arriving.isNull())
        Transition::paint(painter, arriving, rect, transition.insertion(progress));
}

void ScreenTransition::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter, rect(), m_leaving, m_arriving, m_transition, m_progress.value(1.0));
}
