/*
 * Finds the codec module's entry function through the module loader, calls it, and accepts the
 * table only when its version and size match this build. entryPoints() runs that lookup once per
 * process and keeps the result, which is null after any failure.
 */
#include "inspection/codecs/codec_library.h"

#include "platform/module_loader.h"

#include <QtCore/QDebug>

#include <mutex>

using namespace Qt::StringLiterals;

namespace CodecLibrary {

std::variant<const CodecEntryPoints*, QString> resolve()
{
    const ModuleLoader::Found found = ModuleLoader::symbol(kCodecModuleFile, kCodecEntrySymbol);
    if (const QString* why = std::get_if<QString>(&found))
        return *why;
    // The address found is the module's extern "C" function returning its table; a null address is
    // treated like a missing table.
    const auto entry = reinterpret_cast<CodecEntryFunction>(std::get<void*>(found));
    const CodecEntryPoints* table = entry ? entry() : nullptr;
    if (!table)
        return u"%1 gives no entry points"_s.arg(QLatin1StringView(kCodecModuleFile));
    if (table->version != kCodecEntryPointsVersion || table->size != static_cast<int>(sizeof(CodecEntryPoints)))
        return u"%1 is from another build (entry points version %2, this build wants %3)"_s.arg(
            QLatin1StringView(kCodecModuleFile))
            .arg(table->version)
            .arg(kCodecEntryPointsVersion);
    return table;
}

const CodecEntryPoints* entryPoints()
{
    static std::once_flag once;
    static const CodecEntryPoints* table = nullptr;
    // Threads arriving together wait for this single lookup; after a failure the table stays null
    // for the rest of the process.
    std::call_once(once, [] {
        const auto resolved = resolve();
        if (const QString* why = std::get_if<QString>(&resolved))
            qWarning().noquote() << u"Videos and photos can't be read: the codec module did not load:"_s << *why;
        else
            table = std::get<const CodecEntryPoints*>(resolved);
    });
    return table;
}

} // namespace CodecLibrary
