#pragma once

#include "platform/running_apps.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Where a Linux home keeps what the catalog's places clean: program logs in
// the state folder, the package caches of developer tools, the folders people
// keep their code in, Telegram Desktop's downloads and the caches of data that
// costs much to fetch again. Every function reads the current home folder;
// none measures anything.
namespace HomeJunk {

// What a file name says about a log: a rotated or kept-old copy
// ("app.log.1", "app.log.2.gz", "app.log.old", "Xorg.0.log.old"), a plain
// log ("app.log"), or no log at all ("db.sqlite.old", "core.txt").
enum class LogName { None, Rotated, Plain };
[[nodiscard]] LogName logName(const QString& name);

// Plain logs untouched for this long are offered; newer ones may be live.
inline constexpr qint64 kQuietLogSeconds = 7 * 86'400;

// The logs a program is done with, below the state folder and Xorg's folder
// (a few levels deep, never through a link nor into a crash-report or dump
// folder), then ~/.xsession-errors.old: every rotated or old log, and plain
// logs not written for seven days before `now`. Whether one is held open is
// the scanner's question.
[[nodiscard]] QStringList logs(const QDateTime& now);

// The package caches of developer tools, home-relative, in the order they are
// offered: npm, Gradle, pub, CocoaPods, Cargo (its downloads and sources, not
// its index), Go modules, Maven, pnpm, conda and NuGet.
[[nodiscard]] const QStringList& packageCaches();

// The home-relative folders a developer keeps code in: src, code, dev, git,
// projects, Projects, repos, workspace.
[[nodiscard]] const QStringList& codeFolderNames();

// Those of them that exist as folders, absolute.
[[nodiscard]] QStringList codeFolders();

// The roots searched for idle projects: `personal`, then the code folders,
// each walked once (a folder equal to or inside one already listed, links
// followed, is left out).
[[nodiscard]] QStringList projectRoots(const QStringList& personal);

// Telegram Desktop's downloaded media of each account (tdata/user_data and
// tdata/user_data#N), for the plain, Flatpak and Snap installs, in that order.
[[nodiscard]] QStringList telegramMedia();

// How to tell that the app whose media that is runs: its desktop ids (the
// Mac store's, the Debian package's and Flatpak's, the Snap's entry), its
// Snap, and its programs (the package's and the tarball's, as started from
// a terminal).
[[nodiscard]] RunningApps::AppSigns telegramSigns();

// Names of cache folders holding downloaded data that is slow or costly to
// fetch again (models, offline music, game installers): never a plain cache.
[[nodiscard]] const QSet<QString>& costlyCaches();

} // namespace HomeJunk
