#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

// A full quarantine for the benchmarks: 200 batches of 500 empty items each,
// every batch a week's wait from its date, written an hour ago.
namespace QuarantineFixture {

inline constexpr int kBatches = 200;
inline constexpr int kEntries = 500;

// The date of the first batch; the others follow a second apart.
[[nodiscard]] QDateTime start();
// Writes the batches below `root` and returns it.
QString fill(const QString& root);

} // namespace QuarantineFixture
