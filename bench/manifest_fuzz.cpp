// libFuzzer target for the quarantine's manifest decoder: any bytes must
// decode or be refused without a crash, and what decodes must re-encode to a
// manifest that decodes to the same batch. Built and run by fuzz_manifest.sh.
#include "engine/quarantine/quarantine.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto batch = Quarantine::decodeManifest(input);
    if (!batch)
        return 0;
    // Text that is not valid Unicode is normalised by the first encoding, so
    // the fixed point is reached from the second one on.
    const QByteArray once = Quarantine::encodeManifest(*batch);
    const auto again = Quarantine::decodeManifest(once);
    if (!again || Quarantine::encodeManifest(*again) != once)
        std::abort();
    if (QByteArray(once).replace("\\/", "").contains('/'))
        std::abort(); // every slash is written escaped
    return 0;
}
