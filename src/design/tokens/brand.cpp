/*
 * Works out whether the light or dark appearance applies and supplies the colour tokens for it.
 * isDark checks a forced value first, then the appearance preference, then the system scheme. The
 * system scheme is cached in an atomic and cleared by palette or theme change events or by
 * explicit refreshes. That scheme comes from what setSystemDark was told, or else from Qt's style
 * hints or the palette's lightness. The colour functions are plain switches on role and dark flag,
 * and contrast and over compute a luminance ratio and an opaque blend.
 */
#include "design/tokens/brand.h"

#include "engine/prefs/prefs.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtGui/QStyleHints>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// -1 follows the preference, 0 light, 1 dark.
std::atomic<int> g_forced{-1};
// The system's scheme as last read: -1 unknown, 0 light, 1 dark.
std::atomic<int> g_systemDark{-1};

QColor fromFractions(double r, double g, double b, double a = 1.0)
{
    // Qt 6's fromRgbF takes floats, hence the narrowing.
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// What the desktop told us (the settings portal, or the platform palette read
// before ours replaced it): -1 asks the platform, 0 light, 1 dark.
std::atomic<int> g_systemTold{-1};

bool systemIsDark()
{
    // A value given through setSystemDark overrides whatever the platform reports.
    const int told = g_systemTold.load();
    if (told >= 0)
        return told == 1;
    // Without an application object the scheme counts as light.
    if (!qGuiApp)
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    // Before Qt 6.5 the platform says it only through its palette.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
#endif
}

// Reads the system's scheme again whenever the platform changes the
// application's palette or theme.
class SchemeWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the application's own palette and theme events clear the cache; all events continue
        // on to the base filter, which does not consume them.
        if (watched == qGuiApp
            && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
            Theme::refreshSystemScheme();
        return QObject::eventFilter(watched, event);
    }
};

bool cachedSystemIsDark()
{
    // Acquire pairs with the release stores here and in refreshSystemScheme, so a cleared cache is
    // seen as cleared.
    const int known = g_systemDark.load(std::memory_order_acquire);
    if (known >= 0)
        return known == 1;
    if (!qGuiApp)
        return false;
    // Read once on the application's thread, then kept until it changes.
    if (QThread::currentThread() != qGuiApp->thread())
        return systemIsDark();
    // The QPointer turns null if the watcher is destroyed with its application, so a later
    // application gets a new watcher.
    static QPointer<SchemeWatcher> watcher;
    if (!watcher) {
        watcher = new SchemeWatcher(qGuiApp);
        qGuiApp->installEventFilter(watcher);
    }
    const bool dark = systemIsDark();
    // The value is stored after the watcher is in place, so any later palette or theme change
    // clears it again.
    g_systemDark.store(dark ? 1 : 0, std::memory_order_release);
    return dark;
}

} // namespace

QColor Brand::blue() { return QColor(0x0A, 0x5C, 0xFF); }
QColor Brand::cyan() { return QColor(0x22, 0xC8, 0xFF); }
QColor Brand::navy() { return QColor(0x0B, 0x1B, 0x3F); }
QColor Brand::success() { return QColor(0x12, 0x87, 0x5A); }
QColor Brand::warning() { return QColor(0xC2, 0x6A, 0x00); }
QColor Brand::danger() { return QColor(0xD9, 0x30, 0x4F); }
QColor Brand::gold() { return QColor(0xFF, 0xB0, 0x20); }
QColor Brand::systemGray() { return QColor(0x8E, 0x8E, 0x93); }

// The gradient runs along the diagonal, with stops at 0, 0.5 and 1.
QLinearGradient Brand::cta(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, QColor(0x07, 0x47, 0xD6));
    gradient.setColorAt(0.5, blue());
    // The light end deep enough for the white label to read at 4.5:1.
    gradient.setColorAt(1.0, QColor(0x0F, 0x72, 0xD6));
    return gradient;
}

bool Theme::isDark()
{
    // forceDark overrides the preference and the system alike.
    const int forced = g_forced.load();
    if (forced >= 0)
        return forced == 1;
    // Only the System preference falls through to the cached system scheme.
    switch (Appearance::current()) {
    case Appearance::Light: return false;
    case Appearance::Dark: return true;
    case Appearance::System: break;
    }
    return cachedSystemIsDark();
}

// A value of -1 marks the scheme unknown, so the next isDark on the application's thread reads it
// again.
void Theme::refreshSystemScheme() { g_systemDark.store(-1, std::memory_order_release); }

