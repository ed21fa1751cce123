#pragma once

#include "engine/junk/safety.h"

#include <QtCore/QString>

#include <optional>

// Says in one line what a well-known folder of the home folder is and how safe
// it is to remove things from it. Looks only at the path, never at the disk.
namespace Explainer {

struct Answer {
    QString title;
    QString text;
    Safety safety = Safety::Review;

    bool operator==(const Answer&) const = default;
};

// The answer for the folder or file at path, in the current language, or
// absent when no known folder holds it.
[[nodiscard]] std::optional<Answer> explain(const QString& path);

} // namespace Explainer
