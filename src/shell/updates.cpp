/*
 * Holds one process-wide Updates object and its two flags; configured() checks that both updater
 * keys hold non-empty strings, and checkForUpdates() does nothing.
 */
#include "shell/updates.h"

Updates& Updates::shared()
{
    static Updates updates;
    return updates;
}

bool Updates::configured(const QVariantMap& info)
{
    const auto nonEmptyString = [&info](const QString& key) {
        const QVariant value = info.value(key);
        // A key holding a value of any other type fails, even one that would convert to text.
        return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
    };
    return nonEmptyString(QStringLiteral("SUFeedURL")) && nonEmptyString(QStringLiteral("SUPublicEDKey"));
}

void Updates::setAutomatic(bool automatic)
{
    if (automatic == m_automatic)
        return;
    m_automatic = automatic;
    emit automaticChanged(automatic);
}

void Updates::checkForUpdates() {}
