#pragma once

#include "design/motion/ambient_clock.h"

#include "design/components/card.h"
#include "design/tokens/pose.h"

#include <QtCore/QPointer>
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

// The wait: a pulsing magnifying glass, what is happening and a bar, moving
// on its own when the progress is unknown.
class ScanningCard : public Card {
    Q_OBJECT

public:
    ScanningCard(std::optional<double> progress, const QString& text, QWidget* parent = nullptr);

    // The bar alone: `progress` 0 to 1 (clamped; NaN as 0), or absent for the
    // moving indeterminate band at `phase` (0 to 1 of its sweep).
    static void paintBar(QPainter& painter, const QRectF& rect, std::optional<double> progress, double phase);
    // The glass's opacity at `seconds`: 1 → 0.35 → 1 every 1.2 s.
    [[nodiscard]] static double pulseAt(double seconds);

    [[nodiscard]] std::optional<double> progress() const { return m_progress; }
    // Moves the bar; repaints only when it moves.
    void setProgress(std::optional<double> progress);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<double> m_progress;
    QWidget* m_symbol;
    QWidget* m_bar;
    double m_time = 0;
    AmbientLease m_lease;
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FitLabel* m_summary;
    PrimaryButton* m_button;
    GhostButton* m_secondary = nullptr;
};
