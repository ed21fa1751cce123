#pragma once

#include "engine/quarantine/activity_log.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "support/fake_apps.h"
#include "support/fake_timers.h"
#include "support/scoped_home.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFuture>
#include <QtTest/QTest>

#include <memory>
#include <optional>

// Waits for a model future by running the event loop, as the app's main
// thread would; never blocks in waitForFinished.
template <typename T>
[[nodiscard]] bool await(const QFuture<T>& future)
{
    return Waits::until([&] { return future.isFinished(); }, 20000);
}

// Waits until a confirmed move into the quarantine has published.
[[nodiscard]] inline bool awaitMove(const AppModel& model)
{
    return Waits::until([&] { return !model.moving(); }, 20000);
}

// A fresh home folder (with its cache and data folders), user defaults on a
// temporary file (also the standard ones, so texts follow their language), a
// quarantine inside the temporary home, a clock the test sets, timers the test
// moves, no running apps and no installed apps.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A model over this fixture; the start-up expiry purge has finished.
    // `env` may bring fakes of its own; the fixture fills in the rest.
    std::unique_ptr<AppModel> makeModel(AppModel::Environment env = {});
    void setLanguage(const char* raw);
    // Selects the items, asks for the clean and confirms it.
    static void clean(AppModel& model, const QStringList& paths);
    [[nodiscard]] QString home(const QString& relative = {}) const;
    // The model's quarantine as another instance of the store sees it.
    [[nodiscard]] Quarantine quarantine() const;

    TempTree m_tree;
    std::shared_ptr<Defaults> m_defaults;
    QDateTime m_now = QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);
    QString m_quarantineRoot;
    FakeRunningApps m_running;
    FakeAppLookup m_apps;
    // Given to the models made after they are set.
    // Answers the model's folder requests: (start folder, button) -> choice.
    std::function<std::optional<QString>(const QString&, const QString&)> m_chooseFolder;
    std::function<std::chrono::nanoseconds()> m_monotonic;
    // The models' timers (the toast's time-out); move them with advance().
    FakeTimers m_timers;

private:
    std::optional<ScopedHome> m_home;
};
