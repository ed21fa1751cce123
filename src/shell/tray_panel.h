#pragma once

#include "inspection/system/system_monitor.h"

#include <QtWidgets/QWidget>

class AppModel;
class QLabel;
class QPushButton;
class QTimer;

// The small panel of the tray icon: disk, memory, processor and battery at a
// glance, what the quarantine holds, and "Open Tovalin" / "Quit". Samples
// its own monitor when shown and every 2 s while shown, never while hidden.
class TrayPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 340;
    static constexpr int kIntervalMs = 2000;

    // `popup`: a popup that closes on an outside click; else a tool window
    // (Wayland, where a popup cannot be placed at the tray icon).
    TrayPanel(AppModel& model, KernelMounts roots, bool popup, QWidget* parent = nullptr);

    [[nodiscard]] const SystemSnapshot& snapshot() const { return m_snap; }
    [[nodiscard]] bool sampling() const;
    [[nodiscard]] int samples() const { return m_samples; }
    // The texts shown now, for tests.
    [[nodiscard]] QStringList gaugeDetails() const;
    [[nodiscard]] QString quarantineLine() const;

    // Places the panel by the tray icon's rectangle, inside `screen`.
    void placeNear(const QRect& icon, const QRect& screen);

    // One sample now (also the tests' tick).
    void sample();

signals:
    void openRequested();
    void quitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AppModel& m_model;
    SystemMonitor m_monitor;
    SystemSnapshot m_snap;
    QTimer* m_timer;
    QPushButton* m_open;
    QPushButton* m_quit;
    int m_samples = 0;
};
