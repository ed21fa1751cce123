#pragma once

#include "platform/kernel_mounts.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

// The files the user's own processes hold open or have mapped right now, read
// once from <proc>/<pid>/fd (the link texts, never followed) and
// <proc>/<pid>/maps of every process the user owns, this process left out
// (its own walks are not a use). The reading is bounded: at most
// kMaxProcesses processes, kMaxLinks open files and kMaxMapBytes of maps per
// process; a process that ends meanwhile or can't be read adds nothing. Nothing
// below <proc> that is a link is entered. Safe to query from several threads.
class OpenFiles {
public:
    static constexpr int kMaxProcesses = 16384;
    static constexpr int kMaxLinks = 16384;
    static constexpr qint64 kMaxMapBytes = 4 * 1024 * 1024;

    [[nodiscard]] static OpenFiles read(const KernelMounts& roots = {});

    // Whether some process holds `path` itself or a file below it. The path
    // is also tried with its folder's links resolved, since the kernel names
    // files by their real path.
    [[nodiscard]] bool holds(const QString& path) const;

    // The distinct paths read, sorted.
    [[nodiscard]] const std::vector<QByteArray>& paths() const { return m_paths; }

private:
    [[nodiscard]] bool holdsExactly(const QByteArray& path) const;

    std::vector<QByteArray> m_paths;
};
