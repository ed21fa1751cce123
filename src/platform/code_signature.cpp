/*
 * Answers code-signature queries with an installed test reader when one is set, otherwise with a
 * fixed unsupported reading.
 */
#include "platform/code_signature.h"

OverrideSlot<CodeSignature::Reader>& CodeSignature::readerSlot()
{
    static OverrideSlot<Reader> reader;
    return reader;
}

CodeSignature::Reading CodeSignature::read(const QString& path)
{
    if (const Reader fake = readerSlot().get())
        return fake(path);
    return Reading{.created = true, .status = kUnsupported, .anchorApple = false, .info = std::nullopt};
}
