#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// A cloud-drive file (or package) that also has a full local copy.
struct CloudFile {
    // The item's absolute path inside the cloud drive folder.
    QString url;
    // The space its local copy takes.
    qint64 bytes = 0;
    // Its content access date.
    std::optional<QDateTime> lastOpened;

    // Files are identified by their path.
    [[nodiscard]] QString id() const { return url; }
    bool operator==(const CloudFile&) const = default;
};

inline size_t qHash(const CloudFile& f, size_t seed = 0) noexcept
{
    return qHashMulti(seed, f.url, f.bytes, f.lastOpened ? f.lastOpened->toMSecsSinceEpoch() : -1);
}
