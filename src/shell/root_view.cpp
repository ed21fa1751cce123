/*
 * Lays the sidebar and the screen host in one margin-free row, with the screens taking all spare
 * width, and arms a single-shot timer that starts the tour.
 */
#include "shell/root_view.h"

#include "model/app_model.h"
#include "shell/screen_host.h"
#include "shell/sidebar.h"

#include <QtCore/QTimer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>

RootView::RootView(AppModel& model, ScreenFactory factory, QWidget* parent)
    : QWidget(parent), m_model(model), m_sidebar(new Sidebar(model, this)),
      m_screens(new ScreenHost(model, std::move(factory), this)), m_startTask(new QTimer(this))
{
    setObjectName(QStringLiteral("rootView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_screens, 1);
    m_startTask->setSingleShot(true);
    m_startTask->setInterval(kTourDelayMs);
    // The conditions are read when the view shows, not again after the wait.
    connect(m_startTask, &QTimer::timeout, this, [this] { m_model.startTour(); });
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events from the window system are skipped, and a pending timer is not restarted, so
    // repeated shows do not push the tour further back.
    if (event->spontaneous() || m_startTask->isActive())
        return;
    if (m_model.onboarded() && !m_model.tour().step && !m_model.tourSeen())
        m_startTask->start();
}
