#pragma once

#include "inspection/security/signer.h"

#include <QtCore/QString>

// Turns the platform's static code-signature check of one file into a Signer.
namespace Signing {

// Blocks while the signature is validated (bundle resources are not hashed).
[[nodiscard]] Signer signer(const QString& path);

// The developer's name in a certificate summary such as
// "Developer ID Application: Jane Doe (AB12CD34EF)".
[[nodiscard]] QString developerName(const QString& summary);

} // namespace Signing
