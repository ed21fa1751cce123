#pragma once

// The common start of the benchmarks that paint widgets: an offscreen
// application with the app's fonts and picture cache, motion settled at once,
// the light look; then Google Benchmark's run, and `release` before the
// application goes (what the benchmarks kept alive between runs).
#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <functional>

inline int runUiBenchmarks(int argc, char** argv, const std::function<void()>& release = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Font::registerFonts();
    PictureCache::reserve();
    MotionGate::instance().setInstantOverride(true);
    MotionGate::instance().setAmbientOverride(false);
    Theme::forceDark(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release)
        release();
    return 0;
}
