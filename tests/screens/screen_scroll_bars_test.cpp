// Every screen, scanned and in the smallest window, scrolls with the kit's
// thin bar laid over its content: no bar of the toolkit's own look with
// arrow buttons, in either scheme.
#include "design/components/kit_style.h"
#include "design/tokens/brand.h"
#include "fixture_world.h"
#include "screens/activity/activity_view.h"
#include "screens/apps/apps_view.h"
#include "screens/cleanup/cleanup_screen.h"
#include "screens/cloud/cloud_screen.h"
#include "screens/clutter/clutter_screen.h"
#include "screens/home/home_screen.h"
#include "screens/lens/lens_view.h"
#include "screens/media/media_view.h"
#include "screens/quarantine/quarantine_view.h"
#include "screens/security/security_view.h"
#include "screens/settings/settings_view.h"
#include "screens/speed/speed_view.h"
#include "support/uitest.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionSlider>

#include <functional>
#include <memory>

namespace {

// The screen area beside the sidebar in the smallest window.
constexpr QSize kSmallest{1040 - 264, 700};

// The test switches the whole app to the dark scheme on its second pass. TearDown puts it back to
// light and reapplies the palette, so the next test starts from the light palette whatever this
// one left behind.
class ScreenScrollBars : public UiTest {
protected:
    void TearDown() override
    {
        setDark(false);
        Theme::applyPalette();
        UiTest::TearDown();
    }
};

// Builds each of the twelve screens over one scanned fixture model, first in light and then in
// dark. For every scroll bar under the screen's window it checks three things: the style reports
// the bar as transient (laid over content), its extent is no more than the kit's, and its arrow
// sub-controls are empty.
TEST_F(ScreenScrollBars, everyScreenScrollsWithTheKitsThinBarWithoutArrows)
{
    using Make = std::function<QWidget*(AppModel&, QWidget*)>;
    // Each entry pairs a trace name with the factory that builds that screen under a given parent.
    // The name is used only in SCOPED_TRACE, so a failure tells which screen and scheme broke.
    const QList<std::pair<const char*, Make>> screens{
        {"home", makeHomeScreen},         {"cleanup", makeCleanupScreen},   {"clutter", makeClutterScreen},
        {"media", makeMediaScreen},       {"speed", makeSpeedScreen},       {"security", makeSecurityScreen},
        {"lens", makeLensScreen},         {"apps", makeAppsScreen},         {"cloud", makeCloudScreen},
        {"quarantine", makeQuarantineScreen}, {"activity", makeActivityScreen}, {"settings", makeSettingsScreen},
    };
    FixtureWorld world;
    // Scanning first fills the screens with the fixture's results, so there is enough content to
    // scroll in the small window.
    world.scanAll();
    for (const bool dark : {false, true}) {
        setDark(dark);
        Theme::applyPalette();
        // The kit style must be in force after the palette is applied, or the hints and metrics
        // below would come from the toolkit's own style.
        ASSERT_TRUE(KitStyle::active());
        // Counts the bars that really have a range, separately for each scheme, so dark is judged
        // apart from light.
        int scrolling = 0;
        for (const auto& [name, make] : screens) {
            SCOPED_TRACE(testing::Message() << name << (dark ? " dark" : " light"));
            QWidget window;
            window.setAttribute(Qt::WA_DontShowOnScreen);
            window.resize(kSmallest);
            QWidget* screen = make(world.model(), &window);
            screen->resize(kSmallest);
            window.show();
            // Several passes let posted layout and resize events settle, including ones posted
            // while handling earlier ones, before the bars' ranges are read.
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
            for (QScrollBar* bar : window.findChildren<QScrollBar*>()) {
                QStyle* style = bar->style();
                EXPECT_TRUE(style->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar));
                EXPECT_LE(style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar), KitStyle::kScrollBarExtent);
                // The option is filled by hand from the bar's range and position with a fixed rect
                // of the kit's width by 400. subControlRect is then asked about a bar of known
                // size, whatever the bar's own geometry is at this moment.
                QStyleOptionSlider option;
                option.initFrom(bar);
                option.orientation = bar->orientation();
                option.minimum = bar->minimum();
                option.maximum = bar->maximum();
                option.sliderPosition = bar->sliderPosition();
                option.pageStep = bar->pageStep();
                option.rect = QRect(0, 0, KitStyle::kScrollBarExtent, 400);
                // For a horizontal bar the rect becomes 400 wide and kScrollBarExtent tall.
                if (bar->orientation() == Qt::Horizontal)
                    option.rect = option.rect.transposed();
                for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
                    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
                // Only a bar whose maximum exceeds its minimum can scroll. Only such bars count
                // toward the total and have their laid-out thickness checked.
                if (bar->maximum() > bar->minimum()) {
                    ++scrolling;
                    EXPECT_LE(bar->orientation() == Qt::Vertical ? bar->width() : bar->height(),
                              KitStyle::kScrollBarExtent);
                }
            }
        }
        // The fixture's screens are long enough that several scroll here.
        EXPECT_GE(scrolling, 3);
    }
}

} // namespace
