#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

// The brand font. Sizes are logical pixels, so text keeps its size on any screen.
namespace Font {

// Geist at `pixelSize`: bold draws the Bold face, demi-bold the SemiBold
// face, every other weight the Medium face.
[[nodiscard]] QFont geist(int pixelSize, QFont::Weight weight = QFont::Medium);

// The face a weight maps to: "Geist-Bold", "Geist-SemiBold" or "Geist-Medium".
[[nodiscard]] QString faceName(QFont::Weight weight);

// Registers the shipped font files (at the resources' root, else in "Fonts")
// with the application. Missing or unreadable files are skipped silently.
// Returns how many faces were added.
int registerFonts();

} // namespace Font
