/*
 * Maps Place::Group values to and from their stored raw names and gives each one a title. allCases
 * fixes the order of the nine groups. fromRaw searches that order linearly, so every name rawValue
 * produces maps back to its group, and an unknown or differently cased name gives none.
 */
#include "engine/junk/place.h"

#include "engine/prefs/text.h"

const std::array<Place::Group, 9>& Place::Group::allCases()
{
    static const std::array<Group, 9> cases{Caches, Logs, Developer, Creators, Installers,
                                            Mail, Backups, Messaging, Trash};
    return cases;
}

std::optional<Place::Group> Place::Group::fromRaw(const QString& raw)
{
    // Exact, case-sensitive comparison: "Caches" gives nullopt.
    for (const Group g : allCases()) {
        if (g.rawValue() == raw)
            return g;
    }
    return std::nullopt;
}

QString Place::Group::rawValue() const
{
    switch (m_value) {
    case Caches: return QStringLiteral("caches");
    case Logs: return QStringLiteral("logs");
    case Developer: return QStringLiteral("developer");
    case Creators: return QStringLiteral("creators");
    case Installers: return QStringLiteral("installers");
    case Mail: return QStringLiteral("mail");
    case Backups: return QStringLiteral("backups");
    case Messaging: return QStringLiteral("messaging");
    case Trash: return QStringLiteral("trash");
    }
    // Reached only for a value outside the enum; the empty name it returns is never matched by
    // fromRaw.
    return {};
}

QString Place::Group::title() const
{
    // Picked at each call, so the title follows the language of that moment.
    switch (m_value) {
    case Caches: return Text::pick("App caches", "Cachés de apps");
    case Logs: return Text::pick("Logs", "Registros");
    case Developer: return Text::pick("Developer", "Desarrollo");
    case Creators: return Text::pick("Creators", "Creadores");
    case Installers: return Text::pick("Old installers", "Instaladores viejos");
    case Mail: return Text::pick("Email attachments", "Adjuntos de correo");
    case Backups: return Text::pick("Device backups", "Respaldos de dispositivos");
    case Messaging: return Text::pick("Messaging", "Mensajería");
    case Trash: return Text::pick("Trash", "Papelera");
    }
    return {};
}
