#pragma once

// exiv2's process-wide settings, made once before its first use from any
// thread: its warnings muted (odd files would flood the log; errors come back
// as exceptions), its XMP parser ready and ISO media files (HEIC) readable.
namespace Exiv2Setup {

void ensure();

} // namespace Exiv2Setup
