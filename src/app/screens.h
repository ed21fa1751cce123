#pragma once

#include "shell/screen_factory.h"

class AppModel;

// The app's screens, one factory per module: each module's
// `makeXScreen(AppModel&, QWidget*)`, chosen by a switch that names every
// module.
[[nodiscard]] ScreenFactory makeScreenFactory(AppModel& model);
