#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

// Small generated photos for the media tests.
namespace PhotoFixtures {

// A grey picture made of 9 x 8 flat cells (each cell `cell` pixels square),
// chosen from `seed`, with horizontally adjacent cells always far apart in
// brightness, so its difference hash survives slight changes.
[[nodiscard]] QImage scene(int seed, int cell = 20);

// The same picture with small pixel noise (a burst shot of the same scene).
[[nodiscard]] QImage jittered(const QImage& image, int seed, int amplitude = 6);

// Writes `image` as a JPEG and, when given, an EXIF original date
// ("yyyy:MM:dd HH:mm:ss") and orientation tag. False on failure.
bool writeJpeg(const QString& path, const QImage& image, const std::optional<QString>& exifDate = std::nullopt,
               int orientation = 0);

} // namespace PhotoFixtures
