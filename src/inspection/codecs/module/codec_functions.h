#pragma once

#include "inspection/media/photo_header.h"
#include "inspection/video/video_export.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>
#include <stop_token>

// What the codec module does, one function per entry point; each keeps the
// contract of the static function it serves (VideoExport, PhotoHeader::read,
// PhotoThumbnail::load, EmbeddedPreview::load), reading from the open
// descriptor it is given (never closed here) instead of opening a path.
namespace CodecModule {

[[nodiscard]] std::optional<VideoExport::Probe> probeVideo(int source, const QString& path);
[[nodiscard]] bool canExportVideo(int source, const QString& path);
[[nodiscard]] std::optional<QString> exportHevc(int source, const QString& path, int fd,
                                                const VideoExport::Progress& progress, std::stop_token stop);
[[nodiscard]] std::optional<PhotoHeader> readPhotoHeader(int file);
[[nodiscard]] QImage loadThumbnail(int file, int maxSide);
[[nodiscard]] QImage loadEmbeddedPreview(int file, int need, int maxSide);

} // namespace CodecModule
