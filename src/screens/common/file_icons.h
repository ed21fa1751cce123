#pragma once

#include "engine/clutter/file_kind.h"

#include <QtCore/QString>
#include <QtGui/QPixmap>

// The desktop's icon for a file, told from its name alone (the file is never
// opened or read), at `px` logical pixels and `dpr`; the kind's symbol when
// the icon theme has none. Cached per icon and size; main thread only.
namespace FileIcons {

[[nodiscard]] QPixmap icon(const QString& path, int px, qreal dpr = 2.0);

} // namespace FileIcons
