#include "design/components/kit_style.h"
#include "design/tokens/brand.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionSlider>

namespace {

class KitStyleTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_style = new KitStyle;
    }
    void TearDown() override
    {
        delete m_style;
        UiTest::TearDown();
    }

    // How many pixels of `widget`, painted on the card, differ from the card.
    [[nodiscard]] static int inked(QWidget& widget)
    {
        const QColor card = Theme::color(Adaptive::Card);
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(card);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) != card;
        return count;
    }

    KitStyle* m_style = nullptr;
};

// The bar lies over the content, thin, with no arrow buttons.
TEST_F(KitStyleTest, scrollBarsAreThinOverlaidAndHaveNoArrows)
{
    EXPECT_TRUE(m_style->styleHint(QStyle::SH_ScrollBar_Transient));
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_ScrollBarExtent), KitStyle::kScrollBarExtent);

    QScrollArea area;
    area.setStyle(m_style);
    area.verticalScrollBar()->setStyle(m_style);
    area.setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setFixedSize(300, 2000);
    area.setWidget(content);
    area.resize(300, 400);
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.show();
    QApplication::processEvents();
    // The content keeps the whole width: the bar takes none of it.
    EXPECT_EQ(area.viewport()->width(), area.width());
    QScrollBar* bar = area.verticalScrollBar();
    EXPECT_LE(bar->width(), KitStyle::kScrollBarExtent);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.rect = bar->rect();
    for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(m_style->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty()) << int(arrow);
}

// At rest the bar draws nothing; moved, it shows its thumb; then it fades.
TEST_F(KitStyleTest, aScrollBarShowsWhileTheContentMovesThenFades)
{
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(m_style);
    bar.setRange(0, 900);
    bar.setPageStep(300);
    bar.resize(KitStyle::kScrollBarExtent, 400);
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.show();
    QApplication::processEvents();
    EXPECT_EQ(inked(bar), 0);
    bar.setValue(300);
    EXPECT_GT(inked(bar), 100);
    ASSERT_TRUE(Waits::until([&] { return inked(bar) == 0; }, 3000));
}

// Combo boxes and fields are the kit's rounded boxes with an edge; a
// field made clear (the search field's own capsule) stays clear.
TEST_F(KitStyleTest, combosAndFieldsAreRoundedBoxesAndAClearFieldStaysClear)
{
    QComboBox combo;
    combo.setStyle(m_style);
    combo.addItems({QStringLiteral("Like the system"), QStringLiteral("English")});
    combo.resize(180, 32);
    EXPECT_GT(inked(combo), 200);
    // The corners are round: the very corner pixel is the card's.
    const QColor card = Theme::color(Adaptive::Card);
    QImage image(combo.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(card);
    combo.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(0, 0), card);

    QLineEdit clear;
    clear.setStyle(m_style);
    clear.setFrame(false);
    QPalette palette = clear.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    clear.setPalette(palette);
    clear.resize(160, 30);
    EXPECT_EQ(inked(clear), 0);
}

// The first column, from the left, where the text of a field drawn on the
// card begins: where the middle band first differs from the field's fill.
int textStart(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Theme::color(Adaptive::Card));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor fill = image.pixelColor(3, image.height() / 2);
    for (int x = 3; x < image.width(); ++x)
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
            if (image.pixelColor(x, y) != fill)
                return x;
    return image.width();
}

TEST_F(KitStyleTest, aFramedFieldAndAPickerKeepTheirTextOffTheRoundedEdge)
{
    QLineEdit field(QStringLiteral("Ana María"));
    field.setStyle(m_style);
    field.resize(180, 32);
    EXPECT_GE(textStart(field), KitStyle::kFieldInset);
    EXPECT_LT(textStart(field), 40) << "the text shows";

    QComboBox combo;
    combo.setStyle(m_style);
    combo.addItems({QStringLiteral("Like the system")});
    combo.resize(combo.sizeHint().width(), 32);
    EXPECT_GE(textStart(combo), KitStyle::kFieldInset);
    EXPECT_LT(textStart(combo), 40) << "the text shows";
}

} // namespace
