#pragma once

#include "inspection/media/photo_header.h"
#include "inspection/video/video_export.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>
#include <stop_token>

// What the codec module does, one function per entry point; each keeps the
// contract of the static function it serves (VideoExport, PhotoHeader::read,
// PhotoThumbnail::load, EmbeddedPreview::load).
namespace CodecModule {

[[nodiscard]] std::optional<VideoExport::Probe> probeVideo(const QString& path);
[[nodiscard]] bool canExportVideo(const QString& path);
[[nodiscard]] std::optional<QString> exportHevc(const QString& source, int fd, const VideoExport::Progress& progress,
                                                std::stop_token stop);
[[nodiscard]] std::optional<PhotoHeader> readPhotoHeader(const QString& path);
[[nodiscard]] QImage loadThumbnail(const QString& path, int maxSide);
[[nodiscard]] QImage loadEmbeddedPreview(const QString& path, int need, int maxSide);

} // namespace CodecModule
