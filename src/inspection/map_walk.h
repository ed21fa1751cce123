#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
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
    QString path;
    QString name;
    bool isFolder = false;
    bool listed = false; // a folder whose entries are its children
    bool gone = false;   // removed between its listing and its reading: no node
    std::atomic<qint64> bytes{0};
    std::vector<std::unique_ptr<Entry>> children; // listing order (by name)
};

using Progress = std::function<void(const QString& name)>;

// Measures path, listing `depth` levels; a folder reached with no level left
// is summed whole. progress gets each listed folder's name, before its
// listing, from any worker thread.
[[nodiscard]] std::unique_ptr<Entry> measure(const QString& path, int depth, const Progress& progress);

// The number of worker threads of a run.
[[nodiscard]] int workerCount();

} // namespace MapWalk
