#pragma once

#include "platform/unique_fd.h"

#include <QtCore/QString>

// Opening the user's files to read them (a scan's hashes, a photo's or a
// movie's header, a thumbnail, a preview, a copy) without changing their
// access times: the scans report when each file was last opened, and their
// own reading must not make every file "opened today". The kernel grants
// O_NOATIME to the file's owner and to root; for any other file the open
// falls back to a plain one. Times are never set back afterwards, since that
// would change the file's status-change time, which other readings rely on.
// Libraries that would open a file themselves get the descriptor (or its
// bytes) instead of the path.
namespace UserFile {

// Opens `path` read-only, close-on-exec, without a controlling terminal and
// without blocking on a FIFO, plus `flags` (O_NOFOLLOW, say); -1 with errno
// set when it can't be opened. An empty path opens nothing.
[[nodiscard]] UniqueFd open(const QString& path, int flags = 0);

// The same, for a name relative to an open folder.
[[nodiscard]] UniqueFd openAt(int folder, const char* name, int flags = 0);

// The same, refusing anything but a regular file (-1 with errno EINVAL).
[[nodiscard]] UniqueFd openRegular(const QString& path, int flags = 0);

} // namespace UserFile
