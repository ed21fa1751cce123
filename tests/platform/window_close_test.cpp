#include "platform/window_close.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>

namespace {

// Without an X11 display there is no window to ask, whatever the process.
TEST(WindowClose, withoutADisplayEveryRequestIsRefused)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_EQ(WindowClose::request(static_cast<qint32>(1)), WindowClose::Result::refused);
    EXPECT_EQ(WindowClose::request(0), WindowClose::Result::refused);
    if (!display.isNull())
        qputenv("DISPLAY", display);
}

} // namespace
