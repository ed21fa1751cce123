#pragma once

#include "inspection/codecs/codec_entry_points.h"

#include <QtCore/QString>

#include <variant>

// The codec module, opened on first use from whichever thread needs it first.
namespace CodecLibrary {

// The module's entry points; null when the module can't be opened, lacks its
// entry point or comes from another build. Looked up once per process; a
// failure is logged once and every caller then takes its "cannot be read" way.
[[nodiscard]] const CodecEntryPoints* entryPoints();

// One lookup through the platform's module loader, without the caching: the
// table, or why there is none.
[[nodiscard]] std::variant<const CodecEntryPoints*, QString> resolve();

} // namespace CodecLibrary
