#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// APT's configuration as its files set it: "Name::Sub "value";" lines and
// "Name { Sub "value"; };" blocks, comments (//, /* */ and #) skipped, a
// later setting replacing an earlier one. Names are compared without regard
// to case, as APT does. Malformed text ends the file's reading where it
// stops making sense.
namespace AptConfig {

// Setting name (lowercase, "::"-joined) → its last value.
using Settings = QHash<QByteArray, QString>;

// Adds what one file's text sets.
void parse(const QByteArray& text, Settings& settings);

// The files of /etc/apt/apt.conf.d that APT reads (see readsFile(), with the
// extension "conf" or none) in lexical order, then /etc/apt/apt.conf, below
// MachineRoot: the order APT itself reads them in, so the main file has the
// last word. Absent when neither can be read.
[[nodiscard]] std::optional<Settings> read();

// Whether APT reads a file of this name from one of its ".d" folders: letters,
// digits, "_", "-" and "." only, not beginning or ending with ".", an
// extension (what follows the last ".") among `extensions` ("" standing for
// none), and none of the leftovers APT passes over (a name ending in "~",
// ".disabled", ".bak", ".dpkg-*", ".ucf-*", ".save", ".orig" or
// ".distUpgrade").
[[nodiscard]] bool readsFile(const QString& name, const QStringList& extensions);

// The names of a machine-wide ".d" folder that APT reads, in its order;
// absent when the folder can't be listed.
[[nodiscard]] std::optional<QStringList> filesIn(const QString& folder, const QStringList& extensions);

// The truth of an APT boolean ("true", "yes", "on", "enable", "with", or a
// number other than 0); absent when not set.
[[nodiscard]] std::optional<bool> flag(const Settings& settings, const QByteArray& name);

} // namespace AptConfig
