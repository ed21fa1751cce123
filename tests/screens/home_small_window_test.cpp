// The home screen in the smallest window, in both languages: every figure,
// short word and title shows whole, and no title takes more than two lines.
#include "design/components/dashboard.h"
#include "design/components/fit_label.h"
#include "design/components/home_pieces.h"
#include "engine/prefs/text.h"
#include "fixture_world.h"
#include "screens/home/home_panels.h"
#include "screens/home/one_tap_view.h"
#include "design/tokens/brand.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <cmath>
#include <vector>

namespace {

// The screen area beside the sidebar (264) in the smallest window (1040 × 700),
// and in the window as it first opens (1180 × 780).
constexpr QSize kSmallest{1040 - 264, 700};
constexpr QSize kDefault{1180 - 264, 780};

class HomeSmallWindow : public UiTest {};

// What every screen keeps below its last block when scrolled to its end: the
// frame's padding.
constexpr int kPageEnd = 28;

// The empty band below what the page shows, scrolled to its end: from the
// lowest block to the end of the scrolling content.
int endBand(const ScreenFrame& view)
{
    const QWidget* content = view.scrollArea()->widget();
    int bottom = 0;
    for (const QWidget* block : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (block->isVisibleTo(content))
            bottom = std::max(bottom, block->geometry().bottom() + 1);
    }
    return content->height() - bottom;
}

// Lines a word-wrapped label takes at its width.
int linesOf(const QLabel& label)
{
    const int height = label.heightForWidth(label.contentsRect().width());
    return int(std::lround(double(height) / QFontMetrics(label.font()).lineSpacing()));
}

struct Case {
    bool spanish;
    QSize area;
};

TEST_F(HomeSmallWindow, theDashboardCutsNoFigureNorTitleAndTitlesTakeAtMostTwoLines)
{
    for (const Case& c : {Case{true, kSmallest}, Case{false, kSmallest}, Case{true, kDefault}, Case{false, kDefault}}) {
        SCOPED_TRACE(testing::Message() << (c.spanish ? "es " : "en ") << c.area.width());
        const Text::LanguagePin language(c.spanish);
        FixtureWorld world;
        world.scanAll();
        OneTapView view(world.model());
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(c.area);
        view.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        Dashboard* dashboard = view.dashboard();
        ASSERT_NE(dashboard, nullptr);
        if (c.area == kSmallest) {
            EXPECT_TRUE(dashboard->narrow());
        }

        const QList<FoundLine*> lines = dashboard->findChildren<FoundLine*>();
        ASSERT_FALSE(lines.isEmpty());
        for (const FoundLine* line : lines)
            EXPECT_GE(line->width(), line->sizeHint().width()) << line->accessibleName().toStdString();
        const QList<RecommendTile*> tiles = dashboard->findChildren<RecommendTile*>();
        ASSERT_FALSE(tiles.isEmpty());
        for (const RecommendTile* tile : tiles) {
            const FitResult fit = tile->titleFit();
            EXPECT_FALSE(fit.elided) << tile->accessibleName().toStdString();
            EXPECT_LE(fit.lines.size(), 2);
            EXPECT_GE(tile->height(), tile->heightForWidth(tile->width()));
        }
        const QList<DashCard*> cards = dashboard->findChildren<DashCard*>();
        ASSERT_GE(cards.size(), 4);
        for (const DashCard* card : cards)
            EXPECT_LE(linesOf(*card->title()), 2) << card->title()->text().toStdString();
        int trustTitles = 0;
        for (const QLabel* label : dashboard->findChildren<QLabel*>()) {
            if (label->text() == TrustCard::title()) {
                ++trustTitles;
                EXPECT_LE(linesOf(*label), 2);
            }
            // Every word-wrapped text has the height its lines need.
            if (!label->isVisibleTo(dashboard) || label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            } else {
                // A figure or word on one line is never narrower than its text.
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        EXPECT_EQ(trustTitles, 1);
        for (const FitLabel* label : view.findChildren<FitLabel*>()) {
            if (label->isVisibleTo(&view)) {
                EXPECT_FALSE(label->fitted().elided) << label->text().toStdString();
            }
        }
        // Scrolled to its end, the dashboard ends as every page does.
        ASSERT_GT(view.scrollArea()->widget()->height(), view.scrollArea()->viewport()->height());
        EXPECT_EQ(endBand(view), kPageEnd);
    }
}

// Where a widget's top and bottom lie in `view`'s coordinates.
int topIn(const QWidget& widget, const QWidget& view) { return widget.mapTo(&view, QPoint(0, 0)).y(); }
int bottomIn(const QWidget& widget, const QWidget& view) { return topIn(widget, view) + widget.height(); }

// The lowest edge of what `page` shows, in `view`'s coordinates.
int contentBottom(const QWidget& page, const QWidget& view)
{
    int bottom = topIn(page, view);
    for (const QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(&page))
            bottom = std::max(bottom, bottomIn(*child, view));
    }
    return bottom;
}

enum class HeroState { Before, Scanning };

struct HeroCase {
    bool spanish;
    bool dark;
    QSize area;
    HeroState state;
};

std::vector<HeroCase> heroCases()
{
    std::vector<HeroCase> cases;
    for (const bool spanish : {false, true})
        for (const bool dark : {false, true})
            for (const QSize area : {kSmallest, kDefault})
                for (const HeroState state : {HeroState::Before, HeroState::Scanning})
                    cases.push_back({spanish, dark, area, state});
    return cases;
}

// The hero's text column is as tall as the page it shows: before a scan, the
// intro sits right above the button, with no room kept for the four steps of
// a scan (each on two lines in the smallest window); while scanning, the
// steps do. And the steps go side by side or stacked all together, so each
// step's status ("37 %", "Comparing…") sits in the same place beside or under
// its title.
TEST_F(HomeSmallWindow, theHeroKeepsNoBandAboveTheButtonAndEveryStepsStatusSitsInOnePlace)
{
    // What lies between the text and the button by design: the column's
    // spacing and the button's glow margin, with a little slack.
    constexpr int kMostBand = 40;
    for (const HeroCase& c : heroCases()) {
        SCOPED_TRACE(testing::Message() << (c.spanish ? "es " : "en ") << (c.dark ? "dark " : "light ")
                                        << c.area.width() << (c.state == HeroState::Before ? " before" : " scanning"));
        const Text::LanguagePin language(c.spanish);
        Theme::forceDark(c.dark);
        FixtureWorld world;
        OneTapView view(world.model());
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(c.area);
        view.show();
        if (c.state == HeroState::Scanning) {
            world.holdScans(0.37);
            view.scanAll();
            ASSERT_TRUE(Waits::until([&] { return world.model().progress() >= 0.37; }));
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();

        const auto* button = view.findChild<QWidget*>(QStringLiteral("scan"));
        ASSERT_NE(button, nullptr);
        const QList<StepRow*> steps = view.steps();
        ASSERT_EQ(steps.size(), 4);
        const auto* headline = view.findChild<QWidget*>(QStringLiteral("headline"));
        ASSERT_NE(headline, nullptr);
        const QWidget* page =
            c.state == HeroState::Before ? headline->parentWidget() : steps.first()->parentWidget();
        ASSERT_TRUE(page->isVisibleTo(&view));
        const int band = topIn(*button, view) - contentBottom(*page, view);
        EXPECT_GE(band, 0);
        EXPECT_LE(band, kMostBand);
        // Scrolled to its end, the page ends as every page does.
        ASSERT_GT(view.scrollArea()->widget()->height(), view.scrollArea()->viewport()->height());
        EXPECT_EQ(endBand(view), kPageEnd);

        if (c.state == HeroState::Scanning) {
            // At this size and at every width on the way to the other one,
            // whatever the fonts' widths make of it.
            for (int width = kSmallest.width(); width <= kDefault.width(); width += 10) {
                if (width != kSmallest.width()) {
                    view.resize(width, c.area.height());
                    QCoreApplication::processEvents();
                }
                SCOPED_TRACE(width);
                const bool stacked = steps.first()->stackedAt(steps.first()->width());
                for (const StepRow* step : steps) {
                    EXPECT_EQ(step->stackedAt(step->width()), stacked) << step->accessibleName().toStdString();
                    EXPECT_GE(step->height(), step->heightForWidth(step->width()));
                }
            }
        }
    }
}

} // namespace
