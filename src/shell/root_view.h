#pragma once

#include "shell/screen_factory.h"

#include <QtWidgets/QWidget>

class AppModel;
class QTimer;
class ScreenHost;
class Sidebar;

// The window's content: the sidebar beside the screen area. Rebuilt whole
// when the language changes (the window keeps its overlays). Each time it
// comes on screen, a user who finished onboarding but never saw the tour
// gets it 0.8 s later.
class RootView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTourDelayMs = 800;

    RootView(AppModel& model, ScreenFactory factory, QWidget* parent = nullptr);

    [[nodiscard]] Sidebar* sidebar() const { return m_sidebar; }
    [[nodiscard]] ScreenHost* screens() const { return m_screens; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppModel& m_model;
    Sidebar* m_sidebar;
    ScreenHost* m_screens;
    QTimer* m_startTask;
};
