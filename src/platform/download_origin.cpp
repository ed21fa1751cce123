/*
 * Reads the download address from the file's extended attribute, unless a test reader is in the
 * slot, which then answers alone.
 */
#include "platform/download_origin.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#include <sys/xattr.h>

namespace {
constexpr char kAttribute[] = "user.xdg.origin.url";
constexpr ssize_t kMaxBytes = 64 * 1024;
} // namespace

OverrideSlot<DownloadOrigin::Reader>& DownloadOrigin::readerSlot()
{
    static OverrideSlot<Reader> reader;
    return reader;
}

std::optional<QString> DownloadOrigin::of(const QString& path)
{
    if (const Reader fake = readerSlot().get())
        return fake(path);
    const QByteArray file = QFile::encodeName(path);
    // A value longer than the 64 KiB buffer makes lgetxattr fail, which reads as absent.
    QByteArray value(kMaxBytes, Qt::Uninitialized);
    // The attribute of the file itself, not of what a link points at.
    const ssize_t n = ::lgetxattr(file.constData(), kAttribute, value.data(), value.size());
    if (n < 0)
        return std::nullopt;
    value.truncate(n);
    // Trailing NULs are dropped, so an attribute holding only NULs reads as absent.
    while (value.endsWith('\0'))
        value.chop(1);
    if (value.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(value);
}
