#pragma once

#include <QtCore/QStringList>

#include <functional>

// The user's preferred interface languages, most preferred first
// (BCP 47 tags such as "es-MX"). Replaceable so tests can choose them.
namespace PreferredLanguages {

[[nodiscard]] QStringList current();

using Source = std::function<QStringList()>;
// An empty source restores the system's list.
void setSource(Source source);

// Says the system's list may have changed (a locale change event); readers
// that keep what they resolved from it compare generations. Lock-free.
void notifyChanged();
[[nodiscard]] quint64 generation();

} // namespace PreferredLanguages
