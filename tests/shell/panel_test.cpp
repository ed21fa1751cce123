/*
 * Checks PanelFigures' percent and detail strings in both languages. It also checks TrayPanel's
 * sampling, which reads memory, CPU and battery files from a fake proc and sys tree and runs only
 * while the panel is shown.
 */
#include "shell_fixture.h"

#include "shell/panel_figures.h"
#include "shell/tray_panel.h"

#include <cmath>

namespace {

TEST(PanelFiguresTest, TruncatesFractionsToWholePercents)
{
    struct Case {
        double fraction;
        int percent;
    };
    // Fractions are truncated, not rounded: 0.29 × 100 is just under 29 in floating point and so
    // gives 28. NaN and negatives give 0, and 7 is capped at 100.
    for (const Case& c : {Case{0.29, 28}, Case{0.53, 53}, Case{0, 0}, Case{1, 100}, Case{std::nan(""), 0},
                          Case{-0.5, 0}, Case{7, 100}})
        EXPECT_EQ(PanelFigures::percent(c.fraction), c.percent) << c.fraction;
}

class PanelTest : public ShellTest {};

TEST_F(PanelTest, DetailsInBothLanguages)
{
    EXPECT_EQ(PanelFigures::diskDetail(0, 0), QStringLiteral("0 % used"));
    // The second argument is free space; when it exceeds the total, usage is reported as 0 rather
    // than a negative percent.
    EXPECT_EQ(PanelFigures::diskDetail(100, 250), QStringLiteral("0 % used")); // free above total
    // 710 free of 1000 leaves 290 used, which is 0.29 and so truncates to 28.
    EXPECT_EQ(PanelFigures::diskDetail(1000, 710), QStringLiteral("28 % used"));
    // The charging flag adds a lightning sign, followed by U+FE0E, which asks for its text form.
    EXPECT_EQ(PanelFigures::percentDetail(0.53, true), QStringLiteral("53 % \u26A1\uFE0E"));
    EXPECT_EQ(PanelFigures::percentDetail(0.53, false), QStringLiteral("53 %"));
    setLanguage("es");
    EXPECT_EQ(PanelFigures::diskDetail(0, 0), QStringLiteral("0 % usado"));
}

TEST_F(PanelTest, SamplesWhenShownAndOnlyWhileShown)
{
    TempTree roots;
    // The fake meminfo reports 250 kB available of 1000 kB.
    roots.file(QStringLiteral("proc/meminfo"), "MemTotal: 1000 kB\nMemAvailable: 250 kB\n");
    roots.file(QStringLiteral("proc/stat"), "cpu  10 0 10 80 0 0 0 0 0 0\n");
    roots.file(QStringLiteral("sys/class/power_supply/BAT0/type"), "Battery\n");
    roots.file(QStringLiteral("sys/class/power_supply/BAT0/capacity"), "53\n");
    roots.file(QStringLiteral("sys/class/power_supply/BAT0/status"), "Charging\n");
    auto model = makeModel();
    TrayPanel panel(*model, KernelMounts{roots.path(QStringLiteral("proc")), roots.path(QStringLiteral("sys"))}, false);
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_FALSE(panel.sampling());
    panel.show();
    EXPECT_TRUE(panel.sampling());
    // Showing the panel takes one sample at once. Hiding stops sampling, and showing again takes
    // one more, for 2 in total.
    EXPECT_EQ(panel.samples(), 1);
    ASSERT_EQ(panel.gaugeDetails().size(), 4);
    EXPECT_EQ(panel.gaugeDetails().at(3), QStringLiteral("53 % \u26A1\uFE0E"));
    // An empty quarantine hides its line.
    EXPECT_TRUE(panel.quarantineLine().isEmpty());
    panel.hide();
    EXPECT_FALSE(panel.sampling());
    panel.show();
    EXPECT_EQ(panel.samples(), 2);
}

} // namespace
