#include "design/tokens/standing_off.h"

#include "design/tokens/brand.h"

QColor Theme::standingOff(const QColor& color, const QColor& ground, double minimum)
{
    const QColor laid = over(color, ground);
    if (contrast(laid, ground) >= minimum)
        return laid;
    // The first of `at(0)` to `at(1)` that stands off by the minimum, given
    // that the far end does and the way there only grows apart.
    const auto first = [&](const auto& at) {
        double low = 0;
        double high = 1;
        for (int step = 0; step < 16; ++step) {
            const double middle = (low + high) / 2;
            (contrast(at(middle), ground) >= minimum ? high : low) = middle;
        }
        return at(high);
    };
    const QColor far =
        contrast(Qt::black, ground) >= contrast(Qt::white, ground) ? QColor(Qt::black) : QColor(Qt::white);
    const QColor opaque(color.red(), color.green(), color.blue());
    // On the ground's far side, the colour itself leads away from it; a colour
    // on the near side (lighter than a light ground) would lead through it, so
    // the way starts from the ground instead.
    const bool away = contrast(opaque, far) < contrast(ground, far);
    if (away && contrast(opaque, ground) >= minimum) {
        const double from = color.alphaF();
        return first([&](double t) {
            QColor c = color;
            c.setAlphaF(static_cast<float>(from + (1 - from) * t));
            return over(c, ground);
        });
    }
    const QColor start = away ? opaque : ground;
    if (contrast(far, ground) < minimum)
        return far;
    return first([&](double t) {
        const auto mix = [t](int a, int b) { return qRound(a + (b - a) * t); };
        return QColor(mix(start.red(), far.red()), mix(start.green(), far.green()), mix(start.blue(), far.blue()));
    });
}
