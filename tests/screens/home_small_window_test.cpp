// The home screen in the smallest window, in both languages: every figure,
// short word and title shows whole, and no title takes more than two lines.
#include "design/components/dashboard.h"
#include "design/components/fit_label.h"
#include "design/components/home_pieces.h"
#include "engine/prefs/text.h"
#include "fixture_world.h"
#include "screens/home/home_panels.h"
#include "screens/home/one_tap_view.h"
#include "support/uitest.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>

#include <cmath>

namespace {

// The screen area beside the sidebar (264) in the smallest window (1040 × 700),
// and in the window as it first opens (1180 × 780).
constexpr QSize kSmallest{1040 - 264, 700};
constexpr QSize kDefault{1180 - 264, 780};

class HomeSmallWindow : public UiTest {};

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
    }
}

} // namespace
