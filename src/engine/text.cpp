/*
 * Looks up the language preference again on each call, so a change applies to the next text built;
 * byte amounts and quoted names both follow it.
 */
#include "engine/text.h"

#include "engine/prefs.h"
#include "platform/byte_format.h"
#include "platform/defaults.h"

bool Text::isSpanish()
{
    return AppLanguage::current(Defaults::standard()).isSpanish();
}

QString Text::bytes(qint64 amount)
{
    return ByteFormat::format(amount, isSpanish());
}

QString Text::quoted(const QString& name)
{
    return isSpanish() ? QStringLiteral("«") + name + QStringLiteral("»")
                       : QStringLiteral("“") + name + QStringLiteral("”");
}
