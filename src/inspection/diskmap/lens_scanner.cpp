/*
 * Turns the walk's raw tree into disk-map nodes. MapWalk::measure fills the entries, then build
 * recurses over them, drops vanished entries, sorts children largest first and folds the rest into
 * one "Others" node.
 */
#include "inspection/diskmap/lens_scanner.h"

#include "engine/prefs/text.h"
#include "inspection/diskmap/map_walk.h"

#include <algorithm>

namespace {

DiskNodePtr build(MapWalk::Entry& entry, const QString& othersLabel)
{
    // Unlisted entries keep the bytes the walk summed into them.
    if (!entry.listed)
        return DiskNode::make(entry.path, entry.name, entry.bytes.load(), entry.isFolder, {}, entry.invalidName);

    QList<DiskNodePtr> children;
    children.reserve(static_cast<qsizetype>(entry.children.size()));
    for (const auto& child : entry.children) {
        if (!child->gone)
            children << build(*child, othersLabel);
    }
    // Converted entries are freed at once, so both whole trees are never held together.
    entry.children.clear();
    // Stable, so equal sizes keep the walk's sorted name order.
    std::stable_sort(children.begin(), children.end(),
                     [](const DiskNodePtr& a, const DiskNodePtr& b) { return a->bytes() > b->bytes(); });

    // Summed before folding, so the folder counts its folded children.
    qint64 total = 0;
    for (const DiskNodePtr& child : children)
        total += child->bytes();

    if (children.size() > LensScanner::kMaxChildren) {
        qint64 folded = 0;
        for (qsizetype i = LensScanner::kMaxChildren; i < children.size(); ++i)
            folded += children[i]->bytes();
        const qsizetype count = children.size() - LensScanner::kMaxChildren;
        children.resize(LensScanner::kMaxChildren);
        // An empty "Others" is dropped: for 20 children whose six smallest hold 0 bytes, only 14
        // remain.
        if (folded >= 1)
            children << DiskNode::make(entry.path, othersLabel.arg(count), folded, false, {}, entry.invalidName);
    }
    return DiskNode::make(entry.path, entry.name, total, true, std::move(children), entry.invalidName);
}

} // namespace

DiskNodePtr LensScanner::map(const QString& path, int depth, const Progress& progress, const std::stop_token& stop)
{
    // The label's language is the one chosen when the walk starts.
    const QString othersLabel = Text::pick("Others (%1)", "Otros (%1)");
    const auto root = MapWalk::measure(path, depth, progress, stop);
    return build(*root, othersLabel);
}
