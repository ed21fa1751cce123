#pragma once

// The app started as a user starts it, without a tray, its window on the
// (virtual) screen; shared by the end-to-end fixtures.
#include "app/app_startup.h"
#include "shell/main_window.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

inline MainWindow& startApp(std::unique_ptr<AppSession>& session)
{
    StartupOptions options;
    options.trayAvailable = [] { return false; };
    session = app_startup(*qApp, std::move(options));
    EXPECT_NE(session, nullptr);
    EXPECT_TRUE(Waits::windowExposed(&session->window()));
    return session->window();
}
