#include "platform/download_origin.h"

#include "platform/override_slot.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#include <sys/xattr.h>

namespace {
constexpr char kAttribute[] = "user.xdg.origin.url";
constexpr ssize_t kMaxBytes = 64 * 1024;

OverrideSlot<DownloadOrigin::Reader>& slot()
{
    static OverrideSlot<DownloadOrigin::Reader> reader;
    return reader;
}
} // namespace

DownloadOrigin::ScopedReader::ScopedReader(Reader reader) : m_previous(slot().exchange(std::move(reader))) {}

DownloadOrigin::ScopedReader::~ScopedReader() { slot().exchange(std::move(m_previous)); }

std::optional<QString> DownloadOrigin::of(const QString& path)
{
    if (const Reader fake = slot().get())
        return fake(path);
    const QByteArray file = QFile::encodeName(path);
    QByteArray value(kMaxBytes, Qt::Uninitialized);
    // The attribute of the file itself, not of what a link points at.
    const ssize_t n = ::lgetxattr(file.constData(), kAttribute, value.data(), value.size());
    if (n < 0)
        return std::nullopt;
    value.truncate(n);
    while (value.endsWith('\0'))
        value.chop(1);
    if (value.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(value);
}
