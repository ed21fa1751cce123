/*
 * Linux stubs: access is always granted and no settings pane opens.
 */
#include "platform/disk_access.h"

bool DiskAccess::fullDiskAccess()
{
    return true;
}

void DiskAccess::openSettings(Pane)
{
}
