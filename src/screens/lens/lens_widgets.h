#pragma once

#include "design/motion/animated_value.h"
#include "inspection/diskmap/disk_node.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>

class FitLabel;
class QLabel;
class SafetyChip;

// One child of the current folder: its dot, name, explanation and safety
// (when the folder is a known one), size and the reveal button. The whole row
// is one click target (Return and Space too) that asks to open the child; it
// is tinted while the chart's pointer is on that child.
class LensRow : public QWidget {
    Q_OBJECT

public:
    LensRow(DiskNodePtr child, const DiskNode& folder, std::function<void(const DiskNodePtr&)> open,
            QWidget* parent = nullptr);

    [[nodiscard]] const DiskNodePtr& node() const { return m_node; }
    void setTinted(bool tinted);
    [[nodiscard]] bool tinted() const { return m_tinted; }
    [[nodiscard]] QColor dotColor() const { return m_dot; }
    [[nodiscard]] FitLabel* nameLabel() const { return m_name; }
    [[nodiscard]] QLabel* explanation() const { return m_explanation; }
    [[nodiscard]] SafetyChip* chip() const { return m_chip; }
    [[nodiscard]] QLabel* bytesLabel() const { return m_bytes; }
    [[nodiscard]] QAbstractButton* revealButton() const { return m_reveal; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DiskNodePtr m_node;
    std::function<void(const DiskNodePtr&)> m_open;
    QColor m_dot;
    bool m_tinted = false;
    FitLabel* m_name;
    QLabel* m_explanation = nullptr;
    SafetyChip* m_chip = nullptr;
    QLabel* m_bytes;
    QAbstractButton* m_reveal = nullptr;
};

// A breadcrumb: a folder's name as plain painted text (an "&" is no
// mnemonic), the last one semibold in ink, the others in blue. Return and
// Space press it as a click does.
class CrumbButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 240;

    CrumbButton(const QString& name, bool last, QWidget* parent = nullptr);
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] bool last() const { return m_last; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QFont crumbFont() const;

    QString m_name;
    bool m_last;
};

// A picture of what a view showed before a change, fading out above it (the
// view itself already shows the new state underneath).
class FadeCover : public QWidget {
    Q_OBJECT

public:
    explicit FadeCover(QWidget* parent);
    // Grabs the parent as it is now and fades that picture out.
    void play();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    AnimatedValue m_fade{0.0};
};
