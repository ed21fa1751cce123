#pragma once

#include <QtGui/QPixmap>

#include <functional>

class QWidget;

// Pictures a widget (a fresh screen, laid out but hidden) over a few turns of
// the event loop, a band of rows at a time, the turns a few milliseconds
// apart: painting a whole screen for the first time (its text laid out, its
// glyphs and pictures made) never holds the thread in one piece, and the
// window answers what came in between. `done` gets the whole picture, as
// QWidget::grab() makes it, unless the widget went first.
namespace BandedGrab {

inline constexpr int kBands = 3;
// Long enough for the event loop to look at the window's events before the
// next band: a zero wait would come first.
inline constexpr int kGapMs = 2;

void start(QWidget* widget, std::function<void(const QPixmap&)> done, int bands = kBands);

} // namespace BandedGrab
