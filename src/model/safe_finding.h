#pragma once

#include "engine/junk/finding.h"

#include <QtCore/QSet>
#include <QtCore/QString>

// A finding the cleanup counts as safe to clear: in a safe place, not in use,
// and not unticked by the user. Sums test it in place, without a copy of the
// list (each finding carries its place's functions).
[[nodiscard]] inline bool isSafeFinding(const Finding& finding, const QSet<QString>& userUnchecked)
{
    return finding.place.safety == Safety::Safe && !finding.inUse && !userUnchecked.contains(finding.path);
}
