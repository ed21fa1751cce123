#include "design/components/buttons.h"
#include "engine/apps/app_removal.h"
#include "fixture_world.h"
#include "model/app_model.h"
#include "screens/activity/activity_view.h"
#include "screens/apps/uninstall_sheet.h"
#include "screens/home/one_tap_view.h"
#include "screens/speed/speed_view.h"
#include "support/waits.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

void show(QWidget* widget)
{
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(900, 1000);
    widget->show();
}

// One of the user's own apps that the Trash can take (no Flatpak tool runs).
InstalledApp trashableApp(const FixtureWorld& world)
{
    for (const InstalledApp& app : world.apps()) {
        if (!app.isApple && AppRemoval::wayOf(app) == AppRemoval::Way::trash)
            return app;
    }
    return world.apps().first();
}

struct Case {
    const char* screen;
    // Makes the screen and starts its work; the screen is deleted at once,
    // before the event loop runs again, so the work always ends after it.
    std::function<QWidget*(FixtureWorld&, const QString& folder)> start;
    // Whether the work has ended and published.
    std::function<bool(FixtureWorld&, const QString& folder)> ended;
};

} // namespace

// A module change deletes the screen on display, whatever it waits for. The
// work goes on in the model and ends with no screen to hear it: the reply is
// dropped (a debug build aborts on a reply sent to a screen that is gone).
TEST(LeavingMidJobTest, eachScreenLeftWhileItsWorkRunsDropsItsReply)
{
    const Case cases[] = {
        {"speed: reading what starts on its own",
         [](FixtureWorld& world, const QString&) {
             QWidget* screen = makeSpeedScreen(world.model(), nullptr);
             show(screen);
             return screen;
         },
         [](FixtureWorld& world, const QString&) { return world.model().launchScanned(); }},
        {"home: the four scans",
         [](FixtureWorld& world, const QString&) {
             auto* view = new OneTapView(world.model());
             show(view);
             view->scanAll();
             return static_cast<QWidget*>(view);
         },
         [](FixtureWorld& world, const QString&) {
             const AppModel& model = world.model();
             return model.scannedOnce() && model.clutterDone() && !model.appsLoading() && !model.cloudScanning();
         }},
        {"apps: measuring the leftovers",
         [](FixtureWorld& world, const QString&) {
             auto* sheet = new UninstallSheet(world.model(), trashableApp(world));
             show(sheet);
             return static_cast<QWidget*>(sheet);
         },
         [](FixtureWorld& world, const QString&) {
             // Measured after the sheet's own measure, on the same pool.
             const QFuture<QList<MeasuredLeftover>> again = world.model().measureLeftovers(trashableApp(world));
             return Waits::until([&] { return again.isFinished(); }, 20000);
         }},
        {"apps: uninstalling",
         [](FixtureWorld& world, const QString&) {
             auto* sheet = new UninstallSheet(world.model(), trashableApp(world));
             show(sheet);
             EXPECT_TRUE(Waits::until([&] { return sheet->measured() && sheet->planned(); }, 20000));
             sheet->uninstallButton()->click();
             EXPECT_TRUE(sheet->working());
             return static_cast<QWidget*>(sheet);
         },
         [](FixtureWorld& world, const QString&) {
             return world.model().toast().has_value() || world.model().message().has_value();
         }},
        {"activity: saving the card",
         [](FixtureWorld& world, const QString& folder) {
             auto* view = new ActivityView(world.model(), [folder](const CardExport::SaveRequest&,
                                                                   const CardExport::SaveChosen& chosen) {
                 chosen(folder + QStringLiteral("/card.png"));
             });
             show(view);
             view->saveCard();
             EXPECT_TRUE(view->saving());
             return static_cast<QWidget*>(view);
         },
         [](FixtureWorld&, const QString& folder) { return QFileInfo::exists(folder + QStringLiteral("/card.png")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        FixtureWorld world;
        const QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        delete c.start(world, folder.path());
        ASSERT_TRUE(Waits::until([&] { return c.ended(world, folder.path()); }, 20000));
        // The replies' turn in the event loop comes and goes.
        QTest::qWait(100);
    }
}
