#pragma once

#include "design/motion/timeline.h"
#include "screens/home/home_panels.h"
#include "screens/home/reveal_plan.h"

#include "screens/common/screen_frame.h"

class AppModel;
class BytesTicker;
class FitLabel;
class HeroButton;
class NumberSheen;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class RobotScene;
class StepRow;

// The home screen: one button scans everything, a checklist follows the
// scans, then the reveal stages the result: the figure counts up, a sentence
// explains it and the dashboard enters. Before the first scan, and during
// any, the lower half shows the disk, the quarantine and the latest cleanups.
class OneTapView : public ScreenFrame {
    Q_OBJECT
public:
    explicit OneTapView(AppModel& model, QWidget* parent = nullptr);
    ~OneTapView() override;

    // Runs the junk, clutter, apps and cloud scans at once; `running` holds
    // until all four have finished.
    void scanAll();
    // Scans once when the model asks for it and nothing runs.
    void startIfAsked();

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] bool busy() const;
    [[nodiscard]] const RevealState& state() const { return m_state; }
    [[nodiscard]] const HomeSums& sums() const { return m_facts.sums; }
    // What the dashboard shows was made from: the sums and the volume read.
    [[nodiscard]] const HomeFacts& facts() const { return m_facts; }
    [[nodiscard]] bool revealPlaying() const { return m_timeline.running(); }
    [[nodiscard]] HeroButton* button() const { return m_button; }
    [[nodiscard]] RobotScene* scene() const { return m_scene; }
    [[nodiscard]] BytesTicker* ticker() const { return m_ticker; }
    [[nodiscard]] QWidget* revealBlock() const { return m_revealBlock; }
    [[nodiscard]] RevealSlot* detailSlot() const { return m_detailSlot; }
    [[nodiscard]] Dashboard* dashboard() const { return m_dashboard; }
    [[nodiscard]] BeforeFirstScan* beforeFirstScan() const { return m_before; }
    [[nodiscard]] QList<StepRow*> steps() const { return m_steps; }
    // Which hero column shows: 0 the scan steps, 1 the reveal text, 2 the intro.
    [[nodiscard]] int column() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void modelChanged();
    void readFacts();
    void playReveal();
    void applyCue(const RevealCue& cue);
    void showState(Anim anim);
    void showLower();
    void showSteps();
    void showProgress();
    void showVolume();
    void navigate(Module module);
    QWidget* makeHero();

    AppModel& m_model;
    HomeFacts m_facts;
    HomeFacts m_dashboardFacts;
    bool m_running = false;
    bool m_lastBusy = false;
    bool m_appeared = false;
    qint64 m_lastFound = 0;
    RevealState m_state;
    Timeline m_timeline;
    quint64 m_scanRun = 0;

    QVBoxLayout* m_page = nullptr;
    HeroButton* m_button = nullptr;
    RobotScene* m_scene = nullptr;
    QStackedLayout* m_columns = nullptr;
    QList<StepRow*> m_steps;
    QWidget* m_revealBlock = nullptr;
    QLabel* m_revealLead = nullptr;
    BytesTicker* m_ticker = nullptr;
    NumberSheen* m_sheen = nullptr;
    QLabel* m_revealDetail = nullptr;
    RevealSlot* m_detailSlot = nullptr;
    QLabel* m_greeting = nullptr;
    QLabel* m_introBody = nullptr;
    Dashboard* m_dashboard = nullptr;
    BeforeFirstScan* m_before = nullptr;
};
