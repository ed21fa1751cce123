#pragma once

#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "platform/file_arrival.h"
#include "support/scoped_home.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTimeZone>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>

#include <memory>
#include <optional>

// A fresh home folder for one test: HOME (and the cache and data folders below
// it) points at it, the user defaults live in a temporary file with the
// language set to English. Both are put back afterwards. A file's arrival is
// read from the modification time a test gives it with touch() (no test can
// set a change time) until realArrival() is called.
class CatalogHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home.emplace(home.root());
        m_arrival.emplace([](const QString& path) -> std::optional<QDateTime> {
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
                return std::nullopt;
            return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, QTimeZone::utc());
        });
        defaults = std::make_shared<Defaults>(m_settings.path() + QStringLiteral("/prefs.conf"));
        Defaults::setStandard(defaults);
        useSpanish(false);
    }
    void TearDown() override
    {
        m_arrival.reset();
        Defaults::setStandard(nullptr);
        // The store's last writes land before its folder goes.
        defaults.reset();
        m_home.reset();
    }
    // From here on a file arrives when the system says: its change time.
    void realArrival() { m_arrival.reset(); }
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
    std::optional<FileArrival::ScopedReader> m_arrival;
};
