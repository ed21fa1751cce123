/*
 * Tests the sheet that asks before files are moved, driving it only through its public controls,
 * keys and static text helpers. The fixture builds a window that is never put on screen, with an
 * OverlayHost inside it. open() presents a sheet whose two callbacks only count performs and
 * cancels, so every test judges the sheet by those two counters and by the host's blocking()
 * state. Further cases check that texts follow the request, that a very large list paints rows
 * instead of making widgets, that outside text stays literal, and that screen readers and the
 * keyboard reach every line.
 */
#include "shell_fixture.h"

#include "design/components/buttons.h"
#include "design/components/confirm_move_sheet.h"
#include "design/components/kit_helpers.h"
#include "design/components/lazy_column.h"
#include "design/components/overlay_host.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <functional>

namespace {

class ConfirmMoveSheetTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_window = std::make_unique<QWidget>();
        // With WA_DontShowOnScreen, show() still marks the widgets visible and able to take focus,
        // which the isVisible() and focus checks below rely on, but no real window appears.
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->resize(900, 700);
        // The host is a child of m_window, so resetting the window in TearDown also deletes the
        // host and any sheet it still shows.
        m_host = new OverlayHost(m_window.get());
        m_window->show();
    }
    void TearDown() override
    {
        // Destroys the window tree before the base fixture tears down the state the widgets were
        // built with.
        m_window.reset();
        ShellTest::TearDown();
    }

    // The default request has one line ("a", "b", 10) and leaves the other four fields empty. The
    // first callback counts a perform and the second a cancel.
    ConfirmMoveSheet* open(ConfirmMoveSheet::Request request = {{{QStringLiteral("a"), QStringLiteral("b"), 10}}, {}, {}, {}, {}})
    {
        auto* sheet = new ConfirmMoveSheet(std::move(request),
                                           {[this] { ++m_performs; }, [this] { ++m_cancels; }});
        // The sheet is presented under the key "move". The "replaced" case below presents another
        // widget under that same key.
        m_host->present(QStringLiteral("move"), sheet, sheet->unanswered());
        return sheet;
    }

    std::unique_ptr<QWidget> m_window;
    OverlayHost* m_host = nullptr;
    int m_performs = 0;
    int m_cancels = 0;
};

// Every way out answers once, and only a click or Space on the primary moves.
TEST_F(ConfirmMoveSheetTest, EveryWayOutAnswersOnce)
{
    using Way = std::function<void(ConfirmMoveSheetTest&, ConfirmMoveSheet*)>;
    // name labels failures, and performs says whether the single answer must be the perform
    // callback rather than the cancel one.
    struct Case {
        const char* name;
        Way way;
        bool performs;
    };
    // Return and Enter on the primary button decline, like Escape. Only a left click or Space on
    // the primary performs. Each case must still produce exactly one answer.
    const Case cases[] = {
        {"cancel", [](auto&, auto* s) { QTest::mouseClick(s->cancelButton(), Qt::LeftButton); }, false},
        {"review again", [](auto&, auto* s) { QTest::mouseClick(s->reviewButton(), Qt::LeftButton); }, false},
        {"return on cancel", [](auto&, auto* s) { QTest::keyClick(s->cancelButton(), Qt::Key_Return); }, false},
        {"return on review", [](auto&, auto* s) { QTest::keyClick(s->reviewButton(), Qt::Key_Return); }, false},
        {"return on primary", [](auto&, auto* s) { QTest::keyClick(s->primary(), Qt::Key_Return); }, false},
        {"enter on primary", [](auto&, auto* s) { QTest::keyClick(s->primary(), Qt::Key_Enter); }, false},
        {"escape", [](auto&, auto* s) { QTest::keyClick(s, Qt::Key_Escape); }, false},
        {"space on primary", [](auto&, auto* s) { QTest::keyClick(s->primary(), Qt::Key_Space); }, true},
        {"click", [](auto&, auto* s) { QTest::mouseClick(s->primary(), Qt::LeftButton); }, true},
        {"double click",
         [](auto&, auto* s) {
             // The second click reaches a sheet that has already answered, so it must not add a
             // second perform.
             QTest::mouseClick(s->primary(), Qt::LeftButton);
             QTest::mouseClick(s->primary(), Qt::LeftButton);
         },
         true},
        {"return then click",
         [](auto&, auto* s) {
             // Return declines first, so the click that follows must neither perform nor count
             // again.
             QTest::keyClick(s->primary(), Qt::Key_Return);
             QTest::mouseClick(s->primary(), Qt::LeftButton);
         },
         false},
        {"closed by the host", [](auto& t, auto* s) { t.m_host->dismiss(s); }, false},
        {"window closed", [](auto& t, auto*) { t.m_host->dismissAll(); }, false},
        {"replaced",
         [](auto& t, auto*) {
             // Presenting a new widget under "move" takes the sheet's place, and the sheet must
             // answer as a cancel.
             t.m_host->present(QStringLiteral("move"), new QWidget);
         },
         false},
    };
    // The counters are reset and a fresh sheet opened for each case, so one case's answer cannot
    // leak into the next.
    for (const Case& c : cases) {
        m_performs = 0;
        m_cancels = 0;
        QPointer<ConfirmMoveSheet> sheet = open();
        c.way(*this, sheet);
        // Whatever comes later does nothing more.
        m_host->dismissAll();
        // Lets queued events run, so any answer delivered through the event loop is counted before
        // the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_performs + m_cancels, 1) << c.name;
        EXPECT_EQ(m_performs, c.performs ? 1 : 0) << c.name;
        // After every way out, the host must no longer block the window.
        EXPECT_FALSE(m_host->blocking()) << c.name;
    }
}

