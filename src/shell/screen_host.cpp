#include "shell/screen_host.h"

#include "design/components/focus_place.h"
#include "design/components/overlay_host.h"
#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/world.h"
#include "model/app_model.h"
#include "shell/banded_grab.h"
#include "shell/screen_transition.h"
#include "shell/shell_style.h"
#include "shell/toast_view.h"

#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <chrono>
#include <memory>
#include <utility>

namespace {

constexpr double kGlowRadius = 760;

} // namespace

ScreenHost::ScreenHost(AppModel& model, ScreenFactory factory, QWidget* parent)
    : QWidget(parent), m_model(model), m_factory(std::move(factory)), m_shown(model.module()),
      m_glowFrom(model.module()), m_transition(new ScreenTransition(this))
{
    setObjectName(QStringLiteral("screenHost"));
    // Every paint covers the whole area: what lies under it never repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_glowFade.setClamped(true);
    m_glowFade.setOnStep([this] { update(); });
    connect(&m_model, &AppModel::moduleChanged, this, [this] { showModule(true); });
    connect(&m_model, &AppModel::toastChanged, this, &ScreenHost::showToast);
    showModule(false);
    showToast();
}

ScreenHost::~ScreenHost() = default;

ToastView* ScreenHost::toastView() const { return m_toast; }

void ScreenHost::paintGlow(QPainter& painter, const QRectF& rect, Module module, double opacity, bool dark)
{
    if (opacity <= 0)
        return;
    QRadialGradient gradient(rect.topRight(), kGlowRadius);
    gradient.setColorAt(0, ShellStyle::withAlpha(World::of(module).colors[1], (dark ? 0.22 : 0.13) * opacity));
    gradient.setColorAt(1, ShellStyle::withAlpha(World::of(module).colors[1], 0));
    painter.fillRect(rect, gradient);
}

void ScreenHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark = Theme::isDark();
    const double fade = m_glowFade.value(1.0);
    const qreal dpr = Shadow::deviceRatio(painter);
    takeGroundAhead(false);
    if (fade < 1.0) {
        if (m_glowFrom != m_shown && m_settledKey == groundKey(dpr, m_glowFrom)
            && m_nextGroundKey == groundKey(dpr, m_shown)) {
            // Both grounds are pictures already: the old one, and the new
            // one over it at the fade, blends the two glows as drawing them
            // would (to within a step of colour), without two gradients
            // over the whole area per frame.
            PictureCache::forEachClipRect(painter, [&] {
                painter.drawPixmap(0, 0, m_settled);
                painter.setOpacity(fade);
                painter.drawPixmap(0, 0, m_nextGround);
                painter.setOpacity(1.0);
            });
        } else {
            painter.fillRect(rect(), Theme::color(Adaptive::Ground));
            if (m_glowFrom != m_shown)
                paintGlow(painter, rect(), m_glowFrom, 1.0 - fade, dark);
            paintGlow(painter, rect(), m_shown, fade, dark);
        }
    } else {
        const QString key = groundKey(dpr, m_shown);
        if (key != m_settledKey) {
            if (m_groundAheadKey == key)
                takeGroundAhead(true);
            if (m_nextGroundKey == key) {
                m_settled = std::exchange(m_nextGround, {});
                m_nextGroundKey.clear();
            } else {
                // Moved, not copied: no second area-sized buffer on the first frame.
                m_settled = QPixmap::fromImage(drawGround(size(), dpr, m_shown, Theme::color(Adaptive::Ground), dark));
            }
            m_settledKey = key;
            if (m_nextGroundKey != key) { // drawn for a size or look gone since
                m_nextGround = {};
                m_nextGroundKey.clear();
            }
        }
        PictureCache::forEachClipRect(painter, [&] { painter.drawPixmap(0, 0, m_settled); });
    }
    if (!m_painted) {
        m_painted = true;
        emit firstPaint();
    }
}

void ScreenHost::takeGroundAhead(bool wait)
{
    using namespace std::chrono_literals;
    if (!m_groundAhead.valid() || (!wait && m_groundAhead.wait_for(0s) != std::future_status::ready))
        return;
    m_nextGround = QPixmap::fromImage(m_groundAhead.get());
    m_nextGroundKey = std::exchange(m_groundAheadKey, {});
    m_groundAhead = {};
}

QString ScreenHost::groundKey(qreal dpr, Module module) const
{
    return QStringLiteral("%1x%2|%3|%4|%5|%6")
        .arg(width())
        .arg(height())
        .arg(module.rawValue(), Theme::color(Adaptive::Ground).name())
        .arg(Theme::isDark())
        .arg(dpr);
}

QImage ScreenHost::drawGround(QSize size, qreal dpr, Module module, const QColor& ground, bool dark)
{
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    const QRect area(QPoint(), size);
    PictureCache::inBands(p, area, [&] {
        p.fillRect(area, ground);
        paintGlow(p, area, module, 1.0, dark);
    });
    p.end();
    return image;
}

void ScreenHost::prepareFirstGround()
{
    // Before the first frame the ground is drawn on a worker while the rest
    // of the window is built and painted: a fresh area-sized picture costs
    // its page faults and its fill there, not on this thread.
    if (m_painted || m_glowFade.value(1.0) < 1.0)
        return;
    prepareGround();
}

