/*
 * Sums what the report could free: a duplicate set of three 2 000-byte copies adds 4 000, plus
 * each look-alike group's saving.
 */
#include "inspection/media/media_report.h"

qint64 MediaReport::extraBytes() const
{
    qint64 total = 0;
    for (const DuplicateSet& set : duplicates)
        total += set.bytesEach * (static_cast<qint64>(set.files.size()) - 1);
    for (const SimilarGroup& group : similar)
        total += group.saving();
    return total;
}
