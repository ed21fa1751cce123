#include "support/uitest.h"

#include "design/components/buttons.h"
#include "screens/common/screen_frame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

namespace {

enum class Kind { Scanning, Empty, List };

// A list screen at its smallest: a body per kind and a bar with the list.
class ListScreen : public ScreenFrame {
public:
    ListScreen() : ScreenFrame(QStringLiteral("screen-test"), Header{Module::Cloud, QStringLiteral("Title"), QStringLiteral("Words"), std::nullopt}, nullptr) {}

    int made = 0;

    // Shows `kind`; the bar follows the list with `button` as its button's words.
    void show(Kind kind, const QString& button = QStringLiteral("Go"))
    {
        showBody(kind, [this, kind]() -> QWidget* {
            ++made;
            auto* label = new QLabel(QString::number(static_cast<int>(kind)));
            label->setObjectName(QStringLiteral("body"));
            return label;
        });
        if (kind != Kind::List)
            return showBar(std::nullopt);
        showBar(Bar{QStringLiteral("Sentence"), button, true, QString(), std::nullopt, [] {}, QStringLiteral("bar")});
    }

    [[nodiscard]] std::optional<Kind> kind() const { return bodyKind<Kind>(); }
    using ScreenFrame::setPill;
};

class ScreenFrameTest : public UiTest {};

TEST_F(ScreenFrameTest, switchesBodiesAndShowsTheBarOnlyWithTheList)
{
    ListScreen screen;
    EXPECT_FALSE(screen.kind());

    screen.show(Kind::Scanning);
    QPointer<QWidget> scanning = screen.findChild<QWidget*>(QStringLiteral("body"));
    ASSERT_TRUE(scanning);
    EXPECT_EQ(screen.kind(), Kind::Scanning);
    EXPECT_FALSE(screen.bar());

    // The same kind again keeps the body shown.
    screen.show(Kind::Scanning);
    EXPECT_EQ(screen.made, 1);

    screen.show(Kind::List, QStringLiteral("Go 1 KB"));
    EXPECT_EQ(screen.kind(), Kind::List);
    EXPECT_EQ(screen.made, 2);
    // The body before is hidden at once and gone once the events at hand are through.
    ASSERT_TRUE(scanning);
    EXPECT_TRUE(scanning->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(scanning);

    ActionBar* bar = screen.bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->objectName(), QStringLiteral("bar"));
    EXPECT_EQ(bar->button()->title(), QStringLiteral("Go 1 KB"));
    EXPECT_TRUE(screen.isAncestorOf(bar));
    EXPECT_FALSE(screen.scrollArea()->isAncestorOf(bar)) << "the bar stays below the scrolling column";

    // New words land in the bar that shows.
    screen.show(Kind::List, QStringLiteral("Go 2 KB"));
    EXPECT_EQ(screen.bar(), bar);
    EXPECT_EQ(bar->button()->title(), QStringLiteral("Go 2 KB"));
    EXPECT_EQ(screen.made, 2);

    // Back to a state: the bar leaves with the list.
    QPointer<ActionBar> gone = bar;
    screen.show(Kind::Empty);
    EXPECT_EQ(screen.kind(), Kind::Empty);
    EXPECT_FALSE(screen.bar());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
    EXPECT_EQ(screen.made, 3);
}

TEST_F(ScreenFrameTest, thePillShowsOnlyAText)
{
    ListScreen screen;
    EXPECT_TRUE(screen.pillText().isEmpty());
    screen.setPill(QStringLiteral("3 files"));
    EXPECT_EQ(screen.pillText(), QStringLiteral("3 files"));
    screen.setPill(QString());
    EXPECT_TRUE(screen.pillText().isEmpty());
}

} // namespace
