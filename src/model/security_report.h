#pragma once

#include "inspection/security/launch_item.h"
#include "inspection/security/protection.h"
#include "inspection/security/signed_thing.h"

#include <QtCore/QList>

// What one security check finds: the protections' states, what starts on its
// own, who signed the installed apps and the runnable downloads.
struct SecurityReport {
    QList<Protection> protections;
    QList<LaunchItem> launchItems;
    QList<SignedThing> apps;
    QList<SignedThing> downloads;
    bool operator==(const SecurityReport&) const = default;
};
