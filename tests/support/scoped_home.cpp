/*
 * Points HOME and three XDG folders at the given root and unsets three Android folder settings.
 * Before changing each variable it saves the old value in m_saved, or nullopt if the variable was
 * unset. The destructor walks that list and restores or unsets each variable in turn.
 */
#include "support/scoped_home.h"

#include <QtCore/QFile>

ScopedHome::ScopedHome(const QString& home)
{
    const QByteArray root = QFile::encodeName(home);
    const QList<std::pair<const char*, QByteArray>> values{
        {"HOME", root},
        {"XDG_CACHE_HOME", root + "/.cache"},
        {"XDG_DATA_HOME", root + "/.local/share"},
        {"XDG_STATE_HOME", root + "/.local/state"},
    };
    for (const auto& [name, value] : values) {
        // A variable that was unset is saved as nullopt, so the destructor unsets it again instead
        // of leaving it set but empty.
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, value);
    }
    // Settings that would lead the Android tools' folders out of this home.
    for (const char* name : {"ANDROID_AVD_HOME", "ANDROID_USER_HOME", "ANDROID_SDK_HOME"}) {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qunsetenv(name);
    }
}

ScopedHome::~ScopedHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}
