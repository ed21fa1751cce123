#pragma once

// A home for the real app in the sandbox the test main made: HOME and the
// XDG folders point into it, its preferences file holds `settings`, and the
// standard defaults are read afresh from it. All is put back on destruction.
#include "platform/defaults.h"
#include "support/temp_tree.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QVariantMap>

#include <array>
#include <memory>

class AppHome {
public:
    AppHome(const QString& name, const QVariantMap& settings)
        : m_tree(std::make_unique<TempTree>(QDir::homePath() + QStringLiteral("/../") + name))
    {
        for (std::size_t i = 0; i < kNames.size(); ++i)
            m_old[i] = qgetenv(kNames[i]);
        qputenv("HOME", QFile::encodeName(m_tree->root()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_tree->path(QStringLiteral(".config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_tree->path(QStringLiteral(".cache"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_tree->path(QStringLiteral(".local/share"))));
        QDir().mkpath(m_tree->path(QStringLiteral("run")));
        QFile::setPermissions(m_tree->path(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_tree->path(QStringLiteral("run"))));
        QSettings conf(m_tree->path(QStringLiteral(".config/Tovalin/Tovalin.conf")), QSettings::IniFormat);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            conf.setValue(it.key(), it.value());
        conf.sync();
        Defaults::setStandard(nullptr);
    }

    ~AppHome()
    {
        Defaults::setStandard(nullptr);
        for (std::size_t i = 0; i < kNames.size(); ++i)
            qputenv(kNames[i], m_old[i]);
    }

    AppHome(const AppHome&) = delete;
    AppHome& operator=(const AppHome&) = delete;

    [[nodiscard]] TempTree& tree() const { return *m_tree; }

private:
    static constexpr std::array<const char*, 5> kNames{"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                                       "XDG_RUNTIME_DIR"};
    std::unique_ptr<TempTree> m_tree;
    std::array<QByteArray, 5> m_old;
};
