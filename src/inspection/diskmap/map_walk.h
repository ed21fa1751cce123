#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

// The parallel measuring behind the disk map. The top levels of a folder are
// listed into a tree of entries; every folder below them is summed without
// keeping its entries. All of it is one flat pool of jobs (listing one folder,
// or summing one folder of a cut-off subtree), run by max(cores, 8) threads,
// so no worker ever waits for another. The walk stays on the root's file
// system (a mount point is a 0-byte entry, never listed or walked), follows no
// symbolic link, and counts a hard-linked file once per run.
namespace MapWalk {

struct Entry {
    QString path; // empty when invalidName
    QString name;
    // Its name on disk, or one of a folder above it, is not valid UTF-8: the
    // name shows U+FFFD where bytes don't decode, and no path is made, since
    // a decoded one would name no file or another file. Its bytes count.
    bool invalidName = false;
    bool isFolder = false;
    bool listed = false; // a folder whose entries are its children
    bool gone = false;   // removed between its listing and its reading: no node
    std::atomic<qint64> bytes{0};
    std::vector<std::unique_ptr<Entry>> children; // listing order (by name)
};

using Progress = std::function<void(const QString& name)>;

// Measures path, listing `depth` levels; a folder reached with no level left
// is summed whole. progress gets each listed folder's name, before its
// listing, from any worker thread. A stop request ends the walk between
// folders (and between batches of one folder's entries); what it measured
// then is incomplete.
[[nodiscard]] std::unique_ptr<Entry> measure(const QString& path, int depth, const Progress& progress,
                                             const std::stop_token& stop = {});

// The number of worker threads of a run.
[[nodiscard]] int workerCount();

} // namespace MapWalk
