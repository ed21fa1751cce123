/*
 * Checks Avatar's static helpers without a window: initial() takes the first grapheme of a trimmed
 * name and upper-cases it; metrics() scales the letter and shadow linearly with the avatar's size;
 * paint() still fills its circle when the name is empty and no colours are given.
 */
#include "shell_fixture.h"

#include "design/components/avatar.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

TEST(AvatarTest, TheInitialIsTheFirstGraphemeUpperCased)
{
    struct Case {
        QString name;
        QString initial;
    };
    // Blank input gives an empty initial. Upper-casing can lengthen the result, as ß turns into
    // SS.
    const QList<Case> cases{
        {QString(), QString()},
        {QStringLiteral("  \n\t "), QString()},
        {QStringLiteral("  ana"), QStringLiteral("A")},
        {QStringLiteral("élan"), QStringLiteral("É")},
        // A decomposed é: the letter and its accent stay together.
        {QStringLiteral("e\u0301lan"), QStringLiteral("E\u0301")},
        {QStringLiteral("ßen"), QStringLiteral("SS")},
        // A family emoji is one picture, not its first person.
        {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 Home"),
         QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")},
        // Markup is just text: its first character.
        {QStringLiteral("<b>x</b>"), QStringLiteral("<")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Avatar::initial(c.name), c.initial) << c.name.toStdString();
}

TEST(AvatarTest, ScalesItsLetterAndShadowWithItsSize)
{
    // Compared exactly, so the letter size must be computed as precisely 0.44 × size. The shadow
    // follows at 0.12 for its radius and 0.06 for its offset: 72 gives 8.64 and 4.32.
    EXPECT_EQ(Avatar::metrics(72).letterPixels, 0.44 * 72);
    EXPECT_NEAR(Avatar::metrics(72).letterPixels, 31.68, 1e-9);
    EXPECT_NEAR(Avatar::metrics(72).shadowRadius, 8.64, 1e-9);
    EXPECT_NEAR(Avatar::metrics(72).shadowOffset, 4.32, 1e-9);
    EXPECT_NEAR(Avatar::metrics(30).letterPixels, 13.2, 1e-9);
    EXPECT_NEAR(Avatar::metrics(30).shadowRadius, 3.6, 1e-9);
    EXPECT_NEAR(Avatar::metrics(30).shadowOffset, 1.8, 1e-9);
}

TEST(AvatarTest, DrawsABlankNameAndNoColoursWithoutFailing)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A 60 px circle centred at (50, 50). The probe at (50, 35) lies 15 px inside it.
    Avatar::paint(painter, QRectF(20, 20, 60, 60), QString(), {});
    painter.end();
    // The circle is filled at its centre.
    EXPECT_EQ(qAlpha(image.pixel(50, 35)), 255);
}

} // namespace
