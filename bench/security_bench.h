#pragma once

#include <QtCore/QStringList>

namespace SecurityBench {

// tovalin-bench security [FIXTURE]: the whole security check of this machine
// (or of FIXTURE/root as the machine with FIXTURE/home as the home folder),
// one finding a line, then the wall time.
int security(const QStringList& args);

} // namespace SecurityBench
