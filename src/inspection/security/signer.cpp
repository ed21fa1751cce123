/*
 * Turns a Signer into the words shown to people and the fixed word used in reports. label() words
 * each kind in the language of the moment through Text::pick, and for a developer it also reads
 * stands to tell a named signer from a package key or a disk image. token() gives one
 * language-independent word per kind.
 */
#include "inspection/security/signer.h"

#include "engine/prefs/text.h"

QString Signer::label() const
{
    switch (kind) {
    case Kind::developer:
        switch (stands) {
        case Stands::named: return name;
        case Stands::packageKey: return Text::pick("Package key %1", "Clave del paquete %1").arg(name);
        case Stands::diskImage: return Text::pick("Disk image", "Imagen de disco");
        }
        // Reached only for a stands value outside the enum, and then the name is shown as is.
        return name;
    // A vendor with no known system name reads as "The system".
    case Kind::apple: return name.isEmpty() ? Text::pick("The system", "El sistema") : name;
    case Kind::unsignedCode: return Text::pick("No developer signature", "Sin firma de desarrollador");
    case Kind::adHoc: return Text::pick("Local signature, no identified developer", "Firma local, sin desarrollador identificado");
    case Kind::broken: return Text::pick("Broken signature: the file changed", "Firma rota: el archivo cambió");
    case Kind::missing: return Text::pick("The program is gone", "El programa ya no existe");
    case Kind::unverifiable: return Text::pick("The signature couldn't be checked", "No se pudo comprobar la firma");
    }
    return {};
}

QString Signer::token() const
{
    switch (kind) {
    case Kind::developer: return QStringLiteral("developer");
    // Kind::apple is reported as "vendor".
    case Kind::apple: return QStringLiteral("vendor");
    case Kind::unsignedCode: return QStringLiteral("unsigned");
    case Kind::adHoc: return QStringLiteral("adhoc");
    case Kind::broken: return QStringLiteral("broken");
    case Kind::missing: return QStringLiteral("missing");
    case Kind::unverifiable: return QStringLiteral("unverifiable");
    }
    return {};
}
