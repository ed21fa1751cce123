#pragma once

#include "engine/prefs/prefs.h"

// The language and appearance the app shows now, resolved from the standard
// defaults and the system's languages once and kept until one of them
// changes (an announced write of "language" or "appearance", another
// standard store, a change of the system's languages). Hundreds of texts are
// drawn per frame: each reads a few atomics, never a lock or the settings.
namespace LivePrefs {

// The stored choices.
[[nodiscard]] AppLanguage language();
[[nodiscard]] Appearance appearance();
// Whether texts are Spanish now, for the stored choice; a thread's pinned
// language (Text::LanguagePin) is not seen here.
[[nodiscard]] bool spanish();
// Whether the system's languages make the "system" choice Spanish.
[[nodiscard]] bool systemSpanish();

} // namespace LivePrefs
