#pragma once

#include "design/motion/keyframes.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <memory>

// Three one-shot highlights, each played when the host's counter changes.
// None draws anything under reduce motion or while the trigger is below 1,
// none takes the pointer, and each rests invisible after playing.

// A decoration laid over its target as a sibling, following the target's
// place grown by `margin`, letting the pointer through.
class TargetOverlay : public QWidget {
    Q_OBJECT

protected:
    TargetOverlay(QWidget* target, int margin);
    bool eventFilter(QObject* watched, QEvent* event) override;
    [[nodiscard]] QWidget* target() const { return m_target; }

private:
    void follow();

    QPointer<QWidget> m_target;
    int m_margin;
};

// Hovers over `target` (with room for the halo) and flares a cyan outline
// with a soft halo around it.
class PulseGlow : public TargetOverlay {
    Q_OBJECT

public:
    static constexpr int kMargin = 20; // room for the halo at its widest

    struct Frame {
        double opacity = 0;     // v: the outline
        double haloOpacity = 0; // v × 0.7
        double haloRadius = 0;  // v × 12
        bool operator==(const Frame&) const = default;
    };

    PulseGlow(QWidget* target, double corner, double delay = 0);

    [[nodiscard]] static KeyframeTrack track(double delay);
    [[nodiscard]] static Frame frameFor(double v);
    [[nodiscard]] static Frame frameAt(double seconds, double delay) { return frameFor(track(delay).value(seconds)); }

    void setTrigger(int trigger);
    [[nodiscard]] int trigger() const { return m_trigger; }
    [[nodiscard]] bool running() const { return m_player->running(); }
    [[nodiscard]] Frame frame() const { return frameFor(m_player->value(0)); }
    // Whether anything is drawn now.
    [[nodiscard]] bool present() const;

    // Draws the glow of `frame` around `content`; `made`, when given, is the
    // halo at the frame's radius made ahead (Halos), otherwise it is blurred here.
    static void paint(QPainter& painter, const QRectF& content, double corner, const Frame& frame,
                      const QPixmap* made = nullptr);

    // The halo at every whole radius a flare passes through, for one size,
    // corner and ratio: blurred on a worker during the glow's delay, so the
    // flare's frames only draw them.
    struct Halos {
        QSizeF size;
        double corner = 0;
        qreal dpr = 1;
        QColor color;
        QList<QImage> byRadius; // [radius - 1]
    };
    [[nodiscard]] static Halos makeHalos(const QSizeF& size, double corner, qreal dpr, const QColor& color);
    // Whether the halos are ready to draw (for tests).
    [[nodiscard]] bool halosReady() const { return !m_halos.isEmpty(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRectF content() const;
    void prepareHalos();

    double m_corner;
    int m_trigger = 0;
    std::unique_ptr<KeyframePlayer> m_player;
    QList<QPixmap> m_halos; // [radius - 1], for m_halosFor
    QString m_halosFor;
    QString m_halosAsked;
};

// A cyan circle that swells from 0.8 to 1.35 of `size` and fades. Placed by
// the caller; hidden from accessibility.
class PulseRing : public QWidget {
    Q_OBJECT

public:
    struct Frame {
        double scale = 1;
        double opacity = 0;
        bool operator==(const Frame&) const = default;
    };

    explicit PulseRing(double size, QWidget* parent = nullptr);

    [[nodiscard]] static KeyframeTrack scaleTrack();
    [[nodiscard]] static KeyframeTrack opacityTrack();
    [[nodiscard]] static Frame frameAt(double seconds);
    // Room around the ring for its growth and glow.
    [[nodiscard]] static double marginFor(double size);

    void setTrigger(int trigger);
    [[nodiscard]] Frame frame() const { return {m_player.value(0), m_player.value(1)}; }
    [[nodiscard]] bool present() const;

    static void paint(QPainter& painter, const QPointF& centre, double size, const Frame& frame);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    int m_trigger = 0;
    KeyframePlayer m_player;
};

// A band of light that sweeps once across `target`'s glyphs: every frame it
// paints, the target as it reads then is rendered into an alpha mask and the
// band is drawn into it with SourceIn, so only the number lights up.
class NumberSheen : public TargetOverlay {
    Q_OBJECT

public:
    NumberSheen(QWidget* target, double delay = 0);

    [[nodiscard]] static KeyframeTrack track(double delay);
    // The band's left and right edges, as fractions of the width, at v.
    [[nodiscard]] static std::pair<double, double> bandAt(double v) { return {v, v + 0.35}; }

    void setTrigger(int trigger);
    [[nodiscard]] double position() const { return m_player->value(0); }
    [[nodiscard]] bool present() const;

    // The band at `v` over `mask`'s opaque pixels, drawn at `at`.
    static void paint(QPainter& painter, const QPointF& at, const QImage& mask, double v);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The target's pixels now, at `dpr` device pixels to the point.
    [[nodiscard]] QImage glyphs(qreal dpr) const;

    int m_trigger = 0;
    std::unique_ptr<KeyframePlayer> m_player;
};
