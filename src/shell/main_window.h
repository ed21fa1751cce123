#pragma once

#include "shell/screen_factory.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

#include <functional>

class AppModel;
class FadeGhost;
namespace FocusPlace {
class Keeper;
}
class FlightLayer;
class OnboardingView;
class QPixmap;
class OverlayHost;
class QShortcut;
class RootView;
class TourOverlay;

// The one main window: no menu bar, hidden (never deleted) on close while
// the tray keeps the app running, else closing quits. Holds the root view,
// the flight above it and the overlays above all; binds the model's sheets,
// celebration and message to the overlays.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kDefaultSize{1180, 780};
    static constexpr QSize kMinimumSize{1040, 700};

    // When the content is made: with the window, or by the first rebuild().
    // The app's start makes it later, so the window can be shown (and the
    // desktop map it) while the content is made; the first paint comes
    // from the event loop, with the content complete.
    enum class Content { Now, Later };

    MainWindow(AppModel& model, ScreenFactory factory, QWidget* parent = nullptr, Content content = Content::Now);
    ~MainWindow() override;

    // Shows the window normal, raised and active: "Open Tovalin", a click
    // on a notice and a second launch all come here.
    void present();
    // Rebuilds the content in the current language; overlays stay open.
    void rebuild();

    // Whether closing only hides the window (the tray keeps the app).
    void setKeepRunningOnClose(std::function<bool()> keepRunning) { m_keepRunning = std::move(keepRunning); }

    [[nodiscard]] RootView* root() const { return m_root; }
    [[nodiscard]] FlightLayer* flight() const { return m_flight; }
    [[nodiscard]] OverlayHost* overlays() const { return m_overlays; }
    // The first-run layers, while they show (null otherwise).
    [[nodiscard]] OnboardingView* onboarding() const;
    [[nodiscard]] TourOverlay* tour() const;
    // The layers a person can reach now, bottom to top: while one keeps the
    // keyboard to itself (the welcome, the tour, a sheet or an alert), those
    // under it are out of reach, for Tab and for assistive technology alike.
    [[nodiscard]] QList<QWidget*> reachableLayers() const;

signals:
    void rebuilt();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void bindSheets();
    void openMoveSheet();
    void openCelebration();
    void openAlert();
    // Shows or removes the onboarding and the tour as the model says.
    void refreshFirstRun();
    // The window as it looks now under its layers: the ground and the root view.
    [[nodiscard]] QPixmap contentPicture() const;
    void refreshShortcuts();
    void stackLayers();

    AppModel& m_model;
    ScreenFactory m_factory;
    RootView* m_root = nullptr;
    FlightLayer* m_flight = nullptr;
    OverlayHost* m_overlays = nullptr;
    FocusPlace::Keeper* m_keeper = nullptr;
    QPointer<OnboardingView> m_onboarding;
    QPointer<TourOverlay> m_tour;
    QPointer<QWidget> m_tourOpener; // where the keyboard was when the tour came
    QPointer<FadeGhost> m_handOver; // the screens fading out over an onboarding that came in
    QList<QShortcut*> m_shortcuts;
    std::function<bool()> m_keepRunning;
    bool m_firstRunPending = false; // the first-run layers wait for the first content
    QUuid m_lastArrival;
};
