#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// One file found by the personal-files walk: a large file, a forgotten
// download, a heavy video or a screenshot.
struct LooseFile {
    // The file's absolute path, as the walk met it.
    QString url;
    // Allocated size on disk; the logical size when that is not known.
    qint64 bytes = 0;
    // The file's last access time.
    std::optional<QDateTime> lastOpened;
    // When the file arrived in its folder: its birth time where the file
    // system records one (Linux keeps no "added to folder" date).
    std::optional<QDateTime> added;
    // Inside a software project folder.
    bool inProject = false;

    [[nodiscard]] QString id() const { return url; }
    bool operator==(const LooseFile&) const = default;
};
