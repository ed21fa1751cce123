#pragma once

#include <QtCore/QStringList>

// tovalin-bench subcommands for the media report.
namespace MediaBench {

// similar DIR: one line per look-alike group below DIR, its paths joined by
// TAB, the kept one first.
int similar(const QStringList& args);

// headers PATH...: one line per photo (folders are walked): path, EXIF
// original date (seconds since 1970) or "-", pixel count, joined by TAB.
// Reads headers only.
int headers(const QStringList& args);

// make-photos DIR [SCENES [PER_SCENE]]: writes bursts of synthetic camera-size
// JPEGs (a scene every 3 minutes, a shot every 2 seconds) and prints, per
// file, "date<TAB>path" for the caller to stamp as EXIF original date, then
// "group<TAB>" and the paths each scene should group into, kept one first.
int makePhotos(const QStringList& args);

} // namespace MediaBench
