#pragma once

#include "engine/apps/cloud_file.h"
#include "engine/apps/installed_app.h"
#include "engine/clutter/disk_handoff.h"
#include "engine/junk/junk_scanner.h"
#include "inspection/diskmap/lens_scanner.h"
#include "inspection/security/launch_item.h"
#include "inspection/video/video_compressor.h"
#include "model/app_model.h"
#include "model/clutter_scan.h"
#include "model/folder_picker.h"
#include "model/security_report.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

class Defaults;

// What the model reads of the machine; tests replace each part, and parts
// left empty take the real machine's (AppModel's constructor fills them).
struct AppModel::Environment {
    // The user defaults the model reads and writes. Texts follow the
    // language stored in Defaults::standard(), so tests set both.
    std::shared_ptr<Defaults> defaults;
    QString quarantineRoot;
    QStringList allowedRoots;
    std::function<QDateTime()> clock;
    // The clutter and media walk (ClutterScan::run); blocks, runs on a
    // pool and ends early when asked to stop.
    std::function<ClutterScan(const QStringList& roots, const QDateTime& now, const std::stop_token&)>
        scanClutter;
    // Compresses one video (VideoCompressor::compress); blocks, runs on
    // the encoder's own thread and ends early when asked to stop.
    std::function<VideoCompressor::Outcome(const QString& path, const VideoCompressor::Progress&,
                                           const std::stop_token&)>
        compress;
    // Asks the user for a folder (the hand-off's destination, the folder
    // to map); left empty, every request ends as if cancelled.
    FolderPicker pickFolder;
    // The junk scan (JunkScanner::scan); blocks, runs on a pool and ends
    // early when asked to stop.
    std::function<QList<Finding>(const QList<Place>&, const JunkScanner::Progress&, const std::stop_token&)>
        scanJunk;
    // The disk map's walk (LensScanner::map); blocks, runs on a pool and
    // ends early when asked to stop.
    std::function<DiskNodePtr(const QString& folder, int depth, const LensScanner::Progress&,
                              const std::stop_token&)>
        mapFolder;
    // Monotonic time for the disk map's status throttle; empty: the
    // steady clock.
    std::function<std::chrono::nanoseconds()> monotonic;
    // Runs `work` once on the main thread after `delay`, unless `context`
    // is gone by then (the toast's time-out); empty: QTimer::singleShot.
    std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> work)> after;
    // The installed apps (AppsScanner::installed); blocks, runs on a
    // pool and ends early when asked to stop.
    std::function<QList<InstalledApp>(const std::stop_token&)> listApps;
    // The cloud drive's files with a full local copy
    // (CloudScanner::downloaded over the drive); blocks, runs on a pool
    // and ends early when asked to stop.
    std::function<QList<CloudFile>(const std::stop_token&)> scanCloud;
    // Asks whether the desktop will show our notices; the answer comes
    // later, on the main thread. Empty: the notification service on the
    // session bus (Notifier::requestPermission).
    std::function<void(std::function<void(bool granted)>)> askNotices;
    // The security check (protections, launch items, app signatures,
    // downloads); blocks, runs on a pool and ends early when asked to stop.
    std::function<SecurityReport(const std::stop_token&)> checkSecurity;
    // The launch items alone (LaunchItems::scan); blocks, runs on a pool.
    std::function<QList<LaunchItem>(const std::stop_token&)> listLaunchItems;
    // The hand-off's copy to another disk, checked file by file
    // (DiskHandoff::copy); blocks, runs on a pool and ends early when
    // asked to stop.
    std::function<DiskHandoff::CopyResult(const QStringList& paths, const QString& folder, const std::stop_token&)>
        copyToDisk;
};
