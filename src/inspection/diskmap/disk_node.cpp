/*
 * Builds disk-map nodes and derives the name shown for a path from its last non-empty component.
 */
#include "inspection/diskmap/disk_node.h"

// The default name reads m_path, which is initialized first only because it is declared before
// m_name.
DiskNode::DiskNode(QString path, std::optional<QString> name, qint64 bytes, bool isFolder,
                   QList<DiskNodePtr> children, bool invalidName)
    : m_id(QUuid::createUuid())
    , m_path(std::move(path))
    , m_name(name ? std::move(*name) : displayName(m_path))
    , m_bytes(bytes)
    , m_isFolder(isFolder)
    , m_invalidName(invalidName)
    , m_children(std::move(children))
{
}

DiskNodePtr DiskNode::make(QString path, std::optional<QString> name, qint64 bytes, bool isFolder,
                           QList<DiskNodePtr> children, bool invalidName)
{
    return std::make_shared<DiskNode>(std::move(path), std::move(name), bytes, isFolder,
                                      std::move(children), invalidName);
}

QString DiskNode::displayName(const QString& path)
{
    qsizetype end = path.size();
    // Trailing slashes are dropped but one character is kept: "/a/b/" gives "b", while "/" finds
    // its slash at 0, gets an empty last part and returns "/".
    while (end > 1 && path[end - 1] == QLatin1Char('/'))
        --end;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    const QString last = path.mid(slash + 1, end - slash - 1);
    return last.isEmpty() ? path.left(end) : last;
}
