/*
 * Gives widget tests a fixed environment and a few shared checks. SetUp installs a private
 * preferences file, English, the app's fonts with a fixed system font, the non-dark theme, instant
 * motion and a frozen ambient clock; TearDown undoes those global settings.
 * expectOverlayHeldThenGiven checks an open overlay's accessibility and focus, then records focus
 * moves with a FocusTrail while Escape closes it. KeptWindow offers Tab moves to a
 * FocusPlace::Keeper first.
 */
#include "support/uitest.h"

#include "design/components/accessible_buttons.h"
#include "design/components/focus_place.h"
#include "design/components/overlay_host.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "support/waits.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

void UiTest::SetUp()
{
    ASSERT_TRUE(m_scratch.isValid());
    m_defaults = std::make_shared<Defaults>(m_scratch.filePath(QStringLiteral("defaults.ini")));
    // The store must be standard before setSpanish, which writes through Defaults::standard().
    Defaults::setStandard(m_defaults);
    setSpanish(false);
    Font::registerFonts();
    AccessibleButtons::install();
    // The app font is saved here so TearDown can restore it in place of the 13 px DejaVu Sans set
    // below.
    m_font = QApplication::font();
    QFont system(QStringLiteral("DejaVu Sans"));
    system.setPixelSize(13);
    QApplication::setFont(system);
    Theme::forceDark(false);
    MotionGate::instance().setInstantOverride(true);
    MotionGate::instance().setReduceMotionOverride(false);
    MotionGate::instance().setAmbientOverride(false);
    // A time source that always returns 0 keeps ambient motion still; TearDown passes an empty
    // source.
    AmbientClock::instance().setTimeSource([] { return 0.0; });
}

void UiTest::TearDown()
{
    // Ambient, reduce-motion and instant overrides are cleared, and any fake motion time a test
    // set is dropped so it doesn't carry into the next test.
    AmbientClock::instance().setTimeSource({});
    MotionGate::instance().setAmbientOverride(std::nullopt);
    MotionGate::instance().setReduceMotionOverride(std::nullopt);
    MotionGate::instance().setInstantOverride(false);
    MotionClock::setFakeNow(std::nullopt);
    Theme::forceDark(std::nullopt);
    QApplication::setFont(m_font);
    Defaults::setStandard(nullptr); // the sandbox's own file again
    m_defaults.reset();
}

void UiTest::setSpanish(bool spanish)
{
    Defaults::standard().set(Prefs::Key::language, spanish ? QStringLiteral("es") : QStringLiteral("en"));
}

void UiTest::setDark(bool dark)
{
    Theme::forceDark(dark);
}

void UiTest::setInstant(bool instant)
{
    MotionGate::instance().setInstantOverride(instant);
}

QImage UiTest::grab(QWidget& widget, qreal ratio)
{
    // The image is ratio times the widget size in device pixels (200×100 at ratio 2 gives
    // 400×200). Setting the device pixel ratio keeps rendering in logical coordinates.
    QImage image((widget.size() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void expectOverlayHeldThenGiven(OverlayHost& overlays, QWidget* card, QAccessible::Role role, const QString& name,
                                QWidget* before)
{
    ASSERT_NE(card, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), role);
    // The name is the question as written, never read as markup.
    EXPECT_EQ(iface->text(QAccessible::Name), name);
    EXPECT_TRUE(iface->state().modal);
    EXPECT_FALSE(iface->state().invisible);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(card->isAncestorOf(focused)) << focused->objectName().toStdString();
    EXPECT_TRUE(FocusPlace::named(focused)) << "the keyboard is on a blank control: "
                                            << focused->metaObject()->className();

    // The trail starts just before Escape, so it holds only the focus moves that closing causes.
    const FocusTrail trail;
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(overlays.blocking());
    // Once the events the close set off are through.
    EXPECT_TRUE(Waits::until([&] { return QApplication::focusWidget() == before; }, 5000))
        << "the keyboard goes back where it was";
    // A single stop equal to before means focus went straight back without resting on any other
    // control.
    EXPECT_EQ(trail.stops(), QList<QWidget*>{before}) << "by way of nothing else";
}

FocusTrail::FocusTrail()
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now) {
            m_stops.append(now);
            return;
        }
        // Mid-deletion a control is a bare QWidget: its own part is gone.
        if (old && old->metaObject() != &QWidget::staticMetaObject)
            m_stops.append(old);
    });
}

QList<QWidget*> FocusTrail::stops() const
{
    QList<QWidget*> out;
    // QPointer turns stops whose widget has since been deleted into null entries.
    for (const QPointer<QWidget>& stop : m_stops)
        out.append(stop.data());
    return out;
}

KeptWindow::KeptWindow() : m_keeper(new FocusPlace::Keeper(this)) {}

bool KeptWindow::focusNextPrevChild(bool next)
{
    // The keeper gets the first chance to move focus; the normal Tab order applies only when it
    // does not hand off.
    return m_keeper->handOff() || QWidget::focusNextPrevChild(next);
}
