/*
 * Checks the settings components on offscreen widgets. It covers StatusChip words and colours for
 * each state and language, SettingsRow layout in narrow widths, with wrapped hints and Tab order,
 * and SettingsGroup with its inset RowDivider. It also covers MiniStat's fitting, which shrinks
 * the value to 0.7 and the label to 0.85 of their sizes before eliding.
 */
#include "design/components/card.h"
#include "design/components/settings_rows.h"
#include "design/components/status_chip.h"
#include "design/components/switch.h"
#include "design/tokens/brand.h"
#include "support/uitest.h"

#include <QtGui/QFontMetricsF>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

class SettingsRowsTest : public UiTest {};

// Not showing on screen still lets the widget lay out and paint, and processEvents applies pending
// layout before the test measures.
void showOffscreen(QWidget& w)
{
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QApplication::processEvents();
}

TEST_F(SettingsRowsTest, statusChipWordsAndColoursInBothLanguages)
{
    struct Case {
        std::optional<bool> on;
        const char* english;
        const char* spanish;
        QColor color;
    };
    // On takes the success accent, off the warning accent, and unknown the soft ink.
    const Case cases[] = {
        {true, "On", "Activado", Theme::accent(Accent::Success)},
        {false, "Off", "Desactivado", Theme::accent(Accent::Warning)},
        {std::nullopt, "Unknown", "No disponible", Theme::color(Adaptive::InkSoft)},
    };
    for (const Case& c : cases) {
        for (const bool spanish : {false, true}) {
            setSpanish(spanish);
            StatusChip chip(c.on);
            const QString expected = QString::fromUtf8(spanish ? c.spanish : c.english);
            EXPECT_EQ(chip.text(), expected);
            EXPECT_EQ(chip.style().text, c.color) << qPrintable(expected);
            EXPECT_NEAR(chip.style().fill.alphaF(), 0.13, 0.01);
            // The fill is the text colour at about 13% alpha.
            EXPECT_EQ(chip.style().fill.rgb(), c.color.rgb());
            // The whole word, padded 8 across and 3 down.
            const QFontMetricsF metrics(chip.style().font);
            // 16 is 8 of padding on each side.
            EXPECT_GE(chip.sizeHint().width(), metrics.horizontalAdvance(expected) + 16) << qPrintable(expected);
            EXPECT_EQ(chip.sizeHint(), chip.minimumSizeHint());
            // A Fixed width policy is what keeps the chip from being squeezed in narrow rows.
            EXPECT_EQ(chip.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        }
    }
    // The unknown state is never drawn in a verdict's colour.
    EXPECT_NE(StatusChip::color(std::nullopt), Theme::accent(Accent::Success));
    EXPECT_NE(StatusChip::color(std::nullopt), Theme::accent(Accent::Warning));
}

TEST_F(SettingsRowsTest, statusChipKeepsItsWidthInANarrowRowAndTheTextGivesWay)
{
    setSpanish(true);
    auto* chip = new StatusChip(std::nullopt);
    SettingsRow row(QStringLiteral("lock.fill"), Brand::warning(),
                    QStringLiteral("Protección de integridad del sistema con un nombre largo"),
                    QStringLiteral("Una pista que también es bastante larga para el espacio que queda"), chip);
    row.resize(220, 200);
    showOffscreen(row);
    // Resizes to the row's height for 220 when it reports one, and otherwise keeps 200.
    row.resize(220, row.heightForWidth(220) > 0 ? row.heightForWidth(220) : 200);
    QApplication::processEvents();
    EXPECT_EQ(chip->width(), chip->sizeHint().width());
    // The chip stays inside the row's right padding instead of being pushed out.
    EXPECT_LE(chip->geometry().right(), row.width() - SettingsRow::kPadX);
    // The text column ends at least the gap before the chip.
    EXPECT_LE(row.titleLabel()->geometry().right() + SettingsRow::kTrailingGap, chip->geometry().left());
}

TEST_F(SettingsRowsTest, longHintWrapsToFullHeightAndTheControlTakesTab)
{
    const QString hint = QStringLiteral(
        "What you clean from now on waits this long before it's deleted. What is already in the quarantine keeps "
        "its date, and this sentence goes on long enough to need several lines at a narrow width.");
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new Switch;
    column->addWidget(before);
    auto* control = new Switch;
    auto* row = new SettingsRow(QStringLiteral("wind"), Brand::cyan(), QStringLiteral("Ambient animations"), hint,
                                control);
    column->addWidget(row);
    column->addStretch(1);
    window.resize(360, 600);
    showOffscreen(window);

    QLabel* label = row->hintLabel();
    const QFontMetrics metrics(label->font());
    const int oneLine = metrics.height();
    EXPECT_GT(label->height(), 2 * oneLine); // wrapped, not cut
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << row->width() << " " << label->width();
    EXPECT_GE(row->height(), label->height() + 2 * SettingsRow::kPadY);
    EXPECT_EQ(control->size(), control->sizeHint());

    // What Tab reaches next: the first widget in the chain that takes Tab.
    QWidget* next = before->nextInFocusChain();
    // Walks the focus chain until it finds a visible widget that accepts Tab; if it comes back to
    // before, nothing qualified.
    while (next != before && !((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(&window)))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, control);
    // The row itself takes no focus, which is why Tab goes straight from one switch to the next.
    EXPECT_EQ(row->focusPolicy(), Qt::NoFocus);

    // No hint: the title alone, centred on the badge, the row 34 + 2 × 12 tall.
    SettingsRow plain(QStringLiteral("globe"), Brand::blue(), QStringLiteral("Language"));
    plain.resize(400, plain.sizeHint().height());
    showOffscreen(plain);
    EXPECT_FALSE(plain.hintLabel()->isVisible());
    EXPECT_EQ(plain.sizeHint().height(), SettingsRow::kBadge + 2 * SettingsRow::kPadY);
}

TEST_F(SettingsRowsTest, groupHoldsItsRowsAndDividersStartUnderTheTitles)
{
    SettingsGroup empty(QStringLiteral("About"));
    EXPECT_EQ(empty.title(), QStringLiteral("About"));
    showOffscreen(empty);
    EXPECT_TRUE(empty.card()->isVisible()); // an empty card still shows

    // 62 is the inset the divider's transparent start is measured against.
    EXPECT_EQ(RowDivider::kInset, 62);
    SettingsGroup group(QStringLiteral("Appearance"));
    group.addRow(new SettingsRow(QStringLiteral("globe"), Brand::blue(), QStringLiteral("One")));
    auto* divider = new RowDivider;
    group.addRow(divider);
    group.addRow(new SettingsRow(QStringLiteral("wind"), Brand::blue(), QStringLiteral("Two")));
    group.resize(400, group.sizeHint().height());
    showOffscreen(group);
    EXPECT_EQ(divider->height(), 1);
    const QImage image = grab(*divider);
    // Half the inset is still transparent, while 10 past the inset is drawn, so the line starts
    // under the titles.
    EXPECT_EQ(qAlpha(image.pixel(RowDivider::kInset / 2, 0)), 0);
    EXPECT_GT(qAlpha(image.pixel(RowDivider::kInset + 10, 0)), 0);
}

TEST_F(SettingsRowsTest, miniStatShrinksItsValueToSevenTenthsThenElidesAndIsOneElement)
{
    MiniStat stat(QStringLiteral("12,345.6 GB"), QStringLiteral("freed"), QStringLiteral("sparkles"));
    EXPECT_EQ(stat.accessibleName(), QStringLiteral("12,345.6 GB freed"));
    EXPECT_EQ(stat.focusPolicy(), Qt::NoFocus);

    const QFontMetricsF full(MiniStat::valueFont());
    // Adds 24 to the value's natural text width for the stat's horizontal room.
    const double natural = full.horizontalAdvance(stat.value()) + 24;
    const MiniStat::Fit roomy = MiniStat::fit(stat.value(), stat.label(), natural + 4);
    EXPECT_EQ(roomy.value.pixelSize, 19);
    EXPECT_FALSE(roomy.value.elided);

    // At 80% of the natural text room, the value shrinks but stays whole.
    const MiniStat::Fit tighter = MiniStat::fit(stat.value(), stat.label(), 24 + 0.8 * (natural - 24));
    EXPECT_LT(tighter.value.pixelSize, 19);
    EXPECT_GE(tighter.value.pixelSize, 14); // 0.7 × 19, to the pixel
    EXPECT_FALSE(tighter.value.elided);

    // At 60 wide, the value stops shrinking at 14 px and is elided instead.
    const MiniStat::Fit narrow = MiniStat::fit(stat.value(), stat.label(), 60);
    EXPECT_EQ(narrow.value.pixelSize, 14); // 0.7 × 19, to the pixel
    EXPECT_TRUE(narrow.value.elided);

    // The label shrinks a little (to 0.85 of its size) before it is elided.
    const int labelFull = MiniStat::labelFont().pixelSize();
    // Subtracting 1e-9 keeps a product that is exact in theory from rounding up one pixel through
    // floating-point error.
    const int labelLeast = int(std::ceil(labelFull * MiniStat::kLabelMinimumScale - 1e-9));
    const MiniStat::Fit label = MiniStat::fit(QStringLiteral("1"), QStringLiteral("weeks in a row and more"), 60);
    EXPECT_EQ(label.label.pixelSize, labelLeast);
    EXPECT_TRUE(label.label.elided);
    QFont least = MiniStat::labelFont();
    least.setPixelSize(labelLeast);
    const QString words = QStringLiteral("semanas seguidas");
    // The width is just enough for the words at the least label size, so they fit shrunk without
    // eliding.
    const double snug = QFontMetricsF(least).horizontalAdvance(words) + 24 + 0.5;
    const MiniStat::Fit shrunk = MiniStat::fit(QStringLiteral("1"), words, snug);
    EXPECT_LT(shrunk.label.pixelSize, labelFull);
    EXPECT_FALSE(shrunk.label.elided);

    stat.setValue(QStringLiteral("0 KB"));
    // The accessible name is rebuilt from the new value and the label.
    EXPECT_EQ(stat.accessibleName(), QStringLiteral("0 KB freed"));
}

} // namespace
