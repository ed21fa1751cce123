#pragma once

#include "engine/quarantine/item_failure.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <initializer_list>

// Why items stayed, in the current language, from the errno each failure
// carries.
namespace FailureText {

// One reason: "in use", "no permission", "on another disk"...
[[nodiscard]] QString reason(int error);
// The distinct reasons of `failures`, in order of first appearance, joined
// with "; ".
[[nodiscard]] QString reasons(const QList<ItemFailure>& failures);
// True when every failure has one of `errors` (and there is at least one).
[[nodiscard]] bool allOf(const QList<ItemFailure>& failures, std::initializer_list<int> errors);

} // namespace FailureText
