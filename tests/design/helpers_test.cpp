/*
 * Tests the design kit's helper components through their public calls. It covers text fitting with
 * shrinking and an ellipsis, the adaptive grid's column count and placement, shadows painted by
 * ShadowHost, KeyedColumn's reuse of rows and LazyColumn's painting of only the visible rows. It
 * also checks how SegmentedControl and Switch report choices, and the wrapping tooltip. Each test
 * builds its widgets on the stack or parents them to a local host, so nothing outlives the test.
 * Widgets marked WA_DontShowOnScreen are painted with grab() without a visible window.
 */
#include "design/components/adaptive_grid_layout.h"
#include "design/components/fit_label.h"
#include "design/components/keyed_column.h"
#include "design/components/kit_helpers.h"
#include "design/components/lazy_column.h"
#include "design/components/segmented_control.h"
#include "design/components/shadow_host.h"
#include "design/components/switch.h"
#include "design/tokens/brand.h"
#include "support/uitest.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// Fixture with nothing of its own; it only gives these tests UiTest's setup and teardown.
class HelpersTest : public UiTest {};

// Sizes the font in pixels, not points, so measured widths do not depend on the screen's DPI; the
// tests measure lines with it at whatever size fitText picks.
QFont dejaVu(int pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    return f;
}

TEST_F(HelpersTest, fitTextFitsThenShrinksToTheFactorThenElidesOnOneOrTwoLines)
{
    const QFont font = dejaVu(16);
    const QString word = QStringLiteral("Liberar espacio ahora");
    // Widths of the phrase at 16 px and at 12 px. Every case width is derived from them, so the
    // cases hold whatever the font's real metrics are. The factor 0.75 passed below gives 16 ×
    // 0.75 = 12, the smallest size allowed.
    const double full = QFontMetricsF(font).horizontalAdvance(word);
    const double atTwelve = QFontMetricsF(dejaVu(12)).horizontalAdvance(word);
    struct Case {
        const char* name;
        double width;
        int lines;
        int size;
        bool elided;
    };
    // A width one pixel above full keeps 16 px. 90 % of full is met at 14 px. Half a pixel above
    // the 12 px width stops at 12. 60 % of that width must elide, since nothing smaller is
    // allowed. 70 % of full on two lines keeps 16 px by breaking the phrase.
    const Case cases[] = {
        {"fits at full size", full + 1, 1, 16, false},
        {"shrinks to what fits", full * 0.9, 1, 14, false},
        {"shrinks to 12 px, no further", atTwelve + 0.5, 1, 12, false},
        {"then elides at 12 px", atTwelve * 0.6, 1, 12, true},
        {"two lines at full size", full * 0.7, 2, 16, false},
    };
    for (const Case& c : cases) {
        const FitResult fit = fitText(word, font, c.width, 0.75, c.lines);
        EXPECT_EQ(fit.pixelSize, c.size) << c.name;
        EXPECT_EQ(fit.elided, c.elided) << c.name;
        // Each line, measured at the chosen size, must fit within the width plus half a pixel for
        // rounding.
        for (const QString& line : fit.lines)
            EXPECT_LE(QFontMetricsF(dejaVu(fit.pixelSize)).horizontalAdvance(line), c.width + 0.5) << c.name;
    }
    const FitResult elided = fitText(word, font, atTwelve * 0.6, 0.75, 1);
    ASSERT_EQ(elided.lines.size(), 1);
    // The ellipsis is U+2026, placed at the end of the single line.
    EXPECT_TRUE(elided.lines.first().endsWith(QChar(0x2026)));
    const FitResult two = fitText(word, font, full * 0.7, 0.75, 2);
    EXPECT_EQ(two.lines.size(), 2);
    // Two lines that still do not fit: the second is elided.
    const FitResult long2 = fitText(word + u' ' + word + u' ' + word, font, 80, 0.75, 2);
    EXPECT_EQ(long2.lines.size(), 2);
    EXPECT_TRUE(long2.elided);
    // Outside text with line breaks stays on its lines.
    EXPECT_EQ(fitText(QStringLiteral("a\nb"), font, 500).lines, QStringList{QStringLiteral("a b")});
}