TEST_F(ConfirmMoveSheetTest, HeadlineSummaryNoteAndPrimaryFollowTheRequest)
{
    // Sets the quarantine length to 30 days. noteText's "30 days" below comes from this setting.
    m_defaults->set(Prefs::Key::quarantineDays, 30);
    struct Case {
        const char* language;
        qsizetype lines;
        const char* headline;
        const char* summary;
    };
    // Every line has size 0, so each summary reads "0 KB". The headline uses the singular only for
    // one line: 0 and 3 take the plural in English, and Spanish follows the same rule.
    const Case cases[] = {
        {"en", 0, "Move 0 items to quarantine?", "0 KB in all. Check the list: only this moves."},
        {"en", 1, "Move 1 item to quarantine?", "0 KB in all. Check the list: only this moves."},
        {"en", 3, "Move 3 items to quarantine?", "0 KB in all. Check the list: only this moves."},
        {"es", 1, "¿Mover 1 elemento a la cuarentena?", "0 KB en total. Revisa la lista: solo se mueve esto."},
        {"es", 3, "¿Mover 3 elementos a la cuarentena?", "0 KB en total. Revisa la lista: solo se mueve esto."},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        ConfirmMoveSheet::Request request;
        for (qsizetype i = 0; i < c.lines; ++i)
            request.lines.append({QStringLiteral("n"), QStringLiteral("d"), 0});
        EXPECT_EQ(ConfirmMoveSheet::headlineText(request), QString::fromUtf8(c.headline));
        EXPECT_EQ(ConfirmMoveSheet::summaryText(request), QString::fromUtf8(c.summary));
    }
    setLanguage("en");
    // A request with lines and no texts of its own gets the quarantine headline, note, button text
    // and symbol.
    const ConfirmMoveSheet::Request quarantine{{{QStringLiteral("a"), {}, 1}}, {}, {}, {}, {}};
    EXPECT_EQ(ConfirmMoveSheet::noteText(quarantine),
              QStringLiteral("They stay 30 days in quarantine: you can put any of them back."));
    EXPECT_EQ(ConfirmMoveSheet::primaryText(quarantine), QStringLiteral("Move to quarantine"));
    EXPECT_EQ(ConfirmMoveSheet::primarySymbol(quarantine), QStringLiteral("shield.lefthalf.filled"));
    // A hand-off brings its own texts.
    const ConfirmMoveSheet::Request handOff{
        {}, QStringLiteral("Move 1 file to “Disk”?"), QStringLiteral("I copy each one…"), QStringLiteral("Move to disk"), {}};
    // This hand-off has no lines, yet its own headline, note and button text are used as given,
    // and the primary symbol changes to a drive.
    EXPECT_EQ(ConfirmMoveSheet::headlineText(handOff), QStringLiteral("Move 1 file to “Disk”?"));
    EXPECT_EQ(ConfirmMoveSheet::noteText(handOff), QStringLiteral("I copy each one…"));
    EXPECT_EQ(ConfirmMoveSheet::primaryText(handOff), QStringLiteral("Move to disk"));
    EXPECT_EQ(ConfirmMoveSheet::primarySymbol(handOff), QStringLiteral("externaldrive"));
    // What the choice left out is said under the summary, only when there is something.
    for (const bool leftOut : {false, true}) {
        ConfirmMoveSheet::Request request{{{QStringLiteral("a"), {}, 1}}, {}, {}, {}, {}};
        if (leftOut)
            request.leftOut = QStringLiteral("1 cache belongs to an app open now; I left it.");
        ConfirmMoveSheet* sheet = open(request);
        const auto* label = sheet->findChild<QLabel*>(QStringLiteral("confirmLeftOut"));
        ASSERT_NE(label, nullptr);
        // The left-out label exists even when empty, but it is only visible when the request
        // carries a leftOut text.
        EXPECT_EQ(label->isVisible(), leftOut);
        EXPECT_EQ(label->text(), request.leftOut.value_or(QString()));
        // Closes the sheet, so the next iteration's findChild sees only the new sheet.
        m_host->dismissAll();
    }
    // The list height grows with the row count and then stops: 100 rows already get the 260 cap
    // that the 100,000-line test below expects.
    EXPECT_EQ(ConfirmMoveSheet::listHeight(0), 60);
    EXPECT_EQ(ConfirmMoveSheet::listHeight(3), 138);
    EXPECT_EQ(ConfirmMoveSheet::listHeight(100), 260);
}

