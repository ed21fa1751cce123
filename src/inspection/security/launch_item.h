#pragma once

#include "inspection/security/signer.h"
#include "inspection/security/verdict.h"

#include <QtCore/QString>

#include <optional>

// A program that starts on its own: a launchd property list or an XDG
// autostart entry, the program it really runs, and who signed that program.
struct LaunchItem {
    enum class Scope { user, allUsers, system };

    QString plist; // the file the item was read from
    QString label;
    Scope scope = Scope::user;
    std::optional<QString> program; // the executable or, behind an interpreter, the script
    bool viaInterpreter = false;
    bool runsAtLoad = false;
    bool disabled = false;
    Signer signer = Signer::of(Signer::Kind::unsignedCode);

    [[nodiscard]] QString id() const { return plist; }

    [[nodiscard]] static Verdict verdict(const Signer& signer, bool viaInterpreter,
                                         const std::optional<QString>& program);
    [[nodiscard]] Verdict verdict() const { return verdict(signer, viaInterpreter, program); }

    // One sentence on why the item got its grade, in the language of the moment.
    [[nodiscard]] QString why() const;
    // The folder of the program as why() names it ("/" for a program at the
    // top); empty without a program.
    [[nodiscard]] QString programFolder() const;

    // Updaters are worth a question before they are switched off.
    [[nodiscard]] bool isUpdater() const;

    bool operator==(const LaunchItem&) const = default;
};
