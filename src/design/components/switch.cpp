/*
 * Implements a toggle on QAbstractButton whose knob position is an AnimatedValue from 0 (off) to 1
 * (on), read by the paint. Three paths keep the checked state and the knob in step: a click goes
 * through nextCheckState and animates; setOn changes the state with signals blocked and moves the
 * knob by the caller's Anim; any other setChecked reaches checkStateSet and jumps the knob.
 * m_moving tells checkStateSet that one of the first two paths is already moving the knob.
 */
#include "design/components/switch.h"

#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

Switch::Switch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    m_knob.setClamped(true);
    // Each animation step repaints the switch.
    m_knob.setOnStep([this] { update(); });
}

void Switch::setOn(bool on, Anim anim)
{
    if (on == isChecked())
        return;
    // Blocking signals keeps a model refresh from emitting toggled; setChecked never emits
    // clicked, so only the user's act reports.
    const QSignalBlocker blocker(this);
    m_moving = true;
    setChecked(on);
    m_moving = false;
    m_knob.moveTo(on ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy()), anim);
}

void Switch::checkStateSet()
{
    // setChecked from outside (not setOn): follow without a run.
    if (!m_moving)
        m_knob.jump(isChecked() ? 1.0 : 0.0);
}

void Switch::nextCheckState()
{
    m_moving = true;
    QAbstractButton::nextCheckState();
    m_moving = false;
    m_knob.start(isChecked() ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy()));
}

QColor Switch::offTrack(bool dark)
{
    // A control's edge colour: the track stands off the card and the ground
    // at 3:1, and the white knob off the track, in either appearance.
    return Theme::color(Adaptive::Edge, dark);
}

QColor Switch::offTrack() { return offTrack(Theme::isDark()); }

//  (====o)  the track fills with blue as the knob slides right
void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(kSize)).translated((width() - kSize.width()) / 2.0,
                                                                     (height() - kSize.height()) / 2.0);
    const double t = m_knob.value();
    if (!isEnabled())
        p.setOpacity(0.5);
    QPainterPath track;
    track.addRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor off = offTrack();
    const QColor on = Brand::blue();
    // Blends the off colour into blue channel by channel: at t = 0.5, a channel of 0.2 off and 0.6
    // on gives 0.4.
    const QColor mixed = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * float(t),
                                          off.greenF() + (on.greenF() - off.greenF()) * float(t),
                                          off.blueF() + (on.blueF() - off.blueF()) * float(t),
                                          off.alphaF() + (on.alphaF() - off.alphaF()) * float(t));
    p.fillPath(track, mixed);
    const double d = r.height() - 4;
    // The knob's diameter is the track height less 4, leaving a 2 px inset; at 38×22 it is 18 px
    // and its left edge moves from 2 to 18 px into the track as t goes from 0 to 1.
    const QRectF knobRect(r.left() + 2 + t * (r.width() - 4 - d), r.top() + 2, d, d);
    QColor shade = Brand::navy();
    shade.setAlphaF(0.25f);
    Shadow::paintRoundedRect(p, knobRect.translated(0, 1), d / 2, shade, 2);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(knobRect);
    if (hasFocus()) {
        p.setPen(QPen(Theme::accent(Accent::Focus), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), r.height() / 2 + 1, r.height() / 2 + 1);
    }
}
