#pragma once

#include <QtCore/QString>

// Who signed a program or a package.
struct Signer {
    enum class Kind {
        developer,    // valid signature by an identified developer
        apple,        // the system's vendor: a file of a package of the distribution's archive
        unsignedCode, // no signature, or none that could be read
        adHoc,        // valid signature with no team identifier
        broken,       // signed, but the signature no longer matches
        missing,      // the file does not exist
        unverifiable, // the check failed for another reason
    };

    // What a developer's name stands for when no person or firm is known,
    // worded when shown, in the language of the moment.
    enum class Stands {
        named,      // the name itself
        packageKey, // the id of the key a package is signed with
        diskImage,  // a disk image, never opened: nothing more is known
    };

    Kind kind = Kind::unsignedCode;
    QString name; // developer: who, or the key's id; apple: the system's name
    QString team; // developer only
    Stands stands = Stands::named;

    [[nodiscard]] static Signer developer(const QString& name, const QString& team)
    {
        return {Kind::developer, name, team};
    }
    [[nodiscard]] static Signer packageKey(const QString& id) { return {Kind::developer, id, {}, Stands::packageKey}; }
    [[nodiscard]] static Signer diskImage() { return {Kind::developer, {}, {}, Stands::diskImage}; }
    [[nodiscard]] static Signer vendor(const QString& name) { return {Kind::apple, name, {}}; }
    [[nodiscard]] static Signer of(Kind kind) { return {kind, {}, {}}; }

    // The word a report uses for the kind: vendor, developer, unsigned,
    // adhoc, broken, missing or unverifiable.
    [[nodiscard]] QString token() const;

    // The developer's name, or a short description, in the language of the moment.
    [[nodiscard]] QString label() const;

    bool operator==(const Signer&) const = default;
};
