#pragma once

#include "engine/base/system_tool.h"
#include "inspection/security/protection.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Reads the state of the system's protections: four system tools (through
// SystemTool::run), the software-update preferences and XProtect's
// information list. Every failure reads as "could not be read", never as on.
namespace Protections {

inline constexpr double kToolTimeout = 5.0;
// An XProtect list older than this reads as off.
inline constexpr qint64 kXProtectMaxAgeSeconds = 90LL * 24 * 3600;

struct XProtectInfo {
    std::optional<QString> version;
    std::optional<QDateTime> date; // modification date of the list that was read
    bool operator==(const XProtectInfo&) const = default;
};

[[nodiscard]] XProtectInfo xprotect();

// The XProtect row: not readable without a version, or without a date to
// judge its freshness by; on while the list is at most 90 days old.
[[nodiscard]] Protection xprotectRow(const XProtectInfo& info, const QDateTime& now);

// Exactly six rows, in Protection::allKinds() order. Blocks while the tools
// run one after another (at most four time-outs).
[[nodiscard]] QList<Protection> check();
[[nodiscard]] QList<Protection> check(const QDateTime& now);

} // namespace Protections
