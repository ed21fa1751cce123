#pragma once

#include <QtCore/QString>

// Small shared pieces of the libheif use.
namespace HeifSupport {

// Initialises libheif once per process (its plugins load here).
void ensureInitialised();

// True when the file starts like a HEIF container libheif can read,
// whatever its name says.
[[nodiscard]] bool looksLikeHeif(const QString& path);

} // namespace HeifSupport
