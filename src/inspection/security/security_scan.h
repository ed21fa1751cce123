#pragma once

#include "inspection/security/signed_thing.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

// Who signed the installed apps and the runnable files in Downloads. Nothing
// downloaded is opened or run to learn its signature; installer packages are
// read by the system's package tool.
namespace SecurityScan {

inline constexpr double kPackageToolTimeout = 8.0;

// Lower-case extensions that count as runnable downloads.
[[nodiscard]] const QSet<QString>& runnable();

// The .app bundles directly inside /Applications and ~/Applications.
[[nodiscard]] QList<SignedThing> apps();

// The runnable files directly inside Downloads, hidden ones included, with
// their recorded origin (the host of an address, or the text as recorded).
[[nodiscard]] QList<SignedThing> downloads();

// .app: its code signature; .pkg and .mpkg: the package tool's report;
// anything else (a disk image) is not opened and reads as a disk image.
[[nodiscard]] Signer packageSigner(const QString& path);

} // namespace SecurityScan
