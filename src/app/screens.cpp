/*
 * Maps each module to its screen builder. The returned factory captures the model by reference, so
 * the model must outlive every call, and each call builds a new screen under the given parent. The
 * switch has no default branch, so compilers that warn on unhandled enumerators will flag a module
 * added without a case.
 */
#include "app/screens.h"

#include "screens/activity/activity_view.h"
#include "screens/apps/apps_view.h"
#include "screens/home/home_screen.h"
#include "screens/cleanup/cleanup_screen.h"
#include "screens/cloud/cloud_screen.h"
#include "screens/clutter/clutter_screen.h"
#include "screens/media/media_view.h"
#include "screens/lens/lens_view.h"
#include "screens/quarantine/quarantine_view.h"
#include "screens/settings/settings_view.h"
#include "screens/security/security_view.h"
#include "screens/speed/speed_view.h"

#include <QtWidgets/QWidget>

ScreenFactory makeScreenFactory(AppModel& model)
{
    return [&model](Module module, QWidget* parent) -> QWidget* {
        switch (module) {
        case Module::OneTap:
            return makeHomeScreen(model, parent);
        case Module::Quarantine:
            return makeQuarantineScreen(model, parent);
        case Module::Cleanup:
            return makeCleanupScreen(model, parent);
        case Module::Speed:
            return makeSpeedScreen(model, parent);
        case Module::Security:
            return makeSecurityScreen(model, parent);
        case Module::Clutter:
            return makeClutterScreen(model, parent);
        case Module::Cloud:
            return makeCloudScreen(model, parent);
        case Module::Media:
            return makeMediaScreen(model, parent);
        case Module::Settings:
            return makeSettingsScreen(model, parent);
        case Module::Activity:
            return makeActivityScreen(model, parent);
        case Module::Apps:
            return makeAppsScreen(model, parent);
        case Module::Lens:
            return makeLensScreen(model, parent);
        }
        // Every enumerator returns above, so control reaches here only with a value outside the
        // enumeration. The return exists only to satisfy the compiler.
        Q_UNREACHABLE();
        return nullptr;
    };
}
