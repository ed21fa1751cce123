/*
 * Keeps the tray icon, its context menu and the status panel it opens in step with the tray's
 * presence, the showMenuBar preference and the current language. The constructor builds the menu
 * actions once; refresh() rewords them and then creates the icon lazily or hides it, and it runs
 * again whenever Updates reports a change in whether checks can start. togglePanel() builds the
 * panel on first use, places it by the icon on the icon's screen and shows it. The icon, menu and
 * panel are owned here and deleted in the destructor.
 */
#include "shell/tray.h"

#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "design/tokens/tray_presence.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "shell/main_window.h"
#include "shell/tray_panel.h"
#include "shell/updates.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

Tray::Tray(AppModel& model, MainWindow& window, std::function<bool()> available, QObject* parent)
    : QObject(parent), m_model(model), m_window(window), m_available(std::move(available)), m_menu(new QMenu)
{
    // Actions start with empty text; refresh(), called at the end of the constructor, fills every
    // label, so a language change needs only another refresh().
    m_open = m_menu->addAction(QString(), &m_window, &MainWindow::present);
    m_menu->addSeparator();
    m_settings = m_menu->addAction(QString(), this, [this] {
        m_model.setModule(Module::Settings);
        m_window.present();
    });
    m_updates = m_menu->addAction(QString(), &Updates::shared(), &Updates::checkForUpdates);
    m_menu->addSeparator();
    m_quit = m_menu->addAction(QString(), qApp, &QCoreApplication::quit);
    connect(&Updates::shared(), &Updates::canCheckChanged, this, &Tray::refresh);
    refresh();
}

Tray::~Tray()
{
    // m_panel is a QPointer, so it is already null if refresh() deleted the panel, and deleting a
    // null pointer does nothing.
    delete m_panel;
    delete m_icon;
    delete m_menu;
}

TrayPanel* Tray::panel() const { return m_panel; }

void Tray::refresh()
{
    m_open->setText(Text::pick("Open Tovalin", "Abrir Tovalin"));
    m_settings->setText(Text::pick("Settings…", "Ajustes…"));
    m_updates->setText(Text::pick("Check for Updates…", "Buscar actualizaciones…"));
    m_updates->setEnabled(Updates::shared().canCheck());
    m_quit->setText(Text::pick("Quit", "Salir"));
    // A panel built in another language is built again when next shown.
    if (m_panel && !m_panel->isVisible())
        delete m_panel;

    // With an injected probe its answer is stored through TrayPresence::remember; without one,
    // TrayPresence::ask supplies the value.
    bool present = false;
    if (m_available) {
        present = m_available();
        TrayPresence::remember(present);
    } else {
        present = TrayPresence::ask();
    }
    // The icon is wanted only when a tray exists and the preference is on; visible() reports this
    // result.
    const bool want = present && m_model.showMenuBar();
    m_visible = want;
    // Hiding rather than deleting keeps the icon and its activation connection for the next
    // refresh that wants it.
    if (!want) {
        if (m_icon)
            m_icon->hide();
        if (m_panel)
            m_panel->hide();
        return;
    }
    if (!m_icon) {
        m_icon = new QSystemTrayIcon;
        QIcon icon;
        // Several sizes are added so the tray can use the one nearest its scale.
        for (const int side : {16, 22, 24, 32, 48})
            icon.addPixmap(Icons::pixmap(QStringLiteral("sparkles"), QSize(side, side), Brand::blue(), 1.0));
        m_icon->setIcon(icon);
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a plain click toggles the panel; any other activation reason is ignored here.
            if (reason == QSystemTrayIcon::Trigger)
                togglePanel();
        });
    }
    m_icon->setToolTip(QStringLiteral("Tovalin"));
    m_icon->show();
}

void Tray::togglePanel()
{
    if (m_panel && m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    if (!m_panel) {
        // A popup cannot be placed at the icon on Wayland: a tool window can.
        const bool popup = QGuiApplication::platformName() != QStringLiteral("wayland");
        m_panel = new TrayPanel(m_model, m_roots, popup);
        connect(m_panel, &TrayPanel::openRequested, &m_window, &MainWindow::present);
        connect(m_panel, &TrayPanel::quitRequested, qApp, &QCoreApplication::quit);
    }
    // Without an icon, or with no geometry from it, the rectangle is invalid: the primary screen
    // is used and placeNear falls back to the screen's top-right corner.
    const QRect icon = m_icon ? m_icon->geometry() : QRect();
    QScreen* screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the panel keeps whatever position it had and is still shown.
    if (screen)
        m_panel->placeNear(icon, screen->availableGeometry());
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}
