#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

// A small file tree in a temporary folder, removed with the object.
// Paths are relative to the root; parent folders are made as needed.
//   TempTree t;
//   t.file("a/b.txt", "hi").dir("empty").symlink("link", "a").hardlink("a/c", "a/b.txt");
class TempTree {
public:
    TempTree();
    // A tree at a fixed place (for example below the test HOME); the folder
    // is made if needed and is not removed afterwards.
    explicit TempTree(const QString& root);

    [[nodiscard]] QString root() const { return m_root; }
    [[nodiscard]] QString path(const QString& relative) const;

    TempTree& file(const QString& relative, const QByteArray& content = {});
    // A file of `bytes` bytes of filler.
    TempTree& sized(const QString& relative, qint64 bytes);
    TempTree& dir(const QString& relative);
    TempTree& symlink(const QString& relative, const QString& target);
    TempTree& hardlink(const QString& relative, const QString& existingRelative);
    // Sets modification and access times.
    TempTree& touch(const QString& relative, const QDateTime& when);
    // Sets permission bits (for example 0 to make a folder unreadable).
    TempTree& chmod(const QString& relative, unsigned mode);

private:
    QTemporaryDir m_dir;
    QString m_root;
};

// A small tmpfs mounted on a folder for the life of the object, so a test can
// stand a second file system (another disk, a full disk) beside its tree.
// Needs root; mounted() is false where mounting is not allowed.
class ScratchMount {
public:
    ScratchMount(const QString& folder, qint64 bytes);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    [[nodiscard]] bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};
