#pragma once

#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <memory>

// Widgets of the shell over a model of their own: user defaults on a
// temporary file (also the standard ones), the language set, a quarantine in
// the temporary folder, a fixed clock, light appearance, motion not reduced,
// ambient loops off and the motion clock at a fake time the test moves.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<AppModel> makeModel(AppModel::Environment env = {});
    void setLanguage(const char* raw);
    // Moves the motion clock and lets the frame timers see it.
    void advance(qint64 ms);

    TempTree m_tree;
    std::shared_ptr<Defaults> m_defaults;
    QDateTime m_now = QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);
    qint64 m_clock = 1'000'000;
};

// The same past the first run: onboarded, the tour seen.
class OnboardedShellTest : public ShellTest {
protected:
    void SetUp() override;
};

// Waits for a future by spinning the event loop.
template <typename T>
[[nodiscard]] bool await(const QFuture<T>& future)
{
    return Waits::until([&] { return future.isFinished(); }, 20000);
}
