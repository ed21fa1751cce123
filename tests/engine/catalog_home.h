#pragma once

#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "support/scoped_home.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <optional>

// A fresh home folder for one test: HOME (and the cache and data folders below
// it) points at it, the user defaults live in a temporary file with the
// language set to English. Both are put back afterwards.
class CatalogHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home.emplace(home.root());
        defaults = std::make_shared<Defaults>(m_settings.path() + QStringLiteral("/prefs.conf"));
        Defaults::setStandard(defaults);
        useSpanish(false);
    }
    void TearDown() override
    {
        Defaults::setStandard(nullptr);
        m_home.reset();
    }
    void useSpanish(bool spanish)
    {
        defaults->set(Prefs::Key::language, spanish ? QStringLiteral("es") : QStringLiteral("en"));
    }
    static QDateTime daysAgo(double days)
    {
        return QDateTime::currentDateTimeUtc().addSecs(-static_cast<qint64>(days * 86400));
    }

    TempTree home;
    std::shared_ptr<Defaults> defaults;

private:
    QTemporaryDir m_settings;
    std::optional<ScopedHome> m_home;
};
