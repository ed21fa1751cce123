#pragma once

#include "design/motion/ambient_clock.h"

#include "design/components/shadow_host.h"
#include "design/tokens/world.h"

#include <QtCore/QPointer>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class RobotView;

// A module's gradient with slowly drifting light bubbles, in a rounded
// rectangle. The bubbles are a pure function of the size and the ambient
// clock, so every backdrop on screen moves in step; it repaints on the
// clock's slow steps (10 a second) only where a bubble moved by a device
// pixel, and never while ambient motion is off.
class WorldBackdrop : public QWidget, public ShadowCaster {
    Q_OBJECT

public:
    struct Bubble {
        QPointF centre;
        double radius = 0;
    };

    WorldBackdrop(const World& world, double corner, QWidget* parent = nullptr);

    // The six bubbles for a backdrop of `size` at `seconds` since 2001.
    [[nodiscard]] static QList<Bubble> bubbles(const QSizeF& size, double seconds);
    // The whole backdrop into `rect` (gradients cached per size).
    static void paint(QPainter& painter, const QRectF& rect, const World& world, double corner, double seconds);

    // How much navy the backdrop lays over its leading side, where the white
    // texts sit, so that they read at 4.5:1 over the gradient, its glow and a
    // passing bubble: none for the darkest worlds, about half for the lightest.
    [[nodiscard]] static double textShade(const World& world);
    // The shade holds over this fraction of the width, then fades out by the next.
    static constexpr double kShadeHold = 0.58;
    static constexpr double kShadeFade = 0.88;
    // The white the glow lays at its heart and a bubble at its own, as opacities.
    static constexpr double kGlowPeak = 71.0 / 255.0;
    static constexpr double kBubblePeak = 56.0 / 255.0;
    // What white words and controls drawn straight on a backdrop sit on (a
    // corner button, a field): navy at 0.7, so white reads on it at 4.5:1
    // over the lightest the backdrop gets, and it stands off the gradient at
    // 3:1 wherever a white edge around it does not.
    [[nodiscard]] static QColor backing();
    // White on the backing: words at full strength, a field's placeholder
    // at this opacity, the edge around a field at the next.
    static constexpr double kPlaceholderOnBacking = 0.8;
    static constexpr double kEdgeOnBacking = 0.9;
    // What changes in a backdrop in `rect` between two moments at device
    // ratio `dpr`: where each bubble that moved was and is; empty when none did.
    [[nodiscard]] static QRegion changed(const QRectF& rect, double before, double after, qreal dpr);

    [[nodiscard]] double time() const { return m_time; }
    // Repaints asked for by the clock so far.
    [[nodiscard]] int frames() const { return m_frames; }

    [[nodiscard]] QList<Cast> shadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onTick(double seconds);

    World m_world;
    double m_corner;
    double m_time = 0;
    int m_frames = 0;
    AmbientLease m_lease;
};

// The tall coloured banner at the top of a module screen: the title (38 px,
// wrapping, never shrunk), the subtitle (wrapping within 460 px), an optional
// accessory under it, and the robot at the right. At least 230 tall; taller
// when the text needs it.
class WorldHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinHeight = 230;
    static constexpr int kSubtitleWidth = 460;

    WorldHeader(const World& world, const QString& title, const QString& subtitle, std::optional<Pose> pose = {},
                double robotWidth = 150, QWidget* accessory = nullptr, QWidget* parent = nullptr);

    [[nodiscard]] RobotView* robot() const { return m_robot; }
    [[nodiscard]] WorldBackdrop* backdrop() const { return m_backdrop; }
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] QLabel* subtitleLabel() const { return m_subtitle; }

    void setPose(std::optional<Pose> pose);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Follows the accessory being shown or hidden.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    World m_world;
    // The accessory with the gap above it: both go when it is hidden.
    QWidget* m_accessoryBox = nullptr;
    WorldBackdrop* m_backdrop;
    QLabel* m_title;
    QLabel* m_subtitle;
    RobotView* m_robot;
};
