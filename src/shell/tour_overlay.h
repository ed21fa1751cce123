#pragma once

#include "design/motion/animated_value.h"
#include "engine/base/module.h"
#include "shell/tour_step.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

// The guided tour over the whole window: a black scrim at 0.5 with a rounded
// hole over the step's sidebar rows, a white ring around the hole and a card
// beside it (pose, "3 of 7", title, body, Skip, dots, Next). The scrim takes
// every click, the hole's too, so nothing behind is reached; the keyboard
// stays inside (Escape skips, Return goes on).
//
// The card is painted, not made of widgets: for assistive technology the
// overlay is a modal dialog named by the step, with Skip and Next as its
// buttons, which the card paints (with a focus ring) and whose Press goes on
// as a click would. Both take the keyboard (Tab goes between them); each step
// has buttons of its own, which carry its title and body, and the keyboard
// moves onto them as the step comes, so the step is heard.

class TourOverlay : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // A module's row in this overlay's coordinates; empty when unknown.
        std::function<QRectF(Module)> rowRect;
        // Scrolls the rows into sight before they are read (may do nothing).
        std::function<void(const QList<Module>&)> reveal;
        std::function<void()> onNext;
        std::function<void()> onSkip;
    };

    static constexpr double kCardRadius = 22;
    static constexpr double kSlot = 78;
    static constexpr double kRise = 30;
    // Room around the card's picture for its shadow and the rising pose.
    static constexpr double kPictureRoom = 40;

    explicit TourOverlay(Hooks hooks, QWidget* parent = nullptr);

    // Moves to step `index` (0 ≤ index < the step count): the rows are
    // brought into sight and read, the ring glides, the card is replaced.
    void setIndex(int index);
    [[nodiscard]] int index() const { return m_index; }
    // Reads the rows again (they moved); the hole follows at once.
    void refreshRows();

    [[nodiscard]] std::optional<QRectF> hole() const { return m_hole; }
    // Where the ring is drawn now (it glides after a step).
    [[nodiscard]] QRectF ringRect() const;
    [[nodiscard]] bool ringGliding() const { return m_ringRun.running(); }
    // The card and its two buttons, in this widget's coordinates; empty
    // without a hole (and Skip on the last step).
    [[nodiscard]] QRectF cardRect() const;
    [[nodiscard]] QRectF skipRect() const;
    [[nodiscard]] QRectF nextRect() const;
    [[nodiscard]] bool cardReplacing() const { return m_cardRun.running(); }
    // The buttons assistive technology reaches (Skip hidden on the last step).
    [[nodiscard]] QAbstractButton* nextButton() const { return m_nextButton; }
    [[nodiscard]] QAbstractButton* skipButton() const { return m_skipButton; }

    // Cyan in dark, blue in light: the step label and the current dot.
    [[nodiscard]] static QColor accent(bool dark);
    // The step label: "3 of 7" / "3 de 7".
    [[nodiscard]] static QString stepLabel(int index, int count);
    // The overlay's name: "3 of 7: Lens".
    [[nodiscard]] static QString stepName(int index, int count, const QString& title);
    // What is heard with the step's buttons: its name, then its body.
    [[nodiscard]] static QString stepHeard(int index, int count, const TourStep& step);

    // The card's parts for one step at `origin`.
    struct CardLayout {
        QRectF card;
        QRectF slot; // the pose's 78 × 78 slot (the picture rises above it)
        QRectF label;
        QRectF title;
        QRectF body;
        QRectF skip; // empty on the last step
        QRectF dots;
        QRectF next;
    };
    [[nodiscard]] static CardLayout layoutCard(const TourStep& step, int index, int count, const QPointF& origin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Part { None, Skip, Next };

    void readRows();
    void rebuildScrim();
    // New Skip and Next for the step; the keyboard moves from the old ones
    // onto the new ones (Skip to Skip, else Next), then the old ones go.
    void makeButtons();
    void refreshAccessibility();
    // Next, once the card shows, while the keyboard is on the overlay itself.
    void focusCard();
    [[nodiscard]] Part focusedPart() const;
    void paintScrim(QPainter& painter);
    void paintCard(QPainter& painter, int index, double opacity, double scale) const;
    void drawCard(QPainter& painter, int index, const CardLayout& layout) const;
    [[nodiscard]] QPixmap cardPicture(int index, const CardLayout& layout, const QRectF& area, const QPointF& fraction,
                                      qreal dpr) const;
    [[nodiscard]] Part partAt(const QPointF& point) const;
    [[nodiscard]] std::optional<CardLayout> layoutFor(int index) const;

    Hooks m_hooks;
    int m_index = -1;
    int m_leaving = -1; // the card fading out, while the new one comes in
    QHash<int, QRectF> m_rows;
    std::optional<QRectF> m_hole;
    std::optional<QRectF> m_leavingHole;
    // Drawn again only when the hole, the size or the pixel ratio changes.
    QPixmap m_scrim;
    QRectF m_ringFrom;
    AnimatedValue m_ringRun{1.0};
    AnimatedValue m_cardRun{1.0};
    QPointer<QAbstractButton> m_nextButton;
    QPointer<QAbstractButton> m_skipButton;
    Part m_hover = Part::None;
    Part m_pressed = Part::None;
};
