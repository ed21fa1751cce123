#pragma once

#include <QtTest/QTest>

#ifdef QT_WIDGETS_LIB
#include <QtWidgets/QWidget>
#endif

#include <utility>

// How long a test may wait for something it expects. A wait ends as soon as
// its condition holds; the ceiling only stops a test that would otherwise
// hang, so it is generous and grows with TOVALIN_TEST_TIME_SCALE (a whole
// number of at least 1), which slow builds such as the sanitizers' set:
//   ASSERT_TRUE(Waits::until([&] { return done; }));
//   ASSERT_TRUE(process.waitForFinished(Waits::ceiling()));
// A check that something does NOT happen waits a short fixed time instead,
// never through this helper: under load it can only pass, never fail.
namespace Waits {

inline constexpr int kFloorMs = 20000;

// The factor from TOVALIN_TEST_TIME_SCALE, read once; 1 when unset or not a
// whole number of at least 1.
[[nodiscard]] int scale();

// `ms`, but never less than the floor, times the scale.
[[nodiscard]] int ceiling(int ms = kFloorMs);

// Runs the event loop until `predicate` holds; false when the ceiling for
// `ms` passed first.
template <typename Predicate>
[[nodiscard]] bool until(Predicate&& predicate, int ms = kFloorMs)
{
    return QTest::qWaitFor(std::forward<Predicate>(predicate), ceiling(ms));
}

#ifdef QT_WIDGETS_LIB
[[nodiscard]] inline bool windowExposed(QWidget* widget, int ms = kFloorMs)
{
    return QTest::qWaitForWindowExposed(widget, ceiling(ms));
}

[[nodiscard]] inline bool windowActive(QWidget* widget, int ms = kFloorMs)
{
    return QTest::qWaitForWindowActive(widget, ceiling(ms));
}
#endif

} // namespace Waits
