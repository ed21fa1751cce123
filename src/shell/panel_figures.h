#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The tray panel's figures as texts: pure, for the panel and its tests.
namespace PanelFigures {

// A fraction as a whole percent, truncated (0.29 gives 28); NaN and
// negatives give 0, anything above 1 gives 100.
[[nodiscard]] int percent(double fraction);

// (total − free) / total, kept in 0...1; 0 when the total is 0.
[[nodiscard]] double usedFraction(qint64 total, qint64 free);

// "{n} % used" / "{n} % usado".
[[nodiscard]] QString diskDetail(qint64 total, qint64 free);
// "{n} %", then " ⚡︎" while charging.
[[nodiscard]] QString percentDetail(double fraction, bool charging = false);

} // namespace PanelFigures
