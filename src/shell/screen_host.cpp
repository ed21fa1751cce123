#include "shell/screen_host.h"

#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/world.h"
#include "model/app_model.h"
#include "shell/screen_transition.h"
#include "shell/shell_style.h"
#include "shell/toast_view.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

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
    if (fade < 1.0) {
        painter.fillRect(rect(), Theme::color(Adaptive::Ground));
        if (m_glowFrom != m_shown)
            paintGlow(painter, rect(), m_glowFrom, 1.0 - fade, dark);
        paintGlow(painter, rect(), m_shown, fade, dark);
    } else {
        const qreal dpr = Shadow::deviceRatio(painter);
        const QString key = QStringLiteral("%1x%2|%3|%4|%5|%6")
                                .arg(width())
                                .arg(height())
                                .arg(m_shown.rawValue(), Theme::color(Adaptive::Ground).name())
                                .arg(dark)
                                .arg(dpr);
        if (key != m_settledKey) {
            QImage image(size() * dpr, QImage::Format_RGB32);
            image.setDevicePixelRatio(dpr);
            QPainter p(&image);
            PictureCache::inBands(p, rect(), [&] {
                p.fillRect(rect(), Theme::color(Adaptive::Ground));
                paintGlow(p, rect(), m_shown, 1.0, dark);
            });
            p.end();
            // Moved, not copied: no second area-sized buffer on the first frame.
            m_settled = QPixmap::fromImage(std::move(image));
            m_settledKey = key;
        }
        PictureCache::forEachClipRect(painter, [&] { painter.drawPixmap(0, 0, m_settled); });
    }
    if (!m_painted) {
        m_painted = true;
        emit firstPaint();
    }
}

void ScreenHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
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
    m_screen = fresh;

    if (!animate || leaving.isNull()) {
        m_glowFade.jump(1.0);
        fresh->show();
        m_transition->raise();
        if (m_toast)
            m_toast->raise();
        update();
        return;
    }
    // The new screen is laid out hidden, pictured, and shown live only
    // when the transition has played.
    fresh->hide();
    fresh->ensurePolished();
    const QPixmap arriving = fresh->grab();
    const Transition transition = Transition::world(direction, reduce);
    const Curve curve = MotionGate::instance().gate(Motion::world(),
                                                    reduce ? MotionGate::Change::Fade : MotionGate::Change::Movement);
    m_glowFade.jump(0.0);
    m_glowFade.start(1.0, curve);
    QPointer<QWidget> shown(fresh);
    m_transition->setGeometry(rect());
    m_transition->start(leaving, arriving, transition, curve, [this, shown] {
        if (shown) {
            shown->show();
            shown->setFocus(Qt::OtherFocusReason);
        }
        if (m_toast)
            m_toast->raise();
    });
    if (m_toast)
        m_toast->raise();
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
    view->show();
    view->raise();
    view->enter();
}
