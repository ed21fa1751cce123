#pragma once

#include "inspection/security/signer.h"

#include <QtCore/QString>

#include <optional>

// An installed app or a runnable download, with who signed it.
struct SignedThing {
    QString path;
    Signer signer;
    std::optional<QString> origin; // where a download came from; shown, never opened

    [[nodiscard]] QString id() const { return path; }
    bool operator==(const SignedThing&) const = default;
};
