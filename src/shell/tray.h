#pragma once

#include "platform/kernel_mounts.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class AppModel;
class MainWindow;
class QAction;
class QMenu;
class QSystemTrayIcon;
class TrayPanel;

// The tray icon ("sparkles"): a left click toggles the panel; its menu opens
// the window, the settings, the update check, or quits. Shown while the
// desktop has a tray and "showMenuBar" is on; then closing the window only
// hides it.
class Tray : public QObject {
    Q_OBJECT

public:
    // `available`: whether the desktop has a tray (tests inject it).
    Tray(AppModel& model, MainWindow& window, std::function<bool()> available, QObject* parent = nullptr);
    ~Tray() override;

    // Shows or hides the icon by the tray's presence and the preference;
    // rewords the menu in the current language.
    void refresh();
    [[nodiscard]] bool visible() const { return m_visible; }
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] TrayPanel* panel() const;
    void togglePanel();

    void setSystemRoots(KernelMounts roots) { m_roots = std::move(roots); }

private:
    AppModel& m_model;
    MainWindow& m_window;
    std::function<bool()> m_available;
    KernelMounts m_roots;
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu;
    QAction* m_open;
    QAction* m_settings;
    QAction* m_updates;
    QAction* m_quit;
    QPointer<TrayPanel> m_panel;
    bool m_visible = false;
};
