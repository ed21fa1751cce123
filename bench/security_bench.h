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

// tovalin-bench apt ROOT: the automatic-updates row read with ROOT as the
// machine, then the time that took; on stdout, first how APT's configuration
// reads ("read", "refused" or "unreadable"), the value of
// APT::Periodic::Unattended-Upgrade ("-" for none) and the row.
int apt(const QStringList& args);

} // namespace SecurityBench
