#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The computer's health from 0 to 100: free space raises it, leftovers and
// copies lower it. Worked out on the spot from the volume and the scans.
struct MacScore {
    int value = 0;
    bool operator==(const MacScore&) const = default;

    // `rest` is everything found that is not safe: all findings and spare
    // copies minus the safe findings. A total below 1 byte scores 0.
    [[nodiscard]] static MacScore of(qint64 total, qint64 free, qint64 safe, qint64 rest);
};

namespace HomeWords {

// The sentence under the score, in the language of the moment.
[[nodiscard]] QString phrase(MacScore score);

// A fraction as "37 %": "< 1 %" strictly between 0 and 1 %, halves away from
// zero; NaN reads "0 %" and anything outside 0…1 is clamped.
[[nodiscard]] QString percent(double fraction);

// safe ÷ total, 0 when the total is below 1 byte.
[[nodiscard]] double recoverableFraction(qint64 total, qint64 safe);

} // namespace HomeWords
