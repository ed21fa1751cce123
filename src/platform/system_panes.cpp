#include "platform/system_panes.h"

bool SystemPanes::canOpen(Pane) { return false; }

bool SystemPanes::open(Pane pane) { return canOpen(pane); }
