#pragma once

#include "inspection/security/protection.h"

#include <QtCore/QList>

#include <optional>

// Reads the state of the system's six protections from the system's own
// files below MachineRoot, never by running a tool. A reading that can't be
// made is absent (not readable), never a guess.
namespace Protections {

// Off when any APT source is trusted without a signature or allows insecure
// repositories, or APT's configuration allows them; on otherwise.
[[nodiscard]] std::optional<bool> signedSources();
// AppArmor enabled or SELinux enforcing.
[[nodiscard]] std::optional<bool> accessControl();
// The file system holding the home folder lies on dm-crypt or is eCryptfs.
[[nodiscard]] std::optional<bool> diskEncryption();
// ufw enabled, firewalld enabled, or nftables enabled with a ruleset that
// drops incoming traffic.
[[nodiscard]] std::optional<bool> firewall();
// Unattended upgrades installed and APT's daily job set to run them, as the
// job reads APT's configuration; where systemd has the job's timer, the timer
// enabled and neither it nor its service masked or broken.
[[nodiscard]] std::optional<bool> securityUpdates();
// The Secure Boot row, with the kernel's lockdown mode as its detail.
[[nodiscard]] Protection secureBoot();

// Exactly six rows, in Protection::allKinds() order.
[[nodiscard]] QList<Protection> check();

} // namespace Protections
