#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// An application bundle found on the disk.
struct InstalledApp {
    // The ".app" bundle's absolute path.
    QString url;
    // The name shown.
    QString name;
    QString bundleID;
    // "" when the bundle names none.
    QString version;
    // Allocated size of the bundle.
    qint64 bytes = 0;
    // When the user last opened it, where the desktop records that.
    std::optional<QDateTime> lastUsed;
    // The identifier begins with "com.apple.".
    bool isApple = false;

    // Apps are identified by their path.
    [[nodiscard]] QString id() const { return url; }
    bool operator==(const InstalledApp&) const = default;
};

inline size_t qHash(const InstalledApp& a, size_t seed = 0) noexcept
{
    return qHashMulti(seed, a.url, a.name, a.bundleID, a.version, a.bytes,
                      a.lastUsed ? a.lastUsed->toMSecsSinceEpoch() : -1, a.isApple);
}
