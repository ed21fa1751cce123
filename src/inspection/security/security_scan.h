#pragma once

#include "inspection/security/signed_thing.h"
#include "inspection/security/signing.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

// Who answers for the installed apps and the runnable files in Downloads.
// Nothing downloaded is opened or run to learn its signature; an RPM package's
// own signatures are checked by rpm where it is installed.
namespace SecurityScan {

inline constexpr double kPackageToolTimeout = 8.0;

// Lower-case extensions that count as runnable downloads (besides any file
// with an execute bit).
[[nodiscard]] const QSet<QString>& runnable();

// The launcher's apps (LauncherApps), each judged by what it runs: a
// Flatpak or Snap by its deployment, a program by its package records.
[[nodiscard]] QList<SignedThing> apps();
[[nodiscard]] QList<SignedThing> apps(Signing::Index& index);

// Whether an app deserves a look: its files changed since its package
// installed them, or it belongs to no package and lies outside the user's
// own folders. An app whose program is gone or can't be checked does not.
[[nodiscard]] bool deservesALook(const SignedThing& app);

// The runnable files directly inside Downloads, hidden ones included, with
// their recorded origin (the host of an address, or the text as recorded).
[[nodiscard]] QList<SignedThing> downloads();

// .app: its signer; .rpm: rpm's check of its signatures (unsigned unless
// one is verified); .pkg and .mpkg: the package tool's report; anything else
// (a disk image) is not opened and reads as a disk image.
[[nodiscard]] Signer packageSigner(const QString& path);

} // namespace SecurityScan
