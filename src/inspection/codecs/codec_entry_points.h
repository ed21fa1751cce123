#pragma once

#include "inspection/media/photo_header.h"
#include "inspection/video/video_export.h"

#include <QtCore/QString>

#include <optional>
#include <stop_token>

class QImage;

// The one door into the codec module (libtovalin-codecs.so), the code that
// calls FFmpeg, libheif and exiv2. Those libraries are large enough to slow
// the app's start when linked, so the module is opened on a job's first use.
// Its functions take and give Qt and standard types only, with the meaning of
// the functions they serve (VideoExport, PhotoHeader, PhotoThumbnail,
// EmbeddedPreview). The files they read come as open descriptors (read from,
// never closed, their offset not kept), so that whoever opens them decides
// how: the user's files are opened without touching their access times. The
// movie paths beside them only name the file (a hint of its container).
struct CodecEntryPoints {
    // kCodecEntryPointsVersion of the module's build, and the table's size:
    // a module from another build is refused instead of called wrongly.
    int version = 0;
    int size = 0;
    std::optional<VideoExport::Probe> (*probeVideo)(int source, const QString& path) = nullptr;
    bool (*canExportVideo)(int source, const QString& path) = nullptr;
    std::optional<QString> (*exportHevc)(int source, const QString& path, int fd, const VideoExport::Progress& progress,
                                         std::stop_token stop)
        = nullptr;
    std::optional<PhotoHeader> (*readPhotoHeader)(int file) = nullptr;
    QImage (*loadThumbnail)(int file, int maxSide) = nullptr;
    QImage (*loadEmbeddedPreview)(int file, int need, int maxSide) = nullptr;
};

// Raise with every change to CodecEntryPoints or to what its functions mean.
inline constexpr int kCodecEntryPointsVersion = 2;

inline constexpr const char* kCodecModuleFile = "libtovalin-codecs.so";
// The module exports one function by this name, extern "C", returning
// its CodecEntryPoints.
inline constexpr const char* kCodecEntrySymbol = "tovalin_codec_entry_points";
using CodecEntryFunction = const CodecEntryPoints* (*)();
