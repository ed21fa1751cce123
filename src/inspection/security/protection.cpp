#include "inspection/security/protection.h"

#include "engine/prefs/text.h"

const QList<Protection::Kind>& Protection::allKinds()
{
    static const QList<Kind> kinds{Kind::gatekeeper, Kind::sip,     Kind::fileVault,
                                   Kind::firewall,   Kind::updates, Kind::xprotect};
    return kinds;
}

QString Protection::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::gatekeeper: return QStringLiteral("gatekeeper");
    case Kind::sip: return QStringLiteral("sip");
    case Kind::fileVault: return QStringLiteral("fileVault");
    case Kind::firewall: return QStringLiteral("firewall");
    case Kind::updates: return QStringLiteral("updates");
    case Kind::xprotect: return QStringLiteral("xprotect");
    }
    return {};
}

std::optional<Protection::Kind> Protection::kindFromRaw(const QString& raw)
{
    for (Kind k : allKinds())
        if (rawValue(k) == raw)
            return k;
    return std::nullopt;
}

QString Protection::title() const
{
    switch (kind) {
    case Kind::gatekeeper: return QStringLiteral("Gatekeeper");
    case Kind::sip: return Text::pick("System Integrity Protection", "Protección de integridad del sistema");
    case Kind::fileVault: return QStringLiteral("FileVault");
    case Kind::firewall: return QStringLiteral("Firewall");
    case Kind::updates: return Text::pick("Automatic security responses", "Respuestas de seguridad automáticas");
    case Kind::xprotect: return Text::pick("XProtect (Apple's anti-malware)", "XProtect (antimalware de Apple)");
    }
    return {};
}

QString Protection::explain() const
{
    switch (kind) {
    case Kind::gatekeeper:
        return Text::pick("Only lets apps from the App Store or Apple-identified developers open.",
                          "Solo deja abrir apps de la App Store o de desarrolladores identificados por Apple.");
    case Kind::sip:
        return Text::pick("Stops any program from modifying system files.",
                          "Impide que cualquier programa modifique los archivos del sistema.");
    case Kind::fileVault:
        return Text::pick("Encrypts the disk: if you lose the computer, nobody can read your files.",
                          "Cifra el disco: si pierdes el equipo, nadie puede leer tus archivos.");
    case Kind::firewall:
        return Text::pick("Blocks incoming connections you didn't allow.",
                          "Bloquea conexiones entrantes que no autorizaste.");
    case Kind::updates:
        return Text::pick("Installs urgent security fixes and Apple's malware lists on its own.",
                          "Instala solas las correcciones urgentes de seguridad y las listas de malware de Apple.");
    case Kind::xprotect:
        return Text::pick("Comes with the system and blocks known malware. Tovalin doesn't replace it.",
                          "Viene con el sistema y bloquea el malware conocido. Tovalin no lo reemplaza.");
    }
    return {};
}
