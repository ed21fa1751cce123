/*
 * Reads the time scale once from the environment and multiplies every wait limit by it. Limits
 * below the floor are raised to it, and the product is capped at the largest int.
 */
#include "support/waits.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <limits>

namespace Waits {

int scale()
{
    static const int factor = [] {
        bool ok = false;
        const int read = qEnvironmentVariableIntValue("TOVALIN_TEST_TIME_SCALE", &ok);
        return ok && read >= 1 ? read : 1;
    }();
    return factor;
}

int ceiling(int ms)
{
    const long long scaled = static_cast<long long>(std::max(ms, kFloorMs)) * scale();
    return static_cast<int>(std::min<long long>(scaled, std::numeric_limits<int>::max()));
}

} // namespace Waits
