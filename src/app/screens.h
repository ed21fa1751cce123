#pragma once

#include "shell/screen_factory.h"

class AppModel;

// The app's screens, one factory per module. A screen joins by adding its
// `makeXScreen(AppModel&, QWidget*)` to the switch in screens.cpp; a module
// without one shows a plain placeholder with its title.
[[nodiscard]] ScreenFactory makeScreenFactory(AppModel& model);
