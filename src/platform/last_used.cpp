#include "platform/last_used.h"

OverrideSlot<LastUsed::Reader>& LastUsed::readerSlot()
{
    static OverrideSlot<Reader> reader;
    return reader;
}

std::optional<QDateTime> LastUsed::of(const QString& appPath)
{
    if (const Reader fake = readerSlot().get())
        return fake(appPath);
    return std::nullopt;
}
