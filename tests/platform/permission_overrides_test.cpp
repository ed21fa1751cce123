// The helpers that let permission tests run as root: they must really take
// away root's overrides, for every thread the work starts, and report the
// child's outcome faithfully.
#include "support/permissions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

bool bindOnANewThread()
{
    bool bind = false;
    std::thread([&] { bind = permissionBitsBind(); }).join();
    return bind;
}

TEST(PermissionOverrides, droppedOnAThreadAndTheThreadsItStarts)
{
    bool bind = false;
    ASSERT_TRUE(onThreadWithoutPermissionOverrides([&] { bind = bindOnANewThread(); }));
    EXPECT_TRUE(bind);
}

TEST(PermissionOverrides, droppedInAChildWhoseOutcomeComesBack)
{
    EXPECT_EQ(inChildWithoutPermissionOverrides([] { return bindOnANewThread() ? 7 : 1; }), 7);
    EXPECT_EQ(inChildWithoutPermissionOverrides([] { return 0; }), 0);
    EXPECT_EQ(inChildWithoutPermissionOverrides([] { return ::raise(SIGKILL); }), 128 + SIGKILL)
        << "a child that dies is a failure, not a skip";
}

} // namespace
