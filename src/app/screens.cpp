#include "app/screens.h"

#include "screens/activity/activity_view.h"
#include "screens/apps/apps_view.h"
#include "screens/home/home_screen.h"
#include "screens/cleanup/cleanup_screen.h"
#include "screens/cloud/cloud_screen.h"
#include "screens/clutter/clutter_screen.h"
#include "screens/media/media_view.h"
#include "screens/lens/lens_view.h"

#include "design/tokens/brand.h"
#include "design/tokens/world.h"
#include "design/components/module_icon.h"
#include "screens/quarantine/quarantine_view.h"
#include "screens/settings/settings_view.h"
#include "screens/security/security_view.h"
#include "screens/speed/speed_view.h"
#include "shell/shell_style.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace {

// A screen still to come: its icon and title where its header will be.
class PlaceholderScreen : public QWidget {
public:
    PlaceholderScreen(Module module, QWidget* parent) : QWidget(parent), m_module(module)
    {
        setObjectName(QStringLiteral("screen-") + module.rawValue());
        setAccessibleName(module.title());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF icon(40, 44, 44, 44);
        ModuleIcon::paint(painter, icon, m_module, false);
        painter.setFont(ShellStyle::system(26, QFont::Bold));
        painter.setPen(Theme::color(Adaptive::Ink));
        painter.drawText(QRectF(icon.right() + 16, icon.top(), width() - icon.right() - 56, icon.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_module.title());
    }

private:
    Module m_module;
};

} // namespace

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
        default:
            return new PlaceholderScreen(module, parent);
        }
    };
}
