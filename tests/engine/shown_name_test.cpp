/*
 * Checks two helpers for showing file names. The first table expects Text::shownName to turn line
 * breaks and tabs into spaces, drop the embedding, override and isolate controls, and keep the
 * left-to-right and right-to-left marks. The second test expects Text::isolated to wrap a name in
 * an isolate pair only when it holds right-to-left text.
 */
#include "engine/prefs/text.h"

#include <gtest/gtest.h>

namespace {

// U+2068 and U+2069 open and close a first-strong isolate, the pair Text::isolated is expected to
// put around a name.
const QChar kFsi(0x2068);
const QChar kPdi(0x2069);

TEST(ShownName, namesKeepOneLineAndLoseOnlyTheControlsThatReorderText)
{
    // Each case pairs a raw name with its expected shown form. Each control becomes one space, so
    // "\r\t" gives the two spaces in "lines  name".
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("holiday.jpg"), QStringLiteral("holiday.jpg")},
        {QStringLiteral("two\nlines\r\tname"), QStringLiteral("two lines  name")},
        // An override would show this executable as "photoexe.jpg".
        {QStringLiteral("photo") + QChar(0x202E) + QStringLiteral("gpj.exe"), QStringLiteral("photogpj.exe")},
        {QChar(0x202A) + QStringLiteral("a") + QChar(0x202B) + QStringLiteral("b") + QChar(0x202C) +
             QChar(0x202D) + QStringLiteral("c"),
         QStringLiteral("abc")},
        {QStringLiteral("x") + QChar(0x2066) + QChar(0x2067) + kFsi + QStringLiteral("y") + kPdi,
         QStringLiteral("xy")},
        // Marks move nothing outside the name: they stay.
        {QStringLiteral("a") + QChar(0x200E) + QStringLiteral("b") + QChar(0x200F),
         QStringLiteral("a") + QChar(0x200E) + QStringLiteral("b") + QChar(0x200F)},
    };
    for (const auto& c : cases) {
        // The table has no index, so this tags any failure with the raw name that produced it.
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(Text::shownName(c.name), c.shown);
    }
}

TEST(ShownName, onlyRightToLeftNamesAreSetApartInASentence)
{
    // The Hebrew letters give this path right-to-left text, so it is expected to come back
    // wrapped.
    const QString hebrew = QStringLiteral("/srv/") + QChar(0x05E9) + QChar(0x05DC) + QChar(0x05D5) + QChar(0x05DD);
    EXPECT_EQ(Text::isolated(hebrew), kFsi + hebrew + kPdi);
    // Arabic-Indic digits alone are also expected to trigger the wrapping.
    const QString arabicDigits = QStringLiteral("/srv/") + QChar(0x0661) + QChar(0x0662);
    EXPECT_EQ(Text::isolated(arabicDigits), kFsi + arabicDigits + kPdi);
    // A left-to-right path comes back unchanged, with no isolate pair added.
    EXPECT_EQ(Text::isolated(QStringLiteral("~/Downloads")), QStringLiteral("~/Downloads"));
    // A stray closing isolate in the name cannot end the one around it.
    EXPECT_EQ(Text::isolated(hebrew + kPdi + QChar(0x202E) + QStringLiteral("\nx")), kFsi + hebrew + QStringLiteral(" x") + kPdi);
}

} // namespace
