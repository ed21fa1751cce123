#pragma once

#include "design/tokens/brand.h"

#include <QtGui/QColor>
#include <QtGui/QPalette>

#include <functional>

class QLabel;
class QWidget;

// A colour named by its token and resolved when it is painted, so a change
// of scheme repaints in the new one. A widget never keeps the colour itself.
class Tone {
public:
    constexpr Tone(Adaptive role) : m_kind(Kind::Adaptive), m_token(int(role)) {}
    constexpr Tone(Accent role) : m_kind(Kind::Accent), m_token(int(role)) {}
    // The same colour in either scheme (white on a world's gradient).
    [[nodiscard]] static Tone fixed(const QColor& color);

    // The tone at `alpha` times its own opacity.
    [[nodiscard]] Tone withAlpha(double alpha) const;

    [[nodiscard]] QColor resolve(bool dark) const;
    [[nodiscard]] QColor resolve() const { return resolve(Theme::isDark()); }

    bool operator==(const Tone&) const = default;

private:
    enum class Kind { Adaptive, Accent, Fixed };
    constexpr Tone(Kind kind, int token, QRgb rgba) : m_kind(kind), m_token(token), m_rgba(rgba) {}

    Kind m_kind;
    int m_token = 0;
    QRgb m_rgba = 0;
    double m_alpha = 1.0;
};

// Paints `widget`'s `role` in `tone` from now on: the palette is brought to
// the current scheme before every paint and at every palette or style change
// (a scheme switch sets a new application palette). Replaces an earlier
// tone of the same role.
void paintInTone(QWidget* widget, Tone tone, QPalette::ColorRole role = QPalette::WindowText);

// Keeps `label`'s rich text as `build` makes it in the current scheme's
// colours: built again before a paint and at a palette or style change.
void keepRichText(QLabel* label, std::function<QString()> build);
