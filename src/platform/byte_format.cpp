/*
 * Turns a byte count into a short size string. It picks the largest decimal unit the value
 * reaches, rounds to that unit's decimals, and steps up one unit when rounding reaches 1000.
 * Amounts below a kilobyte are raised to 1 KB. The number is then formatted in the chosen locale,
 * with trailing fractional zeros removed.
 */
#include "platform/byte_format.h"

#include <QtCore/QLocale>

#include <array>
#include <cmath>

namespace {

struct Unit {
    const char* name;
    double size;
    int decimals;
};

constexpr std::array<Unit, 4> kUnits{{
    {"KB", 1e3, 0},
    {"MB", 1e6, 1},
    {"GB", 1e9, 2},
    {"TB", 1e12, 2},
}};

double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

QString ByteFormat::format(qint64 bytes, bool spanish)
{
    const QLocale locale(spanish ? QLocale::Spanish : QLocale::English,
                         spanish ? QLocale::Spain : QLocale::UnitedStates);
    if (bytes < 1)
        return QStringLiteral("0 KB");

    const auto value = static_cast<double>(bytes);
    std::size_t index = 0;
    // This keeps KB for anything under 1e6 bytes, and TB is the ceiling, so 5e15 bytes reads as
    // 5000 TB.
    while (index + 1 < kUnits.size() && value >= kUnits[index + 1].size)
        ++index;
    double shown = roundTo(value / kUnits[index].size, kUnits[index].decimals);
    // 999 999 bytes rounds to 1000 KB: say 1 MB instead.
    if (shown >= 1000.0 && index + 1 < kUnits.size()) {
        ++index;
        shown = roundTo(value / kUnits[index].size, kUnits[index].decimals);
    }
    // Up to 499 bytes rounds to 0 KB, and this raises it to 1 KB; 500 bytes already rounds to 1.
    if (index == 0 && shown < 1.0)
        shown = 1.0;

    QString number = locale.toString(shown, 'f', kUnits[index].decimals);
    const QChar point = locale.decimalPoint().at(0);
    // Zeros are stripped only after a separator, so a whole number such as 100 keeps its own
    // zeros.
    if (number.contains(point)) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(1);
    }
    return number + QLatin1Char(' ') + QLatin1String(kUnits[index].name);
}
