/*
 * Builds test file trees on the real file system. Each builder method resolves a relative path
 * against the root and makes any missing parent folders. It then makes one Qt or POSIX call,
 * reports a failure through a non-fatal gtest expectation and returns the tree so calls chain.
 * ScratchMount mounts a tmpfs of a given size over a folder and detaches it on destruction, but
 * only if the mount succeeded.
 */
#include "support/temp_tree.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
QByteArray native(const QString& path) { return QFile::encodeName(path); }

void makeParent(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
}
} // namespace

TempTree::TempTree() : m_root(m_dir.path())
{
    EXPECT_TRUE(m_dir.isValid());
}

// The QTemporaryDir member is still created, so it is removed at once and kept from auto-removing;
// the tree lives at root and stays after the object.
TempTree::TempTree(const QString& root) : m_root(QDir::cleanPath(root))
{
    m_dir.setAutoRemove(false);
    m_dir.remove();
    QDir().mkpath(m_root);
}

QString TempTree::path(const QString& relative) const
{
    return relative.isEmpty() ? m_root : m_root + QLatin1Char('/') + relative;
}

TempTree& TempTree::file(const QString& relative, const QByteArray& content)
{
    const QString p = path(relative);
    makeParent(p);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.toStdString();
    f.write(content);
    return *this;
}

TempTree& TempTree::sized(const QString& relative, qint64 bytes)
{
    const QString p = path(relative);
    makeParent(p);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.toStdString();
    // Writes 64 KiB chunks and a shorter last one: 100000 bytes gives 65536 then 34464. Zero or a
    // negative count leaves an empty file.
    const QByteArray chunk(64 * 1024, 'x');
    for (qint64 left = bytes; left > 0; left -= chunk.size())
        f.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    return *this;
}

TempTree& TempTree::dir(const QString& relative)
{
    EXPECT_TRUE(QDir().mkpath(path(relative)));
    return *this;
}

TempTree& TempTree::symlink(const QString& relative, const QString& target)
{
    const QString p = path(relative);
    makeParent(p);
    // The target is used as given, not through path(), so a relative target resolves from the
    // link's own folder.
    EXPECT_EQ(::symlink(native(target).constData(), native(p).constData()), 0) << p.toStdString();
    return *this;
}

TempTree& TempTree::hardlink(const QString& relative, const QString& existingRelative)
{
    const QString p = path(relative);
    makeParent(p);
    // Unlike symlink, the existing file is resolved against the root.
    EXPECT_EQ(::link(native(path(existingRelative)).constData(), native(p).constData()), 0) << p.toStdString();
    return *this;
}

TempTree& TempTree::touch(const QString& relative, const QDateTime& when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    timeval times[2];
    // Access and modification times get the same value; 1500 ms splits into 1 s and 500000 µs.
    // lutimes changes a symlink itself rather than what it points at.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ms / 1000);
    times[0].tv_usec = times[1].tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    EXPECT_EQ(::lutimes(native(path(relative)).constData(), times), 0);
    return *this;
}

TempTree& TempTree::chmod(const QString& relative, unsigned mode)
{
    EXPECT_EQ(::chmod(native(path(relative)).constData(), static_cast<mode_t>(mode)), 0);
    return *this;
}

ScratchMount::ScratchMount(const QString& folder, qint64 bytes) : m_folder(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // Without the right to mount this fails; m_mounted stays false and the destructor leaves the
    // folder alone.
    m_mounted = ::mount("tovalin-test", native(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

ScratchMount::~ScratchMount()
{
    if (m_mounted)
        ::umount2(native(m_folder).constData(), MNT_DETACH);
}
