#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>
#include <stop_token>

// Re-encoding a movie to HEVC in a QuickTime file, in process, with FFmpeg's
// libraries (in the codec module, opened on first use); and reading what a
// movie holds. Sources are opened as local files of a real video container
// only (no playlists, no other protocols).
namespace VideoExport {

// The fixed "highest quality" setting of every export.
inline constexpr int kCrf = 20;
inline constexpr const char* kPreset = "medium";
inline constexpr const char* kProfile8Bit = "main";
inline constexpr const char* kProfile10Bit = "main10";

struct Probe {
    bool hasVideo = false;
    double duration = 0; // seconds; NaN when unknown
    int audioStreams = 0;
    bool operator==(const Probe&) const = default;
};

// What a movie holds, or absent when it can't be opened as a video container.
[[nodiscard]] std::optional<Probe> probe(const QString& path);

// True when the movie can be exported: it opens, has a video stream we can
// decode, and every audio stream can be copied into the QuickTime file or
// re-encoded to AAC. Nothing is written.
[[nodiscard]] bool canExport(const QString& path);

using Progress = std::function<void(double)>;

// Writes the HEVC movie to the open, seekable descriptor `fd` (which it does
// not close). Progress goes from 0 towards 1 by the encoder's position, never
// backwards. Returns absent on success, else a description of the error
// (kStopped when `stop` was requested; it is checked between packets).
[[nodiscard]] std::optional<QString> exportHevc(const QString& source, int fd, const Progress& progress,
                                                std::stop_token stop = {});

inline constexpr const char* kStopped = "stopped";

} // namespace VideoExport