void ScreenHost::prepareGround()
{
    if (size().isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    const QString key = groundKey(dpr, m_shown);
    if (key == m_groundAheadKey || key == m_nextGroundKey || key == m_settledKey)
        return;
    std::packaged_task<QImage()> task(
        [size = size(), dpr, module = m_shown, ground = Theme::color(Adaptive::Ground), dark = Theme::isDark()] {
            return drawGround(size, dpr, module, ground, dark);
        });
    m_groundAhead = task.get_future();
    m_groundAheadKey = key;
    QThreadPool::globalInstance()->start([task = std::make_shared<std::packaged_task<QImage()>>(std::move(task))] {
        (*task)();
    });
}

void ScreenHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    prepareFirstGround();
    if (m_screen)
        m_screen->setGeometry(rect());
    m_transition->setGeometry(rect());
    if (m_toast)
        m_toast->place(rect(), kToastGap);
}

void ScreenHost::showModule(bool animate)
{
    const Module module = m_model.module();
    if (animate && module == m_shown && m_screen)
        return;
    const bool reduce = MotionGate::instance().reduceMotion();
    const double direction = m_model.worldDirection();
    m_lastDirection = direction;
    m_transition->finish(); // a second change lands the first

    QPixmap leaving;
    if (m_screen && animate && isVisible() && !size().isEmpty())
        leaving = m_screen->grab();
    delete m_screen;

    m_glowFrom = m_shown;
    m_shown = module;
    QWidget* fresh = m_factory ? m_factory(module, this) : new QWidget(this);
    ++m_made;
    fresh->setGeometry(rect());
    // A control that leaves the screen hands the keyboard on within it; the
    // screen going whole hands it to the next screen's first control.
    FocusPlace::markRegion(fresh);
    m_screen = fresh;

    if (!animate || leaving.isNull()) {
        m_glowFade.jump(1.0);
        fresh->show();
        m_transition->raise();
        if (m_toast)
            m_toast->raise();
        update();
        if (animate)
            takeKeyboard(fresh);
        return;
    }
    // The new screen is laid out hidden, pictured, and shown live only
    // when the transition has played.
    fresh->hide();
    fresh->ensurePolished();
    const Transition transition = Transition::world(direction, reduce);
    const Curve curve = MotionGate::instance().gate(Motion::world(),
                                                    reduce ? MotionGate::Change::Fade : MotionGate::Change::Movement);
    m_glowFade.jump(0.0);
    m_glowFade.start(1.0, curve);
    // The settled ground of the new world is drawn on a worker while the
    // transition plays, ready for the first still frame.
    prepareGround();
    QPointer<QWidget> shown(fresh);
    m_transition->setGeometry(rect());
    // The new screen is pictured over the next turns of the event loop, a
    // band at a time: it shows nothing of itself at the start, and making it
    // and painting it hold the window in a few short stretches, the window's
    // events answered between them, instead of one long one.
    m_transition->start(leaving, QPixmap(), transition, curve, [this, shown] {
        if (shown) {
            shown->show();
            takeKeyboard(shown);
        }
        if (m_toast)
            m_toast->raise();
    });
    BandedGrab::start(fresh, [this, fresh](const QPixmap& picture) {
        if (m_screen == fresh && m_transition->running())
            m_transition->setArriving(picture);
    });
    if (m_toast)
        m_toast->raise();
}

void ScreenHost::takeKeyboard(QWidget* screen)
{
    // The keyboard follows a change of screen made from the sidebar, from
    // the screen that left (its control went with it) or from nowhere; a
    // layer above (a sheet, the tour, the welcome) keeps it.
    const QWidget* focused = window()->focusWidget();
    const QWidget* content = parentWidget() ? parentWidget() : this;
    if (focused && focused->isVisible() && !content->isAncestorOf(focused))
        return;
    if (QWidget* first = FocusPlace::entry(screen))
        FocusPlace::give(first);
}

void ScreenHost::showToast()
{
    const std::optional<Toast>& toast = m_model.toast();
    if (m_toast && toast && m_toast->toast().id == toast->id)
        return;
    if (m_toast) {
        m_toast->leave();
        m_toast = nullptr;
    }
    if (!toast)
        return;
    const QUuid id = toast->id;
    auto* view = new ToastView(*toast, [this, id] {
        if (m_model.toast() && m_model.toast()->id == id)
            m_model.setToast(std::nullopt);
    }, this);
    m_toast = view;
    view->place(rect(), kToastGap);
    // A sheet or an alert has the user's attention: the toast stays out of
    // sight under it, and comes back if it is still there when they close.
    // It is heard when it comes into sight, so it never shows under one
    // only to hide at once, and one already on its way out stays out.
    OverlayHost* overlays = OverlayHost::of(this);
    if (overlays) {
        connect(overlays, &OverlayHost::blockingChanged, view, [this, view](bool blocking) {
            const bool back = !blocking && m_toast == view && view->isHidden();
            view->setVisible(!blocking && m_toast == view);
            if (back)
                view->enter();
        });
    }
    view->setVisible(!overlays || !overlays->blocking());
    view->raise();
    view->enter();
}
