#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The state of one of the system's protections. The kinds keep their first
// names; on Linux they stand for signed software sources (gatekeeper),
// mandatory access control (sip), disk encryption (fileVault), the firewall,
// automatic security updates (updates) and Secure Boot (xprotect).
struct Protection {
    enum class Kind { gatekeeper, sip, fileVault, firewall, updates, xprotect };

    Kind kind = Kind::gatekeeper;
    std::optional<bool> on; // absent: the state could not be read
    // Empty for every kind but xprotect: the kernel's lockdown mode as the
    // kernel names it ("integrity"), worded by detailText().
    QString detail;

    [[nodiscard]] static const QList<Kind>& allKinds();
    [[nodiscard]] static QString rawValue(Kind kind);
    [[nodiscard]] static std::optional<Kind> kindFromRaw(const QString& raw);

    [[nodiscard]] QString id() const { return rawValue(kind); }
    // In the language of the moment.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString explain() const;
    // One line on how to turn it on.
    [[nodiscard]] QString howToTurnOn() const;
    // The detail as a sentence without its full stop ("Kernel lockdown:
    // integrity"); empty without a detail.
    [[nodiscard]] QString detailText() const;

    bool operator==(const Protection&) const = default;
};
