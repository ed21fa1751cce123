/*
 * Renders a widget into one pixmap in horizontal bands, one band per single-shot timer step kGapMs
 * apart. Every step shares one heap Grab through the shared_ptr its lambda captures. The callback
 * is emptied by std::exchange, so it runs at most once. A destroyed widget ends the chain without
 * calling it, and a resized one restarts.
 */
#include "shell/banded_grab.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

struct Grab {
    QPointer<QWidget> widget;
    QPixmap picture;
    QRect area;
    int bands = 1;
    int next = 0;
    std::function<void(const QPixmap&)> done;
};

void step(const std::shared_ptr<Grab>& grab)
{
    QWidget* widget = grab->widget;
    if (!widget)
        return;
    if (widget->rect() != grab->area) {
        // Resized meanwhile: the picture starts again at the new size.
        BandedGrab::start(widget, std::move(grab->done), grab->bands);
        return;
    }
    // A zero-sized widget reports an empty QPixmap instead of painting.
    if (grab->area.isEmpty()) {
        if (auto done = std::exchange(grab->done, {}))
            done(QPixmap());
        return;
    }
    if (grab->next == 0) {
        // Made here, not in start(): a fresh window-sized picture costs its
        // page faults, which the first band's turn can bear.
        const qreal ratio = widget->devicePixelRatioF();
        grab->picture = QPixmap(grab->area.size() * ratio);
        grab->picture.setDevicePixelRatio(ratio);
        grab->picture.fill(Qt::transparent);
    }
    const int height = grab->area.height();
    // Integer division leaves no gaps: a height of 100 in 3 bands paints rows 0–33, 33–66 and
    // 66–100.
    const int top = height * grab->next / grab->bands;
    const int bottom = height * (grab->next + 1) / grab->bands;
    const QRect band(0, top, grab->area.width(), bottom - top);
    // The flags QWidget::grab() paints with.
    widget->render(&grab->picture, band.topLeft(), QRegion(band),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    if (++grab->next < grab->bands) {
        // The timer is bound to the widget, so if the widget is destroyed the step never fires.
        QTimer::singleShot(BandedGrab::kGapMs, Qt::PreciseTimer, widget, [grab] { step(grab); });
        return;
    }
    if (auto done = std::exchange(grab->done, {}))
        done(grab->picture);
}

} // namespace

void BandedGrab::start(QWidget* widget, std::function<void(const QPixmap&)> done, int bands)
{
    auto grab = std::make_shared<Grab>();
    grab->widget = widget;
    grab->area = widget->rect();
    // Clamping to 1 through the height gives each band at least one row; a height of 0 still gives
    // one band.
    grab->bands = std::clamp(bands, 1, std::max(1, grab->area.height()));
    grab->done = std::move(done);
    QTimer::singleShot(kGapMs, Qt::PreciseTimer, widget, [grab] { step(grab); });
}
