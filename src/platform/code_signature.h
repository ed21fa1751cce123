#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

// What the platform's static code-signature check says about one file, as
// raw readings; turning them into a verdict is the caller's business.
namespace CodeSignature {

// Validity statuses the caller tells apart. Zero means valid.
inline constexpr int kValid = 0;
inline constexpr int kUnsigned = -67062;
// The check is not available on this platform.
inline constexpr int kUnsupported = -4;

struct Info {
    QString team;                             // empty when there is none
    std::optional<QString> certificateSummary; // of the leaf certificate
    bool operator==(const Info&) const = default;
};

struct Reading {
    bool created = false;           // a code object could be made for the file
    int status = kValid;            // the validity check, resources not hashed
    bool anchorApple = false;       // satisfies the requirement "anchor apple"
    std::optional<Info> info;       // absent when the signing information could not be read
    bool operator==(const Reading&) const = default;
};

// Blocks while the check runs. Linux has no code signatures: every file reads
// as created with the status kUnsupported.
[[nodiscard]] Reading read(const QString& path);

using Reader = std::function<Reading(const QString& path)>;
OverrideSlot<Reader>& readerSlot();

// Replaces the real check while it lives, so tests can answer for any file.
using ScopedReader = ScopedOverride<Reader, &readerSlot>;

} // namespace CodeSignature
