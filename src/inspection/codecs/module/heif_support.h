#pragma once

#include <QtCore/QtGlobal>

#include <libheif/heif.h>

#include <memory>
#include <optional>

// Small shared pieces of the libheif use.
namespace HeifSupport {

// Initialises libheif once per process (its plugins load here).
void ensureInitialised();

// True when the file behind `fd` starts like a HEIF container libheif can
// read, whatever its name says.
[[nodiscard]] bool looksLikeHeif(int fd);

struct Deleter {
    void operator()(heif_context* p) const { heif_context_free(p); }
    void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
    void operator()(heif_image* p) const { heif_image_release(p); }
    void operator()(heif_decoding_options* p) const { heif_decoding_options_free(p); }
};
template <typename T>
using Ptr = std::unique_ptr<T, Deleter>;

// Where libheif reads a descriptor's file: its own position, the descriptor's
// offset untouched.
struct Stream {
    int fd = -1;
    qint64 position = 0;
    qint64 size = 0;
};

// A parsed HEIF file (boxes only, no pixels decoded) and its primary image.
// The context reads through the stream for as long as it lives, so the
// stream is made first and let go of last.
struct Primary {
    std::unique_ptr<Stream> stream;
    Ptr<heif_context> context;
    Ptr<heif_image_handle> handle;
};

// Absent when the file can't be parsed. The context keeps libheif's default
// security limits.
[[nodiscard]] std::optional<Primary> openPrimary(int fd);

} // namespace HeifSupport
