#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// Byte amounts as people read file sizes: decimal units (1 KB = 1000 bytes),
// only KB, MB, GB and TB; no decimals for KB, one for MB, two for GB and TB,
// trailing zeros dropped; the decimal separator of Spanish or English.
// Any amount from one byte up reads at least "1 KB"; below that, "0 KB".
namespace ByteFormat {

[[nodiscard]] QString format(qint64 bytes, bool spanish);

} // namespace ByteFormat
