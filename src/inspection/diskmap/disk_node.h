#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QtGlobal>

#include <memory>
#include <optional>

class DiskNode;
// Nodes are shared: the disk map's drill-down stack and its chart hold the
// same nodes, and a screen still holding an old map keeps it alive.
using DiskNodePtr = std::shared_ptr<DiskNode>;

// One item of the disk map: a file, a folder, or the "Others" node that
// stands for a folder's smallest entries. Everything but the children is
// fixed at creation; two nodes are equal only when they are the same node.
class DiskNode {
public:
    // Without a name, the node takes the display name of its path.
    DiskNode(QString path, std::optional<QString> name, qint64 bytes, bool isFolder,
             QList<DiskNodePtr> children = {}, bool invalidName = false);

    [[nodiscard]] static DiskNodePtr make(QString path, std::optional<QString> name, qint64 bytes,
                                          bool isFolder, QList<DiskNodePtr> children = {},
                                          bool invalidName = false);
    // The name shown for a path: its last component ("/" for the root).
    [[nodiscard]] static QString displayName(const QString& path);

    [[nodiscard]] QUuid id() const { return m_id; }
    // The measured item; for "Others", its parent folder. Empty when
    // invalidName.
    [[nodiscard]] const QString& path() const { return m_path; }
    // Its name on disk (or a folder's above it) is not valid UTF-8: the name
    // shows U+FFFD where bytes don't decode, there is no path, and the map
    // offers no action on it (reveal, open, move). Its bytes count.
    [[nodiscard]] bool invalidName() const { return m_invalidName; }
    [[nodiscard]] const QString& name() const { return m_name; }
    // Allocated bytes on disk.
    [[nodiscard]] qint64 bytes() const { return m_bytes; }
    // A listed folder or a folder cut off by the depth limit.
    [[nodiscard]] bool isFolder() const { return m_isFolder; }
    // Largest first; at most 14 entries plus "Others".
    [[nodiscard]] const QList<DiskNodePtr>& children() const { return m_children; }
    void setChildren(QList<DiskNodePtr> children) { m_children = std::move(children); }

    bool operator==(const DiskNode& other) const { return m_id == other.m_id; }

private:
    QUuid m_id;
    QString m_path;
    QString m_name;
    qint64 m_bytes = 0;
    bool m_isFolder = false;
    bool m_invalidName = false;
    QList<DiskNodePtr> m_children;
};

[[nodiscard]] inline size_t qHash(const DiskNode& node, size_t seed = 0)
{
    return qHash(node.id(), seed);
}
