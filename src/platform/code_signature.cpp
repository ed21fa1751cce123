#include "platform/code_signature.h"

#include <QtCore/QMutex>

namespace {
QMutex g_mutex;
CodeSignature::Reader g_override;

CodeSignature::Reader exchange(CodeSignature::Reader reader)
{
    QMutexLocker lock(&g_mutex);
    std::swap(g_override, reader);
    return reader;
}
} // namespace

CodeSignature::Reading CodeSignature::read(const QString& path)
{
    Reader override;
    {
        QMutexLocker lock(&g_mutex);
        override = g_override;
    }
    if (override)
        return override(path);
    return Reading{.created = true, .status = kUnsupported, .anchorApple = false, .info = std::nullopt};
}

CodeSignature::ScopedReader::ScopedReader(Reader reader) : m_previous(exchange(std::move(reader))) {}

CodeSignature::ScopedReader::~ScopedReader() { exchange(std::move(m_previous)); }
