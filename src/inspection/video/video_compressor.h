#pragma once

#include "inspection/video/video_export.h"

#include <QtCore/QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

// Re-encodes one video to HEVC in a new movie beside it, and keeps the new
// file only when it is clearly smaller and plays as long, with as many sound
// tracks, as the source. The source itself is never changed, moved or deleted.
// The encoder already uses every core, so callers run one export at a time
// (the model queues them on a thread of their own). Blocks: call it off the
// main thread. A stop request ends the export between frames; the unfinished
// movie is discarded.
namespace VideoCompressor {

inline constexpr double kMinimumSaving = 0.2;
inline constexpr double kDurationTolerance = 1.0;

struct Result {
    QString output;
    qint64 before = 0;
    qint64 after = 0;
    bool operator==(const Result&) const = default;
};

struct Failure {
    // Stopped: the caller asked the export to stop before it ended.
    enum class Kind { ExportFailed, NotSmaller, CannotRead, DoesNotPlay, Stopped };
    Kind kind = Kind::CannotRead;
    QString description; // ExportFailed: the exporter's words (may be empty)
    qint64 size = 0;     // NotSmaller: the size of the new movie

    static Failure exportFailed(const QString& description) { return {Kind::ExportFailed, description, 0}; }
    static Failure notSmaller(qint64 size) { return {Kind::NotSmaller, {}, size}; }
    static Failure cannotRead() { return {Kind::CannotRead, {}, 0}; }
    static Failure doesNotPlay() { return {Kind::DoesNotPlay, {}, 0}; }
    static Failure stopped() { return {Kind::Stopped, {}, 0}; }
    bool operator==(const Failure&) const = default;
};

// The new movie could not be given its name; `error` is the errno value.
struct MoveError {
    int error = 0;
    QString description;
    bool operator==(const MoveError&) const = default;
};

using Outcome = std::variant<Result, Failure, MoveError>;
using Progress = std::function<void(double)>;

// The machinery under compress(), replaceable in tests.
struct Exporter {
    std::function<bool(const QString& source)> canExport;
    // Ends early, with any error, when `stop` is requested.
    std::function<std::optional<QString>(const QString& source, int fd, const Progress& progress,
                                         std::stop_token stop)>
        run;
    std::function<std::optional<VideoExport::Probe>(const QString& path)> probe;
};
[[nodiscard]] const Exporter& ffmpegExporter();

// `progress` gets fractions from 0 towards 1, from the export's thread, any
// number of times (possibly never); there is no final call with 1.
[[nodiscard]] Outcome compress(const QString& path, const Progress& progress, std::stop_token stop = {},
                               const Exporter& exporter = ffmpegExporter());

// "<base> (compressed).mov" beside the source, or "(compressed 2)", "(compressed 3)", ...:
// the first name that is free; "comprimido" in Spanish.
[[nodiscard]] QString destination(const QString& path);

// Logical size in bytes, 0 when unreadable.
[[nodiscard]] qint64 size(const QString& path);

// True when the new movie saves at least 20 % of a non-empty source.
[[nodiscard]] bool savesEnough(qint64 before, qint64 after);

// True when `path` has a video track, as many sound tracks as `like`, and the
// two durations are within a second of each other.
[[nodiscard]] bool plays(const QString& path, const QString& like, const Exporter& exporter = ffmpegExporter());

} // namespace VideoCompressor
