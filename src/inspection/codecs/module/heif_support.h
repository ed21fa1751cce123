#pragma once

#include <QtCore/QString>

#include <libheif/heif.h>

#include <memory>
#include <optional>

// Small shared pieces of the libheif use.
namespace HeifSupport {

// Initialises libheif once per process (its plugins load here).
void ensureInitialised();

// True when the file starts like a HEIF container libheif can read,
// whatever its name says.
[[nodiscard]] bool looksLikeHeif(const QString& path);

struct Deleter {
    void operator()(heif_context* p) const { heif_context_free(p); }
    void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
    void operator()(heif_image* p) const { heif_image_release(p); }
    void operator()(heif_decoding_options* p) const { heif_decoding_options_free(p); }
};
template <typename T>
using Ptr = std::unique_ptr<T, Deleter>;

// A parsed HEIF file (boxes only, no pixels decoded) and its primary image.
struct Primary {
    Ptr<heif_context> context;
    Ptr<heif_image_handle> handle;
};

// Absent when the file can't be parsed. The context keeps libheif's default
// security limits.
[[nodiscard]] std::optional<Primary> openPrimary(const QString& path);

} // namespace HeifSupport
