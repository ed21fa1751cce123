#pragma once

#include <QtCore/QString>

// Where the kernel's process and device files are mounted. The readers of
// machine state take these folders so tests can point them at fixture trees
// laid out like /proc and /sys.
struct KernelMounts {
    QString proc = QStringLiteral("/proc");
    QString sys = QStringLiteral("/sys");
    bool operator==(const KernelMounts&) const = default;
};