void Theme::forceDark(std::optional<bool> dark)
{
    // true stores 1, false stores 0, and nullopt stores -1.
    g_forced.store(dark ? int(*dark) : -1);
}

void Theme::setSystemDark(std::optional<bool> dark)
{
    g_systemTold.store(dark ? int(*dark) : -1);
    // Clears the cached scheme so the newly told value takes effect at the next read.
    refreshSystemScheme();
}

// Each role has a light and a dark value; fromFractions channels run from 0 to 1.
QColor Theme::color(Adaptive role, bool dark)
{
    switch (role) {
    case Adaptive::Ground:
        return dark ? fromFractions(0.04, 0.06, 0.12) : fromFractions(0.953, 0.969, 1.0);
    case Adaptive::Card:
        return dark ? fromFractions(0.08, 0.10, 0.18) : fromFractions(1, 1, 1);
    case Adaptive::Ink:
        return dark ? fromFractions(0.95, 0.95, 0.95) : fromFractions(0.043, 0.106, 0.247);
    case Adaptive::InkSoft:
        return dark ? fromFractions(0.7, 0.7, 0.7) : fromFractions(0.33, 0.38, 0.5);
    case Adaptive::Hairline:
        return dark ? fromFractions(1, 1, 1, 0.08) : fromFractions(0.04, 0.2, 0.5, 0.08);
    case Adaptive::Edge:
        return dark ? QColor(0x8A, 0x93, 0xA6) : QColor(0x7C, 0x86, 0x9B);
    case Adaptive::SheetEdge:
        return dark ? fromFractions(1, 1, 1, 0.36) : fromFractions(0.04, 0.2, 0.5, 0.16);
    case Adaptive::Scrim:
        return dark ? QColor(0x0B, 0x1B, 0x3F, 140) : QColor(0x0B, 0x1B, 0x3F, 125);
    case Adaptive::DisabledFill:
        return dark ? fromFractions(1, 1, 1, 0.10) : fromFractions(0.04, 0.2, 0.5, 0.10);
    case Adaptive::DisabledInk:
        return dark ? fromFractions(0.62, 0.64, 0.70) : fromFractions(0.34, 0.37, 0.45);
    case Adaptive::MeterTrack:
        return dark ? QColor(0x62, 0x73, 0x9A) : QColor(0x7A, 0x90, 0xC2);
    }
    // Reached only for a value outside the listed roles, which yields an invalid QColor.
    return {};
}

QColor Theme::accent(Accent role, bool dark)
{
    switch (role) {
    case Accent::Blue: return dark ? QColor(0x6A, 0xA2, 0xFF) : QColor(0x00, 0x4B, 0xE0);
    case Accent::Cyan: return dark ? Brand::cyan() : QColor(0x00, 0x64, 0x85);
    case Accent::Success: return dark ? QColor(0x2F, 0xBF, 0x82) : QColor(0x0F, 0x70, 0x4B);
    case Accent::Warning: return dark ? QColor(0xF0, 0xA0, 0x3C) : QColor(0x94, 0x51, 0x00);
    case Accent::Danger: return dark ? QColor(0xFF, 0x7A, 0x90) : QColor(0xB0, 0x1E, 0x3A);
    case Accent::Gold: return dark ? Brand::gold() : QColor(0x86, 0x57, 0x00);
    // Cyan rings vanish on white: light draws them in the blue.
    case Accent::Focus: return dark ? Brand::cyan() : QColor(0x00, 0x4B, 0xE0);
    }
    return {};
}

QColor Theme::quietBlue(bool dark)
{
    QColor blue = accent(Accent::Blue, dark);
    // Only the alpha changes; the hue stays that of the appearance's blue accent.
    blue.setAlphaF(0.7f);
    return blue;
}

double Theme::contrast(const QColor& a, const QColor& b)
{
    const auto linear = [](float c) {
        // Converts each sRGB channel to linear light, with a straight segment below 0.04045 and a
        // 2.4 power above it.
        return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Adding 0.05 keeps the ratio finite; white against black gives (1 + 0.05) / (0 + 0.05) = 21,
    // and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Theme::over(const QColor& color, const QColor& ground)
{
    const double a = color.alphaF();
    // Each channel is a weighted mix by `color`'s alpha, and the ground's own alpha is ignored, so
    // an alpha of 0 gives the ground and 1 gives the colour.
    const auto mix = [a](int top, int under) { return qRound(a * top + (1 - a) * under); };
    return {mix(color.red(), ground.red()), mix(color.green(), ground.green()), mix(color.blue(), ground.blue())};
}
