#pragma once

#include "design/components/kit_helpers.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>

// Small helpers the shell's painted pieces share.
namespace ShellStyle {

// The system font at a logical pixel size.
[[nodiscard]] inline QFont system(double pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setWeight(weight);
    return font;
}

// The kit's one colour-with-alpha helper, under the shell's name.
using Kit::withAlpha;

} // namespace ShellStyle
