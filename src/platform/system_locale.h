#pragma once

#include <QtCore/QLocale>

#include <optional>

// The system's locale, for the few dates and orders that follow the
// machine's own formats rather than the language chosen in the app.
// Replaceable so tests and pictures can choose it.
namespace SystemLocale {

[[nodiscard]] QLocale current();

// Absent: the system's own again.
void set(std::optional<QLocale> locale);

} // namespace SystemLocale
