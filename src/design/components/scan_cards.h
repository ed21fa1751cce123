#pragma once

#include "design/motion/ambient_clock.h"

#include "design/components/card.h"
#include "design/tokens/pose.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class FitLabel;
class GhostButton;
class PrimaryButton;
class QLabel;
class RobotSlot;

// The cards the module screens share for the moments of a scan. Each is
// built from the screen's texts and actions; the screen rebuilds it when
// they change.

// The invitation: the waving robot, a sentence and the start button.
class StartCard : public Card {
    Q_OBJECT

public:
    StartCard(const QString& text, const QString& button, std::function<void()> action, QWidget* parent = nullptr);
    [[nodiscard]] PrimaryButton* button() const { return m_button; }

private:
    PrimaryButton* m_button;
};

// The kit's progress bar: filled to `progress`, or, for work whose end is
// unknown, a band sweeping across it (under reduce motion the whole bar fades
// in and out in place). It moves on frames of its own while it shows,
// whatever the ambient setting: work that looks still looks stalled.
class BusyBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 6;

    explicit BusyBar(std::optional<double> progress = std::nullopt, QWidget* parent = nullptr);

    void setProgress(std::optional<double> progress);
    [[nodiscard]] std::optional<double> progress() const { return m_progress; }
    // Whether it repaints itself frame by frame (while it shows, unknown progress).
    [[nodiscard]] bool moving() const { return m_frames.isActive(); }

    [[nodiscard]] QSize sizeHint() const override { return {200, kHeight}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {kHeight * 4, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void reconsider();

    std::optional<double> m_progress;
    QTimer m_frames;
};

// The wait: a pulsing magnifying glass, what is happening and a bar, moving
// on its own when the progress is unknown. Both move for as long as the card
// shows (their time is the ambient clock's).
class ScanningCard : public Card {
    Q_OBJECT

public:
    ScanningCard(std::optional<double> progress, const QString& text, QWidget* parent = nullptr);

    // How an unknown progress shows: a band sweeping across, or (under
    // reduce motion) the whole bar fading in and out in place.
    enum class Sweep { Move, Fade };
    // The bar alone: `progress` 0 to 1 (clamped; NaN as 0), or absent for the
    // indeterminate band at `phase` (0 to 1 of its sweep).
    static void paintBar(QPainter& painter, const QRectF& rect, std::optional<double> progress, double phase,
                         Sweep sweep = Sweep::Move);
    // The glass's opacity at `seconds`: 1 → 0.35 → 1 every 1.2 s.
    [[nodiscard]] static double pulseAt(double seconds);

    [[nodiscard]] std::optional<double> progress() const { return m_progress; }
    // Whether it repaints itself frame by frame (while it shows).
    [[nodiscard]] bool moving() const { return m_frames.isActive(); }
    [[nodiscard]] BusyBar* bar() const { return m_bar; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<double> m_progress;
    QWidget* m_symbol;
    BusyBar* m_bar;
    QTimer m_frames;
};

// Nothing to show: the robot in a pose and a sentence.
class EmptyCard : public Card {
    Q_OBJECT

public:
    EmptyCard(Pose pose, const QString& text, QWidget* parent = nullptr);
};

// The bar at the bottom of a screen offering to move what is ticked.
class ActionBar : public ShadowHost {
    Q_OBJECT

public:
    struct Secondary {
        QString title;
        std::function<void()> action;
    };

    ActionBar(const QString& text, const QString& button, bool enabled, std::optional<Secondary> secondary,
              std::function<void()> action, QWidget* parent = nullptr);

    [[nodiscard]] PrimaryButton* button() const { return m_button; }
    [[nodiscard]] GhostButton* secondary() const { return m_secondary; }
    // New words and state in place, for a bar that follows every tick.
    void setState(const QString& text, const QString& button, bool enabled);
    // Work under way (a copy to another disk): `words` stand in for the
    // summary beside a moving bar until they are empty again.
    void setWorking(const QString& words);
    [[nodiscard]] BusyBar* busyBar() const { return m_busy; }
    [[nodiscard]] QLabel* summary() const { return m_summary; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_summary;
    BusyBar* m_busy;
    PrimaryButton* m_button;
    GhostButton* m_secondary = nullptr;
    QString m_text;
    QString m_working;
};
