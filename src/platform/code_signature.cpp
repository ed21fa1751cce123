#include "platform/code_signature.h"

#include "platform/override_slot.h"

namespace {
OverrideSlot<CodeSignature::Reader>& slot()
{
    static OverrideSlot<CodeSignature::Reader> reader;
    return reader;
}
} // namespace

CodeSignature::Reading CodeSignature::read(const QString& path)
{
    if (const Reader fake = slot().get())
        return fake(path);
    return Reading{.created = true, .status = kUnsupported, .anchorApple = false, .info = std::nullopt};
}

CodeSignature::ScopedReader::ScopedReader(Reader reader) : m_previous(slot().exchange(std::move(reader))) {}

CodeSignature::ScopedReader::~ScopedReader() { slot().exchange(std::move(m_previous)); }
