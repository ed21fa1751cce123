#pragma once

#include "design/components/dashboard.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/animated_value.h"
#include "design/motion/hover_lift.h"
#include "design/painters/picture_cache.h"
#include "engine/quarantine/activity_log.h"

#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

class QLabel;

// The home screen's own pieces (the onboarding reuses the hero button and the
// glass tile). Values and callbacks in; no model.

// The large capsule call to action: the filled white look (prominent) or the
// glass look. Busy: disabled, no hover glow or growth, and its symbol's rays
// light one after another. A new label or symbol cross-fades in.
class HeroButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double kHeight = 46;
    static constexpr double kMargin = 16; // room for the hover glow and growth
    static constexpr int kRays = 8;

    HeroButton(const QString& label, const QString& symbol, bool busy, bool prominent, QWidget* parent = nullptr);

    void setFace(const QString& label, const QString& symbol, Anim anim = Anim::Normal);
    void setBusy(bool busy);
    void setProminent(bool prominent);
    [[nodiscard]] QString label() const { return m_label; }
    [[nodiscard]] QString symbol() const { return m_symbol; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool prominent() const { return m_prominent; }
    void setHovered(bool hovered);

    struct Look {
        double scale = 1.0;
        double glow = 0.0; // the hover glow's opacity
        bool operator==(const Look&) const = default;
    };
    [[nodiscard]] static Look lookFor(double hover, bool busy, bool reduceMotion);
    [[nodiscard]] Look look() const;
    // Which of the eight rays is lit at `seconds` of ambient time.
    [[nodiscard]] static int litRay(double seconds);
    // Draws "rays" as eight strokes, `lit` the bright one (-1: all alike).
    static void paintRays(QPainter& painter, const QRectF& rect, const QColor& color, int lit);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintButton(QPainter& painter) const;
    void paintFace(QPainter& painter, const QRectF& capsule, const QString& label, const QString& symbol,
                   const QColor& ink) const;
    void followAmbient();

    QString m_label;
    QString m_symbol;
    QString m_oldLabel;
    QString m_oldSymbol;
    bool m_busy;
    bool m_prominent;
    bool m_hovered = false;
    double m_time = 0;
    AnimatedValue m_hover;
    AnimatedValue m_swap{1.0};
    PressStyle m_press;
    AmbientLease m_lease;
    RestingPicture m_resting;
};

enum class ScanStep { Waiting, Running, Done };

// One row of the scan checklist: state icon, title, and the detail (never
// while waiting). The icon bounces on every change of "is done", both ways; a
// new detail rolls up into place.
class StepRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kIcon = 20;
    StepRow(const QString& title, ScanStep step, const QString& detail, QWidget* parent = nullptr);

    void set(ScanStep step, const QString& detail);
    [[nodiscard]] ScanStep step() const { return m_step; }
    // What the detail cell shows: nothing while waiting.
    [[nodiscard]] QString shownDetail() const { return m_step == ScanStep::Waiting ? QString() : m_detail; }
    [[nodiscard]] static QString symbolFor(ScanStep step);
    [[nodiscard]] bool bouncing() const { return m_bounce.running(); }
    [[nodiscard]] int bounces() const { return m_bounces; }
    // The icon's scale at a point of its bounce (0…1).
    [[nodiscard]] static double bounceScale(double t);
    // Where the title cell ends: the detail column's start.
    void setTitleWidth(int width);
    [[nodiscard]] int titleWidth() const;
    // The room its own detail needs beside the title (at least "000 %").
    [[nodiscard]] double ownDetailRoom() const;
    // The widest detail among the rows it is listed with: they then go side
    // by side, or stacked, all together, so every step's figure sits in the
    // same place. 0 (the default) leaves the row to its own detail.
    void setSharedDetailRoom(double room);
    // Too narrow for the title and its detail side by side, the detail goes
    // on a line of its own under the title: neither is ever cut.
    [[nodiscard]] bool stackedAt(int width) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] double detailRoom() const;

    QString m_title;
    ScanStep m_step;
    QString m_detail;
    QString m_oldDetail;
    int m_titleWidth = -1;
    double m_sharedDetailRoom = 0;
    int m_bounces = 0;
    AnimatedValue m_bounce{1.0};
    AnimatedValue m_roll{1.0};
};

// A frosted rounded square with one symbol; decoration only.
class GlassTile : public QWidget {
    Q_OBJECT
public:
    GlassTile(const QString& symbol, double size, QWidget* parent = nullptr);
    [[nodiscard]] static double cornerFor(double size) { return 0.28 * size; }
    [[nodiscard]] static double symbolFor(double size) { return 0.4 * size; }
    // The tile in `rect` (its side), its shadow included.
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol);
    // The tile of side `size` centred on `centre`, turned by `degrees`. When
    // the painter only moves, the turned tile is drawn once and then copied
    // unscaled, its centre on a whole device pixel: a turned, smoothed copy on
    // every frame costs far more and is handed to Qt's helper threads.
    static void paintTurned(QPainter& painter, const QPointF& centre, double size, double degrees,
                            const QString& symbol);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_size;
};

// The reassurance card: nothing goes without you, the quarantine's days, and
// a pill with what waits there (only from 1 byte). Pressing it runs `action`.
class TrustCard : public QAbstractButton, public ShadowCaster {
    Q_OBJECT
public:
    static constexpr double kRadius = 22;
    TrustCard(qint64 waiting, std::function<void()> action, QWidget* parent = nullptr);
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString body(int quarantineDays);
    // Empty below 1 byte.
    [[nodiscard]] static QString pill(qint64 waiting);
    void setWaiting(qint64 waiting);
    [[nodiscard]] bool pillShown() const;
    [[nodiscard]] QList<Cast> shadows() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    qint64 m_waiting;
    QLabel* m_body;
    QLabel* m_pill;
    HoverLift* m_lift;
    PressStyle m_press;
};

// The three newest days that freed space, each "Freed 1.2 GB" under its
// spoken date; an empty record shows a line of explanation. Still pressable.
class LatestCleanups : public DashCard {
    Q_OBJECT
public:
    LatestCleanups(const QList<ActivityLog::Day>& days, QDate today, std::function<void()> action,
                   QWidget* parent = nullptr);
    // Newest first, at most three.
    [[nodiscard]] static QList<ActivityLog::Day> newest(QList<ActivityLog::Day> days);
    [[nodiscard]] static QString freed(qint64 bytes);
    [[nodiscard]] static QString emptyText();
    [[nodiscard]] int rows() const { return m_rows; }

private:
    int m_rows = 0;
};
