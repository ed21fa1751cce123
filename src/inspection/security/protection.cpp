/*
 * Turns each protection kind into a fixed raw identifier and back, and into the texts shown to the
 * user. Each text comes in English and Spanish through Text::pick. allKinds() fixes an order that
 * kindFromRaw() walks, so rawValue() and kindFromRaw() undo each other. The text methods switch on
 * the kind and return an empty string only for a value outside the enumerators. detailText() words
 * the lockdown mode kept in detail.
 */
#include "inspection/security/protection.h"

#include "engine/prefs/text.h"

const QList<Protection::Kind>& Protection::allKinds()
{
    // Built once; the order is gatekeeper, sip, fileVault, firewall, updates, xprotect.
    static const QList<Kind> kinds{Kind::gatekeeper, Kind::sip,     Kind::fileVault,
                                   Kind::firewall,   Kind::updates, Kind::xprotect};
    return kinds;
}

// The raw values are the enumerator names themselves and serve as id().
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
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<Protection::Kind> Protection::kindFromRaw(const QString& raw)
{
    // A linear search with an exact comparison, so "Gatekeeper" or "SIP" gives nullopt.
    for (Kind k : allKinds())
        if (rawValue(k) == raw)
            return k;
    return std::nullopt;
}

QString Protection::title() const
{
    // The titles name what each kind stands for on Linux; for example xprotect is titled as Secure
    // Boot.
    switch (kind) {
    case Kind::gatekeeper: return Text::pick("Signed software sources", "Fuentes de software firmadas");
    case Kind::sip: return Text::pick("Mandatory access control", "Control de acceso obligatorio");
    case Kind::fileVault: return Text::pick("Disk encryption", "Cifrado del disco");
    case Kind::firewall: return Text::pick("Firewall", "Cortafuegos");
    case Kind::updates: return Text::pick("Automatic security updates", "Actualizaciones de seguridad automáticas");
    case Kind::xprotect: return Text::pick("Secure Boot", "Arranque seguro");
    }
    return {};
}

QString Protection::explain() const
{
    switch (kind) {
    case Kind::gatekeeper:
        return Text::pick("Installs software only from sources whose signature the package manager checks.",
                          "Solo instala software de fuentes cuya firma comprueba el gestor de paquetes.");
    case Kind::sip:
        return Text::pick("AppArmor or SELinux limits what each program may touch, even one that runs as you.",
                          "AppArmor o SELinux limita lo que cada programa puede tocar, aunque se ejecute como tú.");
    case Kind::fileVault:
        return Text::pick("Encrypts the disk that holds your files: if you lose the computer, nobody can read them.",
                          "Cifra el disco donde están tus archivos: si pierdes el equipo, nadie puede leerlos.");
    case Kind::firewall:
        return Text::pick("Blocks incoming connections you didn't allow.",
                          "Bloquea conexiones entrantes que no autorizaste.");
    case Kind::updates:
        return Text::pick("Installs urgent security fixes on its own, every day.",
                          "Instala solas las correcciones urgentes de seguridad, cada día.");
    case Kind::xprotect:
        return Text::pick("The firmware starts only a signed boot loader and kernel, so nothing slips in before the "
                          "system. Tovalin doesn't replace it.",
                          "El firmware solo arranca un cargador y un kernel firmados, así nada se cuela antes del "
                          "sistema. Tovalin no lo reemplaza.");
    }
    return {};
}

QString Protection::detailText() const
{
    // An empty detail gives an empty string rather than a sentence.
    if (detail.isEmpty())
        return {};
    // The kernel's three modes; another word is shown as the kernel wrote it.
    QString mode = detail;
    // Only these three words are translated, so "integrity" reads "integridad" in Spanish, while
    // an unknown word such as "foo" is shown unchanged.
    if (detail == QLatin1String("none"))
        mode = Text::pick("none", "ninguno");
    else if (detail == QLatin1String("integrity"))
        mode = Text::pick("integrity", "integridad");
    else if (detail == QLatin1String("confidentiality"))
        mode = Text::pick("confidentiality", "confidencialidad");
    // The mode fills %1, as in "Kernel lockdown: confidentiality".
    return Text::pick("Kernel lockdown: %1", "Bloqueo del kernel: %1").arg(mode);
}

QString Protection::howToTurnOn() const
{
    // Each line names a concrete step on a system that uses APT, ufw or unattended-upgrades, or,
    // for Secure Boot, a firmware setting.
    switch (kind) {
    case Kind::gatekeeper:
        return Text::pick("To turn it on, remove \"trusted=yes\" and the \"allow-insecure\" options from your APT "
                          "sources and settings.",
                          "Para activarlo, quita «trusted=yes» y las opciones «allow-insecure» de tus fuentes y "
                          "ajustes de APT.");
    case Kind::sip:
        return Text::pick("To turn it on, remove \"apparmor=0\" from the kernel's boot options, or set SELinux to "
                          "enforcing.",
                          "Para activarlo, quita «apparmor=0» de las opciones de arranque del kernel, o pon SELinux "
                          "en modo «enforcing».");
    case Kind::fileVault:
        return Text::pick("To turn it on, choose encryption (LUKS) when you install the system.",
                          "Para activarlo, elige el cifrado (LUKS) al instalar el sistema.");
    case Kind::firewall:
        return Text::pick("To turn it on, install ufw and run \"sudo ufw enable\".",
                          "Para activarlo, instala ufw y ejecuta «sudo ufw enable».");
    case Kind::updates:
        return Text::pick("To turn it on, install unattended-upgrades and run \"sudo dpkg-reconfigure "
                          "unattended-upgrades\".",
                          "Para activarlo, instala unattended-upgrades y ejecuta «sudo dpkg-reconfigure "
                          "unattended-upgrades».");
    case Kind::xprotect:
        return Text::pick("To turn it on, enable Secure Boot in your computer's firmware (UEFI) settings.",
                          "Para activarlo, habilita Secure Boot en la configuración del firmware (UEFI) de tu equipo.");
    }
    // Reached only for a value outside the enumerators.
    return {};
}
