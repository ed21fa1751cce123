#pragma once

#include "engine/base/module.h"

#include <functional>

class QWidget;

// Makes the screen of a module, fresh, as a child of `parent`. The app builds
// it from each screen's own factory (makeHomeScreen(AppModel&, QWidget*),
// ...), so the shell never links the screens.
using ScreenFactory = std::function<QWidget*(Module module, QWidget* parent)>;
