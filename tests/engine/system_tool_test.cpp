/*
 * Tests SystemTool::run, which starts a program by absolute path with a list of arguments and a
 * time-out in seconds, and returns its output as text or nullopt. The cases show that a missing,
 * non-executable or relative tool yields nullopt at once, and that standard error is merged into
 * the output in write order. They also show that the exit status is ignored, that arguments never
 * pass through a shell, that the child runs with LC_ALL=C, and that output larger than a pipe
 * buffer is read whole. Invalid UTF-8, and a tool still running at its time-out, both yield
 * nullopt. While a SystemTool::ScopedRunner lives, run answers through it instead. Every time
 * limit derives from Waits::ceiling(), so the bounds scale with the waits the support code allows.
 */
#include "engine/base/system_tool.h"

#include "support/permissions.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>

namespace {

// Most tests run their scripts through this shell with -c, because run accepts only absolute
// paths.
const QString kShell = QStringLiteral("/bin/sh");

// A time-out no tool here comes near unless something is wrong, in seconds.
double generous() { return Waits::ceiling() / 1000.0; }

// Seconds a tool sleeps that outlast every wait of the test.
QString outlasting() { return QString::number(2 * Waits::ceiling() / 1000); }

// Lets a test write to both streams, trap signals and sleep; the default time-out is the ceiling
// in seconds, so only a stuck tool reaches it.
std::optional<QString> shell(const QString& script, double timeout = generous())
{
    return SystemTool::run(kShell, {QStringLiteral("-c"), script}, timeout);
}

TEST(ToolRun, missingOrNotExecutableReturnsAbsentAtOnce)
{
    TempTree t;
    // A script that the second check expects run to refuse; that check runs only when
    // permissionBitsBind() returns true.
    t.file(QStringLiteral("plain"), "#!/bin/sh\necho hi\n");
    // Each would otherwise wait out a time-out twice the test's ceiling.
    const double timeout = 2 * generous();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SystemTool::run(QStringLiteral("/no/such/tool"), {}, timeout), std::nullopt);
    if (permissionBitsBind()) {
        EXPECT_EQ(SystemTool::run(t.path(QStringLiteral("plain")), {}, timeout), std::nullopt);
    }
    // A shell would find "sh" on PATH, but run refuses a relative path instead of searching for
    // it.
    EXPECT_EQ(SystemTool::run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo x")}, timeout),
              std::nullopt)
        << "relative paths are never looked up";
    // All three calls together stay under one ceiling, while a single call that waited out its
    // time-out would take two, so each one returned without waiting.
    EXPECT_LT(clock.elapsed(), Waits::ceiling()) << "none waited for its time-out";
}

TEST(ToolRun, mergesStandardErrorAndIgnoresTheExitStatus)
{
    // Output written only to standard error still counts as output.
    EXPECT_EQ(shell(QStringLiteral("echo only-err >&2")), QStringLiteral("only-err\n"));
    // Exit status 3 does not turn the result into nullopt.
    EXPECT_EQ(shell(QStringLiteral("echo ok; exit 3")), QStringLiteral("ok\n"));
    // The a, b, c order shows both streams feed one output in write order, and the missing final
    // newline shows the text is returned untrimmed and unpadded.
    EXPECT_EQ(shell(QStringLiteral("printf 'a\\n'; printf 'b\\n' >&2; printf 'c'")), QStringLiteral("a\nb\nc"));
}

TEST(ToolRun, argumentsAreNeverInterpretedByAShell)
{
    // The command substitution and the glob reach echo as literal words; a shell would have
    // expanded them before echo saw them.
    EXPECT_EQ(SystemTool::run(QStringLiteral("/bin/echo"), {QStringLiteral("$(id); rm -rf ~"), QStringLiteral("*")},
                              generous()),
              QStringLiteral("$(id); rm -rf ~ *\n"));
}

TEST(ToolRun, runsInTheCLocale)
{
    // The child's environment carries LC_ALL=C, whatever the test's own locale is.
    EXPECT_EQ(shell(QStringLiteral("echo $LC_ALL")), QStringLiteral("C\n"));
}

TEST(ToolRun, returnsOutputLargerThanAPipeBuffer)
{
    // 300,000 bytes is more than a pipe buffer holds, so run must keep draining while the tool
    // writes; otherwise the tool would block and hit the time-out.
    const auto out = shell(QStringLiteral("head -c 300000 /dev/zero | tr '\\0' 'y'"));
    ASSERT_TRUE(out.has_value());
    // Each 'y' decodes to one QChar, so the size in characters equals the byte count.
    EXPECT_EQ(out->size(), 300000);
}

TEST(ToolRun, invalidUtf8IsAbsent)
{
    // Invalid UTF-8 discards the whole output, including the valid "ok " before it.
    EXPECT_EQ(shell(QStringLiteral("printf 'ok \\377\\376'")), std::nullopt);
}

TEST(ToolRun, aToolThatIgnoresTerminationIsKilledSoonAfterTheTimeOut)
{
    QElapsedTimer clock;
    clock.start();
    const QString sleep = QStringLiteral("sleep ") + outlasting();
    // trap '' TERM makes the shell ignore SIGTERM, and sleep inherits the ignored signal across
    // exec. A 0.5 s time-out therefore needs a harder kill to end the tool, and the "started"
    // already written is discarded with the nullopt.
    EXPECT_EQ(shell(QStringLiteral("trap '' TERM; echo started; %1; %1").arg(sleep), 0.5), std::nullopt);
    EXPECT_LT(clock.elapsed(), Waits::ceiling()) << "killed before its own sleep would end";
}

TEST(ToolRun, aToolThatClosesItsOutputButKeepsRunningIsStopped)
{
    QElapsedTimer clock;
    clock.start();
    // After exec the pipe reaches end of file while the shell keeps sleeping; run still enforces
    // the time-out and returns nullopt, instead of returning the empty output at end of file.
    EXPECT_EQ(shell(QStringLiteral("exec >/dev/null 2>&1; sleep ") + outlasting(), 0.5), std::nullopt);
    EXPECT_LT(clock.elapsed(), Waits::ceiling()) << "stopped before its own sleep would end";
}

TEST(ToolRun, aScopedRunnerAnswersInsteadOfTheMachine)
{
    {
        // The fake echoes its inputs, so the expected text shows path, arguments and time-out
        // reach it unchanged; a time-out of 5 formats as "5".
        SystemTool::ScopedRunner fake([](const QString& path, const QStringList& args, double timeout) {
            return std::optional<QString>(path + QLatin1Char(' ') + args.join(QLatin1Char(' '))
                                          + QLatin1Char(' ') + QString::number(timeout));
        });
        EXPECT_EQ(SystemTool::run(QStringLiteral("/usr/bin/csrutil"), {QStringLiteral("status")}, 5),
                  QStringLiteral("/usr/bin/csrutil status 5"));
    }
    // Once fake is destroyed the real runner answers again, and the test expects nullopt for this
    // path on the machine running it.
    EXPECT_EQ(SystemTool::run(QStringLiteral("/usr/bin/csrutil"), {QStringLiteral("status")}, 5), std::nullopt);
}

} // namespace
