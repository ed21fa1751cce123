/*
 * Lets a widget's shadow spill outside its own bounds. The caster only describes its shadows, and
 * the nearest ShadowHost ancestor paints them in its own paintEvent, before its children paint
 * over them. A caster calls shadowChanged to mark its neighbourhood on the host dirty.
 */
#include "design/components/shadow_host.h"

#include "design/painters/shadow.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

namespace {

// How far a shadow reaches past its widget: blur and offset, with room.
constexpr int kReach = 48;

bool shownWithin(const QWidget* widget, const QWidget* host)
{
    for (const QWidget* w = widget; w && w != host; w = w->parentWidget()) {
        if (w->isHidden())
            return false;
    }
    return true;
}

} // namespace

void ShadowCaster::shadowChanged(QWidget* caster)
{
    if (ShadowHost* host = ShadowHost::of(caster)) {
        const QRect area(caster->mapTo(host, QPoint(0, 0)), caster->size());
        // Grows the caster's rectangle by kReach on each side: a 100×40 caster at (10,10) dirties
        // x -38, y -38, 196 wide and 136 high.
        host->update(area.adjusted(-kReach, -kReach, kReach, kReach));
    }
}

ShadowHost::ShadowHost(QWidget* parent) : QWidget(parent) {}

ShadowHost* ShadowHost::of(const QWidget* widget)
{
    // Starts at the parent, so a host is never its own host.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<ShadowHost*>(w))
            return host;
    }
    return nullptr;
}

void ShadowHost::paintShadowsOf(QPainter& painter, const QWidget* host, const QWidget* caster)
{
    const auto* cast = dynamic_cast<const ShadowCaster*>(caster);
    if (!cast)
        return;
    const QPointF origin = caster->mapTo(host, QPoint(0, 0));
    for (const ShadowCaster::Cast& s : cast->shadows())
        Shadow::paintRoundedRect(painter, s.rect.translated(origin + s.offset), s.cornerRadius, s.color, s.radius);
}

void ShadowHost::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    // findChildren searches recursively, so nested descendants are found too; shadows painted
    // later cover earlier ones.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (!dynamic_cast<ShadowCaster*>(child) || !shownWithin(child, this))
            continue;
        const QRect area(child->mapTo(this, QPoint(0, 0)), child->size());
        if (!area.adjusted(-kReach, -kReach, kReach, kReach).intersects(dirty))
            continue;
        // A caster hidden inside another host belongs to that host.
        if (ShadowHost::of(child) != this)
            continue;
        paintShadowsOf(painter, this, child);
    }
}