TEST_F(ConfirmMoveSheetTest, AHundredThousandLinesPaintOnlyWhatShowsAndTheLastAfterScrolling)
{
    ConfirmMoveSheet::Request request;
    // Each line's size is its index, so the sizes differ from row to row.
    for (int i = 0; i < 100000; ++i)
        request.lines.append({QStringLiteral("file %1").arg(i), QStringLiteral("/a/b"), i});
    ConfirmMoveSheet* sheet = open(std::move(request));
    LazyColumn* list = sheet->list();
    EXPECT_EQ(list->count(), 100000);
    // The list stays at the capped 260 however many lines there are.
    EXPECT_EQ(list->height(), 260);
    // Child widgets: none per line.
    EXPECT_LT(sheet->findChildren<QWidget*>().size(), 40);
    list->scrollToRow(99999);
    QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Rendering after the scroll runs the paint path at the very end of the list. The next check
    // reads the last visible index, which must be the final row.
    list->viewport()->render(&image);
    EXPECT_EQ(list->visibleRows().second, 99999);
}

TEST_F(ConfirmMoveSheetTest, OutsideTextShowsLiterallyOnOneLine)
{
    // The line's name carries markup, a tab and a newline, and the headline is given as markup, so
    // both test how outside text is shown.
    ConfirmMoveSheet* sheet = open({{{QStringLiteral("<b>x</b>\tand\nmore"), QStringLiteral("/a\n/b"), 5}},
                                    QStringLiteral("<b>x</b>"), {}, {}, {}});
    auto* headline = sheet->findChild<QLabel*>(QStringLiteral("confirmHeadline"));
    ASSERT_NE(headline, nullptr);
    // PlainText makes QLabel show the tags as characters instead of treating them as formatting.
    EXPECT_EQ(headline->textFormat(), Qt::PlainText);
    EXPECT_EQ(headline->text(), QStringLiteral("<b>x</b>"));
    // oneLine turns the tab and the newline into single spaces and leaves the markup as it is.
    EXPECT_EQ(Text::oneLine(QStringLiteral("<b>x</b>\tand\nmore")), QStringLiteral("<b>x</b> and more"));
    const QString plain = QString::fromLatin1("no break here");
    // isSharedWith checks that a text with no break comes back with the same shared data instead
    // of a new copy.
    EXPECT_TRUE(Text::oneLine(plain).isSharedWith(plain)) << "a text with no break is not copied";
}

// Wherever the list is scrolled, each row paints its own line, on one line.
TEST_F(ConfirmMoveSheetTest, TheListPaintsEveryLineInItsPlaceOnOneLine)
{
    ConfirmMoveSheet::Request request;
    for (int i = 0; i < 1000; ++i)
        request.lines.append({QStringLiteral("file\t%1").arg(i), QStringLiteral("/a\n/b%1").arg(i), qint64(i) * 1000});
    LazyColumn* list = open(std::move(request))->list();
    // A row is as wide as the viewport and kRowHeight tall. The expected image is compared against
    // a slice of exactly this size.
    const QSize row(list->viewport()->width(), int(ConfirmMoveSheet::kRowHeight));
    // Images start fully transparent, so pixels that nothing paints compare equal in both images.
    auto blank = [](QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    };
    // Checks the first row, the second, the middle and the last, so a row painted at the wrong
    // offset or with the wrong line shows up.
    for (const int at : {0, 1, 500, 999}) {
        list->scrollToRow(at);
        QImage shown = blank(list->viewport()->size());
        list->viewport()->render(&shown);
        QImage expected = blank(row);
        {
            QPainter painter(&expected);
            // Antialiasing is turned on so that this reference painting can match the list's own
            // row painting pixel for pixel.
            painter.setRenderHint(QPainter::Antialiasing);
            // The reference row is painted straight from paintRow with the tab and newline already
            // written as spaces, which is what the list must show.
            ConfirmMoveSheet::paintRow(painter, QRectF(QPointF(0, 0), row),
                                       {QStringLiteral("file %1").arg(at), QStringLiteral("/a /b%1").arg(at),
                                        qint64(at) * 1000});
        }
        // Gives the row's top inside the viewport: its offset in the content minus the scroll
        // position. At row 0 with no scroll this is 0.
        const int top = int(at * ConfirmMoveSheet::kRowHeight) - list->verticalScrollBar()->value();
        EXPECT_EQ(shown.copy(QRect(QPoint(0, top), row)), expected) << "row " << at;
    }
}

} // namespace

