#pragma once

#include "design/motion/animated_value.h"
#include "screens/lens/ring_raster.h"
#include "screens/lens/sunburst.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;

// The disk map's chart: the two rings of a root and the centre disc above
// them. The pointer picks a slice (reported through hoveredChanged, only when
// the node under it changes); a click on a slice asks the owner to open its
// node, a click on the disc asks it to go back. The rings sweep in clockwise
// from 12 o'clock when the chart first shows and for every new root.
class SunburstChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 440;

    explicit SunburstChart(QWidget* parent = nullptr);

    // A new root keeps the hovered node: the next pointer move corrects it.
    void setRoot(DiskNodePtr root);
    [[nodiscard]] const DiskNodePtr& root() const { return m_root; }
    [[nodiscard]] const QList<Sunburst::Slice>& slices() const { return m_slices; }
    [[nodiscard]] const DiskNodePtr& hovered() const { return m_hovered; }

    void setOnOpen(std::function<void(const DiskNodePtr&)> open) { m_open = std::move(open); }
    void setOnBack(std::function<void()> back) { m_back = std::move(back); }
    // Whether there is a level to go back to (a folder picked by hand is the
    // map's top): without one assistive technology is offered no "← back"
    // (the disc still paints its line, and a click there does nothing).
    void setCanGoBack(bool can);

    // How far the rings have grown, 0 to 1.
    [[nodiscard]] double grow() const { return m_grow.value(); }
    // Repaints asked for by the pointer so far (one per change of hovered node).
    [[nodiscard]] int hoverRepaints() const { return m_hoverRepaints; }

    // The square the rings and disc are drawn in, and the disc inside it.
    [[nodiscard]] QRectF square() const;
    [[nodiscard]] QRectF disc() const;
    // The disc's lines: name, size, and "← back" when shown.
    [[nodiscard]] QStringList discLines() const;
    // What assistive technology reads for the rings: the root, its size and
    // its three largest entries ("Home folder, 708.9 MB: the largest are …").
    [[nodiscard]] QString summary() const;
    // The disc's way back for assistive technology: a button whose Press goes
    // back, there while the root is not the home folder and there is a way back.
    [[nodiscard]] QAbstractButton* backButton() const { return m_backButton; }

    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

signals:
    void hoveredChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(DiskNodePtr node);
    void sweep();
    void paintDisc(QPainter& painter) const;
    // There is a way back: the stand-in button is offered.
    [[nodiscard]] bool hasBack() const;
    [[nodiscard]] bool showsBack() const;

    DiskNodePtr m_root;
    DiskNodePtr m_hovered;
    QList<Sunburst::Slice> m_slices;
    AnimatedValue m_grow{0.0};
    bool m_shown = false;
    int m_hoverRepaints = 0;
    std::function<void(const DiskNodePtr&)> m_open;
    std::function<void()> m_back;
    bool m_canGoBack = true;
    QAbstractButton* m_backButton = nullptr;
    // The rings at rest, per root, size, ratio and appearance.
    QPixmap m_cache;
    QString m_cacheKey;
    // The device pixels of the sweep's frames.
    RingRaster m_raster;
};
