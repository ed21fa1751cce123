#pragma once

#include <QtGui/QFont>

// The few text styles the screens draw with, in logical pixels.
struct TypeRole {
    int pixelSize = 13;
    QFont::Weight weight = QFont::Medium;

    bool operator==(const TypeRole&) const = default;

    [[nodiscard]] QFont font() const;
};

namespace Type {
inline constexpr TypeRole kDisplay{34, QFont::Bold};   // big numbers, hero titles
inline constexpr TypeRole kTitle{24, QFont::Bold};     // screen titles
inline constexpr TypeRole kHeadline{17, QFont::DemiBold};
inline constexpr TypeRole kBody{14, QFont::Medium};
inline constexpr TypeRole kCaption{12, QFont::Medium};
inline constexpr TypeRole kButton{15, QFont::DemiBold};
} // namespace Type
