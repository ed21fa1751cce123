#pragma once

#include "engine/prefs.h"
#include "platform/defaults.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>

// A fresh home folder for one test: HOME points at it, the user defaults live
// in a temporary file with the language set to English. Both are put back
// afterwards.
class CatalogHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.root()));
        defaults = std::make_shared<Defaults>(m_settings.path() + QStringLiteral("/prefs.conf"));
        Defaults::setStandard(defaults);
        useSpanish(false);
    }
    void TearDown() override
    {
        Defaults::setStandard(nullptr);
        qputenv("HOME", m_savedHome);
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
    QByteArray m_savedHome;
};
