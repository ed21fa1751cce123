#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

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

// /etc/apt/apt.conf, then the files of /etc/apt/apt.conf.d in lexical order
// (names of letters, digits, "_", "-" and "." only, as APT reads them),
// below MachineRoot. Absent when neither can be read.
[[nodiscard]] std::optional<Settings> read();

// The truth of an APT boolean ("true", "yes", "on", "enable", "with", or a
// number other than 0); absent when not set.
[[nodiscard]] std::optional<bool> flag(const Settings& settings, const QByteArray& name);

} // namespace AptConfig
