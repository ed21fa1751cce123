#include "inspection/codecs/module/heif_support.h"

#include <QtCore/QFile>

#include <mutex>

namespace HeifSupport {

void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

bool looksLikeHeif(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The "ftyp" box with its major brand sits in the first 12 bytes.
    const QByteArray head = file.read(12);
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    ensureInitialised();
    const heif_filetype_result kind
        = heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<int>(head.size()));
    return kind == heif_filetype_yes_supported;
}

std::optional<Primary> openPrimary(const QString& path)
{
    ensureInitialised();
    Primary primary;
    primary.context.reset(heif_context_alloc());
    if (!primary.context)
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    if (heif_context_read_from_file(primary.context.get(), name.constData(), nullptr).code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(primary.context.get(), &handle).code != heif_error_Ok)
        return std::nullopt;
    primary.handle.reset(handle);
    return primary;
}

} // namespace HeifSupport
