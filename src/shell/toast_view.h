#pragma once

#include "design/motion/animated_value.h"
#include "model/toast.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

// One notice: a floating capsule with the tone's symbol and at most two
// lines of text. A click anywhere on it calls `dismiss`. Takes no focus; to
// assistive technology it is a notification named by its text, heard when
// it shows.
class ToastView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 560;
    // The room the shadow needs around the capsule.
    static constexpr int kMargin = 24;

    ToastView(Toast toast, std::function<void()> dismiss, QWidget* parent = nullptr);

    [[nodiscard]] const Toast& toast() const { return m_toast; }
    // The lines drawn, the second elided when the text needs more.
    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] QSize sizeHint() const override;

    // Places itself `bottomGap` above the bottom of `area`, centred.
    void place(const QRect& area, int bottomGap);
    // Enters (rises and fades in) or leaves (fades out, then deletes itself).
    void enter();
    void leave();
    [[nodiscard]] double shown() const { return m_shown.value(); }

    // The capsule and its content, drawn in `capsule` (also for the gallery).
    static void paint(QPainter& painter, const QRectF& capsule, const Toast& toast, const QStringList& lines);
    [[nodiscard]] static QStringList wrap(const QString& text, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Toast m_toast;
    std::function<void()> m_dismiss;
    AnimatedValue m_shown;
    bool m_leaving = false;
};
