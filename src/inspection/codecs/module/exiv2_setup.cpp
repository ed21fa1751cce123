/*
 * Applies exiv2's process-wide settings exactly once, whichever thread calls ensure first; every
 * later call returns at once.
 */
#include "inspection/codecs/module/exiv2_setup.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace Exiv2Setup {

void ensure()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

} // namespace Exiv2Setup
