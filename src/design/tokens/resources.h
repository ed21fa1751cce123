#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <optional>

// Pictures shipped with the app (":/Poses", ":/Icons", ...), decoded once and
// then served from memory while they are in use: the pictures used least
// lately are let go past a few megabytes and decoded again when asked for.
// Failures are not remembered, so a later call tries again.
namespace Resources {

// `name`.png in `folder`, else at the root; cached under "folder/name".
[[nodiscard]] std::optional<QImage> image(const QString& name, const QString& folder);

// The picture's size in pixels, read from its header while it is not decoded
// (no decode on this thread); the decode starts on a worker meanwhile, for
// the paint that follows. Empty when missing.
[[nodiscard]] QSize size(const QString& name, const QString& folder);

// The same picture scaled smoothly to `logicalSize` at `dpr`, kept in the
// pixmap cache (main thread only). Null when missing.
[[nodiscard]] QPixmap pixmap(const QString& name, const QString& folder, QSize logicalSize, qreal dpr);

// Decodes `names` in `folder` on a worker thread, so that image() later
// finds them ready (or waits for the decode already under way).
void prefetch(const QStringList& names, const QString& folder);

// Makes the app's resource files available; idempotent.
void initialise();

// Reads pictures from a folder instead of the app's resources (tests); an
// empty root restores the resources. Either way the caches are emptied.
void setRoot(const QString& root);

// How many picture files have been decoded so far.
[[nodiscard]] int decodeCount();

} // namespace Resources
