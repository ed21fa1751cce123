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

} // namespace PreferredLanguages
