#pragma once

#include "platform/machine_root.h"

#include <QtCore/QStringList>

#include <optional>

namespace SecurityBench {

// Takes FIXTURE/home as the home folder (and its XDG folders) and FIXTURE/root
// as the machine, the root held in `root`.
void useFixture(const QString& fixture, std::optional<MachineRoot::Scoped>& root);

// tovalin-bench security [FIXTURE]: the whole security check of this machine
// (or of FIXTURE/root as the machine with FIXTURE/home as the home folder),
// one finding a line, then the wall time.
int security(const QStringList& args);

} // namespace SecurityBench
