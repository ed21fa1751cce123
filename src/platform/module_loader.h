#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <variant>

// Opens one of the app's own shared modules (code kept out of the start-up
// because its libraries are large) and finds a symbol in it. The module is
// looked for by file name in the folders of the executable's own RUNPATH (the
// build tree's lib/ folder, or lib/tovalin beside the installed binary) and
// nowhere else: no environment variable or current folder chooses it. An
// opened module stays loaded for the life of the process.
namespace ModuleLoader {

// The symbol's address, or why the module or the symbol could not be found.
using Found = std::variant<void*, QString>;

// `file` is a bare file name ("libtovalin-codecs.so").
[[nodiscard]] Found symbol(const char* file, const char* name);

// The folders a RUNPATH names, in order: "$ORIGIN" (or "${ORIGIN}") stands
// for `origin`; empty and relative entries, which the system loader would
// read from the current folder, are left out.
[[nodiscard]] QStringList searchFolders(const QString& runpath, const QString& origin);

using Opener = std::function<Found(const char* file, const char* name)>;
OverrideSlot<Opener>& openerSlot();

// Answers every lookup while it lives, so tests can make a module missing.
using ScopedOpener = ScopedOverride<Opener, &openerSlot>;

} // namespace ModuleLoader
