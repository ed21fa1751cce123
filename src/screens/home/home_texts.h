#pragma once

#include "screens/home/home_sums.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The home screen's own texts, in the language of the moment.
namespace HomeText {

enum class ButtonState { Busy, JustFinished, ScannedOnce, First };

struct ButtonFace {
    QString label;
    QString symbol;
    bool operator==(const ButtonFace&) const = default;
};
[[nodiscard]] ButtonFace button(ButtonState state);

// "Hi, Ana 👋"; empty without a first name.
[[nodiscard]] QString greeting(const QString& firstName);
[[nodiscard]] QString headline();
[[nodiscard]] QString introBody(const QString& days);

[[nodiscard]] QString scanTitle();
[[nodiscard]] QString scanSubtitle();

// The junk row's running detail: the progress truncated to a whole percent,
// NaN and out-of-range values held within 0…100.
[[nodiscard]] QString progressDetail(double progress);
[[nodiscard]] QString clutterDetail(qint64 duplicateSets, qint64 large);
[[nodiscard]] QString mediaDetail(qint64 groups, qint64 videos);
[[nodiscard]] QString appsDetail(qint64 unused);

[[nodiscard]] QString revealLead();
[[nodiscard]] QString revealDetail(qint64 safeBytes);

// "37% used" / "37 % usado", from the used fraction of the disk.
[[nodiscard]] double usedFraction(qint64 total, qint64 free);
[[nodiscard]] QString diskUsed(qint64 total, qint64 free);
[[nodiscard]] QString diskFree(qint64 free);
[[nodiscard]] QString diskHint(bool busy);

// One line of the found-items card: the label singular only at exactly 1.
struct FoundRow {
    QString symbol;
    qint64 count = 0;
    QString label;
    qint64 bytes = 0;
    bool secondary = false;
    bool operator==(const FoundRow&) const = default;
};
[[nodiscard]] QList<FoundRow> foundRows(const HomeSums& sums);

// A byte amount, "0 KB" below one byte.
[[nodiscard]] QString amount(qint64 bytes);

} // namespace HomeText
