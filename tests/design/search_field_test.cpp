/*
 * Checks SearchField on offscreen widgets: the clear button appears once there is text, sits past
 * the text margin, and empties the field when clicked. It also checks that the field paints its
 * own capsule in the theme's card colour, with clear corners, in light and dark appearance.
 */
#include "design/components/search_field.h"
#include "design/tokens/brand.h"

#include "support/uitest.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

namespace {

class SearchFieldTest : public UiTest {};

TEST_F(SearchFieldTest, ClearButtonShowsWithTextAndEmptiesTheField)
{
    SearchField field(QStringLiteral("Search"));
    field.resize(220, SearchField::kHeight);
    field.setAttribute(Qt::WA_DontShowOnScreen);
    field.show();
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search"));
    EXPECT_FALSE(field.clearButton()->isVisible());
    // NoFocus keeps Tab moving past the clear button instead of landing on it.
    EXPECT_EQ(field.clearButton()->focusPolicy(), Qt::NoFocus);

    QSignalSpy changed(&field, &QLineEdit::textChanged);
    QTest::keyClicks(&field, QStringLiteral("gi"));
    EXPECT_TRUE(field.clearButton()->isVisible());
    // The button sits inside the field, past the text's room.
    EXPECT_TRUE(field.rect().contains(field.clearButton()->geometry()));
    // The button starts at or right of where the text margin begins, so typed text never runs
    // under it.
    EXPECT_GE(field.clearButton()->x(), field.width() - field.textMargins().right());

    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(field.text().isEmpty());
    // Three changes: one for each of the two typed characters and one for the clear.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(field.clearButton()->isVisible());
}

TEST_F(SearchFieldTest, PaintsItsOwnCapsuleInEitherAppearance)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        // The palette is reapplied after switching appearance so the field picks up that
        // appearance's colours.
        Theme::applyPalette();
        SearchField field(QStringLiteral("Search"));
        field.resize(220, SearchField::kHeight);
        const QImage image = grab(field);
        // The middle is the card's colour (no toolkit panel over it); the
        // corners stay clear; the text follows the application's ink.
        const QColor card = Theme::color(Adaptive::Card, dark);
        const QColor mid = image.pixelColor(110, SearchField::kHeight / 2);
        // The sum of channel differences must stay under 24, to allow for blending at the
        // capsule's fill.
        EXPECT_LT(qAbs(mid.red() - card.red()) + qAbs(mid.green() - card.green()) + qAbs(mid.blue() - card.blue()), 24)
            << dark;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << dark;
        EXPECT_EQ(field.palette().color(QPalette::Text), Theme::color(Adaptive::Ink, dark)) << dark;
    }
    // Light appearance is restored so later tests start from the default palette.
    setDark(false);
    Theme::applyPalette();
}

} // namespace
