#pragma once

#include "design/motion/ambient_clock.h"
#include "design/motion/animated_value.h"
#include "engine/base/module.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class AppModel;
class HeroButton;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QHBoxLayout;

namespace OnboardingParts {
class Stage;
class Column;
} // namespace OnboardingParts

// The welcome before the app proper: four full-window scenes (the mascot,
// what the app finds, that removal is reversible, that all stays here), the
// optional name, and two ways out: scan when the tour is over, or not.
//
// One step moves the counter, the dots, the backdrop's cross-fade, the text
// block's slide, the tiles and the mascot together on one run. The keys work
// at once: → forward, ← back, Return forward (on the last scene: finish with
// a scan). Tab stays inside the view. After a step by the keyboard it lands
// once on the new scene (its name field, else its button for the same step),
// and every control of a scene carries the scene's words for screen readers.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingView(AppModel& model, QWidget* parent = nullptr);
    ~OnboardingView() override;

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] double direction() const { return m_direction; }
    // Progress of the running step, 1 when still.
    [[nodiscard]] double progress() const { return m_run.value(1.0); }
    [[nodiscard]] bool stepping() const { return m_run.running(); }
    [[nodiscard]] int previousIndex() const { return m_previous; }

    void stepForward();
    void stepBack();
    void finish(bool scan);

    [[nodiscard]] QSize sizeHint() const override { return {1180, 780}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void go(int to, double direction);
    // Where the keyboard lands on the new scene after a step forward or back.
    [[nodiscard]] QWidget* landingFor(bool forward);
    // The scene's buttons, made anew; returns the old ones, still shown
    // until dropControls() lets them go once the keyboard has moved on.
    QList<QWidget*> buildControls();
    void dropControls(const QList<QWidget*>& old);
    void retranslate();
    void placeSkip();

    AppModel& m_model;
    int m_index = 0;
    int m_previous = 0;
    double m_direction = 1.0;
    bool m_finishing = false;
    AnimatedValue m_run{1.0};
    double m_time = 0;
    AmbientLease m_lease;
    OnboardingParts::Stage* m_stage;
    OnboardingParts::Column* m_column;
    QAbstractButton* m_skip;
    QPointer<QAbstractButton> m_main; // "Next", or "Analyze my computer" at the end
    QPointer<QAbstractButton> m_back; // none on the first and the last scene
    bool m_pointerStep = false; // a button is being clicked with the pointer
};
