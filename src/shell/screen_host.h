#pragma once

#include "design/motion/animated_value.h"
#include "engine/base/module.h"
#include "shell/screen_factory.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <future>

class AppModel;
class ScreenTransition;
class ToastView;

// The screen area: the ground, the world glow of the current module, the
// screen itself and the toast. Each change of module builds the new screen
// afresh and plays the world transition in the model's direction.
class ScreenHost : public QWidget {
    Q_OBJECT

public:
    static constexpr int kToastGap = 86;

    ScreenHost(AppModel& model, ScreenFactory factory, QWidget* parent = nullptr);
    ~ScreenHost() override;

    [[nodiscard]] QWidget* screen() const { return m_screen; }
    [[nodiscard]] Module screenModule() const { return m_shown; }
    [[nodiscard]] int screensMade() const { return m_made; }
    [[nodiscard]] ScreenTransition* transition() const { return m_transition; }
    [[nodiscard]] ToastView* toastView() const;
    // The direction of the last change (+1 forward, -1 back).
    [[nodiscard]] double lastDirection() const { return m_lastDirection; }

    // The world glow of `module`: its second colour from the top-right corner.
    static void paintGlow(QPainter& painter, const QRectF& rect, Module module, double opacity, bool dark);

signals:
    // The screen area painted its first frame (start-up measure).
    void firstPaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showModule(bool animate);
    [[nodiscard]] QString groundKey(qreal dpr, Module module) const;
    // Takes the worker's ground into m_nextGround once it is drawn; waits
    // for it only when asked to.
    void takeGroundAhead(bool wait);
    static QImage drawGround(QSize size, qreal dpr, Module module, const QColor& ground, bool dark);
    void prepareFirstGround();
    // Starts drawing the ground for the current size, module and look on a
    // worker, unless it is drawn or on its way.
    void prepareGround();
    void showToast();
    // Gives the keyboard to `screen`'s first named control after a change of screen.
    void takeKeyboard(QWidget* screen);

    AppModel& m_model;
    ScreenFactory m_factory;
    QPointer<QWidget> m_screen;
    Module m_shown;
    Module m_glowFrom;
    AnimatedValue m_glowFade{1.0};
    ScreenTransition* m_transition;
    QPointer<ToastView> m_toast;
    int m_made = 0;
    double m_lastDirection = 1.0;
    bool m_painted = false;
    // The ground with the settled glow, drawn once per size, module, look and
    // ratio: the area repaints under every moving picture of the screen.
    QPixmap m_settled;
    QString m_settledKey;
    // The next still frame's ground, drawn on a worker (prepareGround).
    std::future<QImage> m_groundAhead;
    QString m_groundAheadKey;
    // That ground once drawn, until it settles.
    QPixmap m_nextGround;
    QString m_nextGroundKey;
};