// A screen reader reads every line of what will move, those out of view too,
// and when the sheet closes the keyboard is back where it was.
TEST_F(ConfirmMoveSheetTest, EveryLineIsAnAccessibleRowAndFocusComesBackAfterwards)
{
    // A button takes the focus before the sheet opens, so the check at the end can see focus come
    // back to it.
    auto* before = new QPushButton(QStringLiteral("Move"), m_window.get());
    before->show();
    // Without an active window, focusWidget() stays null and the focus checks would mean nothing.
    QApplication::setActiveWindow(m_window.get());
    before->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), before);
    ConfirmMoveSheet::Request request;
    for (int i = 0; i < 500; ++i)
        request.lines.append({QStringLiteral("file %1").arg(i), QStringLiteral("/a/b"), 1000});
    ConfirmMoveSheet* sheet = open(std::move(request));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sheet->list());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
    // All 500 lines are exposed as accessible children, not only those painted in the viewport.
    ASSERT_EQ(list->childCount(), 500);
    QAccessibleInterface* last = list->child(499);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->role(), QAccessible::ListItem);
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("file 499"));
    EXPECT_TRUE(last->text(QAccessible::Description).startsWith(QStringLiteral("/a/b")));
    EXPECT_TRUE(last->state().offscreen);
    // Opening the sheet moves the focus into it.
    EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_host->blocking());
    // After Escape closes the sheet, the focus is back on the button that had it before.
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// The list of what will move is read from the keyboard too: it takes the
// focus, the keys go from line to line (the line in focus is the one
// assistive technology hears, and comes into view), while Return and Escape
// stay the sheet's answers.
TEST_F(ConfirmMoveSheetTest, TheKeyboardGoesThroughTheListLineByLine)
{
    QApplication::setActiveWindow(m_window.get());
    ConfirmMoveSheet::Request request;
    for (int i = 0; i < 300; ++i)
        request.lines.append({QStringLiteral("file %1").arg(i), QStringLiteral("/a/b"), 1000});
    ConfirmMoveSheet* sheet = open(std::move(request));
    LazyColumn* list = sheet->list();
    // The list must accept Tab focus, and the sheet's focus chain must include it.
    ASSERT_TRUE(list->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(Kit::focusChain(sheet).contains(list));
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    // The accessible view exposes all 300 lines, not only those in view.
    ASSERT_EQ(view->childCount(), 300) << "the whole list, not the lines in view";

    struct Step {
        Qt::Key key;
        int row;
    };
    // The page size is the span of rows visible at the top, measured before any key moves the
    // list.
    const int page = list->visibleRows().second - list->visibleRows().first;
    // Home and End jump to the ends, and Up and Down move one row. End must bring row 299 into
    // view.
    const Step steps[] = {{Qt::Key_Home, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1},
                          {Qt::Key_End, 299}, {Qt::Key_Home, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(list, step.key);
        EXPECT_EQ(list->currentRow(), step.row) << step.key;
        const auto [first, last] = list->visibleRows();
        EXPECT_TRUE(step.row >= first && step.row <= last) << "in view: " << step.row;
        QAccessibleInterface* focused = view->focusChild();
        ASSERT_NE(focused, nullptr);
        // Asking for the same row again must return the same accessible object, so focus events
        // keep pointing at one interface per line.
        EXPECT_EQ(focused, view->child(step.row)) << "made once and kept";
        EXPECT_TRUE(focused->state().focused);
        EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("file %1").arg(step.row));
    }
    // PageDown must move further than one row but no further than one page.
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_GT(list->currentRow(), 1);
    EXPECT_LE(list->currentRow(), std::max(1, page));
    // PageUp from less than a page down lands back on row 0.
    QTest::keyClick(list, Qt::Key_PageUp);
    EXPECT_EQ(list->currentRow(), 0);
    // Space has nothing to tick here, and moves nothing.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(m_performs + m_cancels, 0);
    // Return from the list declines, as anywhere in the sheet.
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_cancels, 1);
    EXPECT_EQ(m_performs, 0);
}
