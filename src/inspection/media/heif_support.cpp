/*
 * Guards libheif's one-time start-up and sniffs a file's first 12 bytes to tell whether libheif
 * can read it.
 */
#include "inspection/media/heif_support.h"

#include <QtCore/QFile>

#include <libheif/heif.h>

#include <mutex>

namespace HeifSupport {

void ensureInitialised()
{
    static std::once_flag once;
    // call_once makes concurrent first callers wait for heif_init, so none uses libheif before it
    // returns.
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

} // namespace HeifSupport
