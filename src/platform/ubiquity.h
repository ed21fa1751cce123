#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

// The cloud-drive state of files: whether a file is kept in the user's cloud
// drive, whether its local copy is the current version, whether it is safely
// uploaded, and dropping the local copy of one that is. Linux has no such
// drive: nothing is in it, no upload state can be read, and nothing is ever
// evicted. Eviction only ever asks the drive to drop its local copy; it never
// deletes a file itself.
namespace Ubiquity {

enum class Download { notDownloaded, downloaded, current };

struct Item {
    bool ubiquitous = false;
    std::optional<Download> download;
    // The local copy's allocated size when the drive reports its own figure;
    // absent means the file system's figure.
    std::optional<qint64> allocated;
    bool operator==(const Item&) const = default;
};

struct Upload {
    std::optional<bool> uploaded;
    std::optional<bool> conflicts;
    std::optional<bool> uploading;
    bool operator==(const Upload&) const = default;
};

// Whether this machine has such a drive at all: never on Linux, where no
// desktop keeps on-demand copies of a cloud drive; a stand-in drive (below)
// counts as one.
[[nodiscard]] bool hasDrive();

// Absent when the item's state can't be read.
[[nodiscard]] std::optional<Item> item(const QString& path);
[[nodiscard]] std::optional<Upload> upload(const QString& path);
// True when the drive dropped the local copy.
bool evict(const QString& path);

struct Provider {
    std::function<std::optional<Item>(const QString& path)> item;
    std::function<std::optional<Upload>(const QString& path)> upload;
    std::function<bool(const QString& path)> evict;
};
OverrideSlot<Provider>& providerSlot();

// Stands in for the cloud drive while it lives (each function it is given
// must be set).
using ScopedProvider = ScopedOverride<Provider, &providerSlot>;

} // namespace Ubiquity