TEST(AdaptiveGrid, columnsFollowTheWidth)
{
    // Widths up to 361 give one column, 362 gives two and 549 gives three; zero and negative
    // widths still get one column, never zero.
    const std::pair<double, int> cases[] = {{0, 1}, {175, 1}, {361, 1}, {362, 2}, {549, 3}, {-5, 1}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(AdaptiveGridLayout::columnsFor(width), columns) << width;
}

TEST_F(HelpersTest, adaptiveGridPlacesItemsInEqualColumns)
{
    QWidget host;
    auto* grid = new AdaptiveGridLayout(&host);
    QList<QWidget*> items;
    for (int i = 0; i < 5; ++i) {
        auto* w = new QWidget;
        w->setMinimumHeight(40 + i);
        grid->addWidget(w);
        items.append(w);
    }
    // At 549 px the grid has three columns, so items 0 to 2 share the first row and items 3 and 4
    // start a second row under item 0.
    host.resize(549, grid->heightForWidth(549));
    grid->activate();
    grid->setGeometry(host.rect());
    EXPECT_EQ(items[0]->geometry().top(), items[2]->geometry().top());
    EXPECT_EQ(items[3]->geometry().left(), items[0]->geometry().left());
    // The second column starts one column width plus a 12 px gap from the left edge.
    EXPECT_EQ(items[1]->geometry().left(), items[0]->width() + 12);
    // The height is the tallest item of each row plus one gap. Items 0 to 2 have minimum heights
    // 40, 41 and 42, and items 3 and 4 have 43 and 44, so 42 + 12 + 44 = 98.
    EXPECT_EQ(grid->heightForWidth(549), 42 + 12 + 44);
}

// A QWidget that is also a ShadowCaster. It returns one cast over its own rect in black at 60 %
// alpha, and paints itself white so only the shadow can darken the ground.
class Casting : public QWidget, public ShadowCaster {
public:
    using QWidget::QWidget;
    QList<Cast> shadows() const override
    {
        QColor c = Qt::black;
        c.setAlphaF(0.6f);
        return {{QRectF(rect()), 8, c, 8, QPointF(0, 10)}};
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

TEST_F(HelpersTest, shadowHostDarkensTheGroundUnderAShownCasterOnly)
{
    QWidget ground;
    ground.resize(300, 200);
    ground.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    ground.setPalette(palette);
    auto* host = new ShadowHost(&ground);
    host->resize(300, 200);
    auto* caster = new Casting(host);
    caster->setGeometry(50, 40, 100, 60);
    auto* hidden = new Casting(host);
    hidden->setGeometry(180, 40, 100, 60);
    hidden->hide();
    // Grabbing the ground captures the host and both casters together. The visible card ends at y
    // = 100, so y = 104 is just under it; the hidden card spans x 180 to 280, so x = 230 is under
    // it.
    const QImage image = grab(ground);
    const QColor under = image.pixelColor(100, 104); // just below the card
    const QColor clear = image.pixelColor(230, 104); // below the hidden one
    EXPECT_LT(under.lightness(), 235);
    EXPECT_EQ(clear, QColor(Qt::white));
    // ShadowHost::of finds the host for a caster placed directly inside it.
    EXPECT_EQ(ShadowHost::of(caster), host);
}

TEST_F(HelpersTest, keyedColumnKeepsRowsByKeyAndMakesOnlyNewOnes)
{
    // The factory makes one fixed-height row per key, named by the key, so rows can be told apart
    // and placed.
    KeyedColumn<QString> column([](const QString& key, QWidget* parent) {
        auto* w = new QWidget(parent);
        w->setObjectName(key);
        w->setFixedHeight(20);
        return w;
    });
    column.setKeys({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QWidget* b = column.row(QStringLiteral("b"));
    EXPECT_EQ(column.made(), 3);
    // The new list drops a, keeps b and c, adds d and repeats b. Only d needs a new row, so the
    // count goes to 4, and b keeps its widget. The duplicate b is kept once, at its first place.
    column.setKeys({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("b")});
    EXPECT_EQ(column.made(), 4);
    EXPECT_EQ(column.row(QStringLiteral("b")), b);
    EXPECT_EQ(column.row(QStringLiteral("a")), nullptr);
    EXPECT_EQ(column.keys(), (QList<QString>{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("d")}));
    column.resize(100, 100);
    column.layout()->activate();
    // After layout the rows stack in the new key order: c, b, d.
    EXPECT_LT(column.row(QStringLiteral("c"))->y(), b->y());
    EXPECT_LT(b->y(), column.row(QStringLiteral("d"))->y());
}

TEST_F(HelpersTest, lazyColumnPaintsOnlyTheRowsInViewAndReportsClicks)
{
    QList<int> painted;
    // Each row is 20 px tall, and the painter records which rows it is asked to draw.
    LazyColumn column(20, [&](QPainter&, const QRectF&, int row, bool) { painted.append(row); });
    column.setCount(100000);
    column.resize(200, 100);
    column.setAttribute(Qt::WA_DontShowOnScreen);
    column.show();
    // The viewport is 100 px tall, so five rows of 20 fit, or six when one is cut at an edge. With
    // 100000 rows, painting must start at the scrolled row, not at zero.
    column.scrollToRow(50000);
    painted.clear();
    (void)grab(column);
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_EQ(painted.first(), 50000);
    EXPECT_LE(painted.size(), 6);
    int clicked = -1;
    column.setOnClicked([&](int row) { clicked = row; });
    // y = 45 lies in the third visible row (45 / 20 gives 2 whole rows), so the click reports
    // 50000 + 2.
    QTest::mouseClick(column.viewport(), Qt::LeftButton, {}, QPoint(10, 45));
    EXPECT_EQ(clicked, 50002);
}

TEST_F(HelpersTest, controlsReportTheUsersChoiceButNotARefresh)
{
    SegmentedControl segments({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    segments.resize(300, SegmentedControl::kHeight);
    segments.setAttribute(Qt::WA_DontShowOnScreen);
    segments.show();
    QList<int> chosen;
    segments.setOnChosen([&](int i) { chosen.append(i); });
    // setCurrent changes the selection without calling onChosen; only the user's click below is
    // reported.
    segments.setCurrent(1);
    EXPECT_EQ(segments.current(), 1);
    // Three segments across 300 px are 100 px each, so x = 250 falls in segment 2, whose label
    // becomes the accessible name.
    QTest::mouseClick(&segments, Qt::LeftButton, {}, QPoint(250, 15));
    EXPECT_EQ(chosen, QList<int>{2});
    EXPECT_EQ(segments.accessibleName(), QStringLiteral("Three"));

    Switch toggle;
    toggle.setAttribute(Qt::WA_DontShowOnScreen);
    toggle.show();
    QSignalSpy clicked(&toggle, &QAbstractButton::clicked);
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    // setOn moves the knob straight to 1.0 and emits no toggled. A click, by contrast, emits
    // clicked with the new state, false.
    toggle.setOn(true);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(toggle.knob(), 1.0);
    EXPECT_EQ(toggled.count(), 0);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isOn());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toBool(), false);
}

} // namespace

// A tooltip that wraps keeps its markup for the eye; assistive technology
// hears the same words plain, whatever they hold; no words clear both.
TEST_F(HelpersTest, aWrappingToolTipIsRichTextToTheEyeAndPlainToAScreenReader)
{
    // Each case pairs the words with the tooltip they must produce. Markup characters are escaped
    // and the result is wrapped in qt tags; empty words give an empty tooltip.
    const struct {
        const char* words;
        const char* tip;
    } cases[] = {
        {"Caches apps rebuild.", "<qt>Caches apps rebuild.</qt>"},
        {"a <b>b</b> & c", "<qt>a &lt;b&gt;b&lt;/b&gt; &amp; c</qt>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        QWidget widget;
        Kit::setWrappingToolTip(&widget, QString::fromUtf8(c.words));
        EXPECT_EQ(widget.toolTip(), QString::fromUtf8(c.tip));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
        ASSERT_NE(iface, nullptr);
        // The accessible description carries the words as given, not the escaped tooltip.
        EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(c.words)) << c.words;
    }
}
