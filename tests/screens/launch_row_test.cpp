/*
 * Exercises LaunchRow, the widget for one item that starts on its own, together with the static
 * LaunchRows helpers that choose its control, badge, texts and confirmation. A fixture window
 * holds an OverlayHost above each row so a row's ConfirmDialog has a place to appear; a confirmed
 * switch-off reaches the row's callback, which the fixture records in m_asked. Tests compare what
 * the helpers return with what the built row shows, in English and Spanish. They drive clicks and
 * keys through QTest and catch file reveals with a FileReveal::ScopedShower.
 */
#include "shell/shell_fixture.h"

#include "design/components/buttons.h"
#include "design/components/confirm_dialog.h"
#include "design/components/overlay_host.h"
#include "platform/file_reveal.h"
#include "engine/prefs/text.h"
#include "screens/common/launch_row.h"

#include <QtGui/QTextLayout>
#include <QtWidgets/QLabel>

namespace {

// The label and a program path have defaults; pass std::nullopt for an item with no program. Every
// item runs at load and has the same plist path.
LaunchItem item(LaunchItem::Scope scope, Signer signer, const QString& label = QStringLiteral("Helper"),
                std::optional<QString> program = QStringLiteral("/opt/helper/bin/helper"))
{
    LaunchItem i;
    i.plist = QStringLiteral("/home/u/.config/autostart/helper.desktop");
    i.label = label;
    i.scope = scope;
    i.program = std::move(program);
    i.signer = std::move(signer);
    i.runsAtLoad = true;
    return i;
}

// Where a word-wrapped layout of `text` at `width` starts each line after
// the first.
QList<int> breaksOf(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<int> breaks;
    // Lines may only be created between beginLayout and endLayout; createLine returns an invalid
    // line once the text is used up, which ends the loop.
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next createLine, so this line takes its share of the
        // text.
        line.setLineWidth(width);
        // The first line always starts at 0, so only wrapped starts are kept; text that fits gives
        // an empty list.
        if (line.textStart() > 0)
            breaks << line.textStart();
    }
    layout.endLayout();
    return breaks;
}

bool invisible(QChar c)
{
    // The two code points the shown text may carry as invisible glue; they are stripped before
    // comparing texts.
    return c == QChar(0x200B) || c == QChar(0x2060);
}

class LaunchRowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_window = std::make_unique<QWidget>();
        // Lets the window lay out and take events without appearing on screen.
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->resize(700, 300);
        // A child of the window, so it is deleted with it.
        m_host = new OverlayHost(m_window.get());
    }
    void TearDown() override
    {
        // The window goes first, taking its rows, host and dialogs with it, before ShellTest tears
        // down.
        m_window.reset();
        ShellTest::TearDown();
    }

    // showWhy picks the second line's wording; own marks the item as the row owner's, which per
    // the table leaves no control.
    LaunchRow* show(const LaunchItem& shown, bool showWhy = false, bool own = false)
    {
        // Every confirmed switch-off appends the asked item, so m_asked counts requests.
        auto* row = new LaunchRow(shown, showWhy, own, [this](const LaunchItem& asked) { m_asked.append(asked); },
                                  m_window.get());
        // Full window width and the hinted height, so text wraps at the width the row really has.
        row->resize(m_window->width(), row->sizeHint().height());
        m_window->show();
        // Widgets added later stack above earlier siblings; raising keeps the host, and any dialog
        // in it, above the new row.
        m_host->raise();
        return row;
    }

    std::unique_ptr<QWidget> m_window;
    OverlayHost* m_host = nullptr;
    QList<LaunchItem> m_asked;
};

TEST_F(LaunchRowTest, ScopeAndSignerGiveTheBadgeOrTheButton)
{
    const Signer apple = Signer::of(Signer::Kind::apple);
    const Signer other = Signer::developer(QStringLiteral("Example"), QStringLiteral("T"));
    struct Case {
        LaunchItem::Scope scope;
        Signer signer;
        bool own;
        LaunchRows::Control control;
        const char* en;
        const char* es;
    };
    // User items get the switch unless they are the owner's own, which get nothing; all-users and
    // system items get a badge instead: "System" with an apple-kind signer, "For all users"
    // otherwise. Non-badge controls have empty badge text.
    const Case cases[] = {
        {LaunchItem::Scope::user, apple, false, LaunchRows::Control::switchOff, "", ""},
        {LaunchItem::Scope::user, other, false, LaunchRows::Control::switchOff, "", ""},
        {LaunchItem::Scope::user, other, true, LaunchRows::Control::none, "", ""},
        {LaunchItem::Scope::allUsers, apple, false, LaunchRows::Control::systemBadge, "System", "Del sistema"},
        {LaunchItem::Scope::allUsers, other, false, LaunchRows::Control::allUsersBadge, "For all users",
         "Para todos los usuarios"},
        {LaunchItem::Scope::system, apple, false, LaunchRows::Control::systemBadge, "System", "Del sistema"},
        {LaunchItem::Scope::system, other, false, LaunchRows::Control::allUsersBadge, "For all users",
         "Para todos los usuarios"},
    };
    for (const Case& c : cases) {
        const LaunchItem shown = item(c.scope, c.signer);
        // The helper's choice comes first; the built row must then agree with it.
        EXPECT_EQ(LaunchRows::control(shown, c.own), c.control);
        // Set before building, so the row is made in English.
        setLanguage("en");
        LaunchRow* row = show(shown, false, c.own);
        // isVisibleTo(row) judges visibility within the row, whatever the window does.
        EXPECT_EQ(row->switchOffButton()->isVisibleTo(row), c.control == LaunchRows::Control::switchOff);
        EXPECT_EQ(row->badge() != nullptr, c.control == LaunchRows::Control::systemBadge
                                               || c.control == LaunchRows::Control::allUsersBadge);
        EXPECT_EQ(LaunchRows::badgeText(c.control), QString::fromUtf8(c.en));
        if (row->badge()) {
            // A word, not a control.
            EXPECT_EQ(row->badge()->focusPolicy(), Qt::NoFocus);
            EXPECT_FALSE(row->badge()->toolTip().contains(QStringLiteral("Settings")));
        }
        // badgeText is read again after the switch: the static helper follows the current language
        // without a row being rebuilt.
        setLanguage("es");
        EXPECT_EQ(LaunchRows::badgeText(c.control), QString::fromUtf8(c.es));
        // Deleted each round so the next row has the window to itself.
        delete row;
    }
}

TEST_F(LaunchRowTest, SecondLineAndVerdict)
{
    const LaunchItem developer = item(LaunchItem::Scope::user, Signer::developer(QStringLiteral("Example Ltd"), {}));
    // With showWhy false: signer name, " · ", then scope words; with true: the item's why() text
    // as it is.
    EXPECT_EQ(LaunchRows::secondLine(developer, false), QStringLiteral("Example Ltd · your user only"));
    EXPECT_EQ(LaunchRows::secondLine(developer, true), developer.why());
    EXPECT_EQ(LaunchRows::verdictSymbol(Verdict::fine), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(LaunchRows::verdictSymbol(Verdict::doubtful), QStringLiteral("questionmark.circle.fill"));
    EXPECT_EQ(LaunchRows::verdictSymbol(Verdict::risky), QStringLiteral("exclamationmark.triangle.fill"));
    setLanguage("es");
    EXPECT_EQ(LaunchRows::scopeText(LaunchItem::Scope::system), QStringLiteral("todo el equipo, desde el arranque"));
    EXPECT_EQ(LaunchRows::scopeText(LaunchItem::Scope::allUsers), QStringLiteral("todos los usuarios"));
}

TEST_F(LaunchRowTest, TheUpdaterWarnsAndItsButtonDestroys)
{
    struct Case {
        const char* label;
        bool updater;
        const char* action;
        ConfirmDialog::Role role;
    };
    // The label alone makes an item an updater; only the updater gets the stronger action, a
    // message opening with the warning, and a Destructive dialog.
    const Case cases[] = {
        {"Chat", false, "Switch off", ConfirmDialog::Role::Plain},
        {"GoogleUpdater", true, "Switch off anyway", ConfirmDialog::Role::Destructive},
    };
    for (const Case& c : cases) {
        const LaunchItem shown = item(LaunchItem::Scope::user, Signer::of(Signer::Kind::unverifiable),
                                      QString::fromUtf8(c.label));
        // ASSERT stops the case if the label is not read as expected, before the dialog checks.
        ASSERT_EQ(shown.isUpdater(), c.updater) << c.label;
        const LaunchRows::Confirmation confirmation = LaunchRows::confirmation(shown);
        EXPECT_EQ(confirmation.title, QStringLiteral("Switch off %1?").arg(QString::fromUtf8(c.label)));
        EXPECT_EQ(confirmation.action, QString::fromUtf8(c.action));
        EXPECT_EQ(confirmation.message.startsWith(QStringLiteral("It's an updater")), c.updater);
        LaunchRow* row = show(shown);
        // The switch opens a dialog whose role and title must match the static confirmation.
        QTest::mouseClick(row->switchOffButton(), Qt::LeftButton);
        ASSERT_NE(row->dialog(), nullptr);
        EXPECT_EQ(row->dialog()->role(), c.role);
        EXPECT_EQ(row->dialog()->title(), confirmation.title);
        // Cancel, then let events run so the dialog closes before its row is deleted.
        QTest::mouseClick(row->dialog()->cancelButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        delete row;
    }
    setLanguage("es");
    const LaunchRows::Confirmation spanish =
        LaunchRows::confirmation(item(LaunchItem::Scope::user, Signer::of(Signer::Kind::unverifiable),
                                      QStringLiteral("autoupdate")));
    // The Spanish title wraps the label in opening and closing question marks.
    EXPECT_EQ(spanish.title, QStringLiteral("¿Desactivar autoupdate?"));
    EXPECT_EQ(spanish.action, QStringLiteral("Desactivar de todos modos"));
    // Every dialog above was cancelled, so no request was made.
    EXPECT_TRUE(m_asked.isEmpty());
}

TEST_F(LaunchRowTest, CancelAndEscapeAskNothingConfirmAsksOnce)
{
    const LaunchItem shown = item(LaunchItem::Scope::user, Signer::of(Signer::Kind::unverifiable));
    LaunchRow* row = show(shown);

    // Three rounds on one row: cancel, Escape, confirm; each opens a new dialog.
    QTest::mouseClick(row->switchOffButton(), Qt::LeftButton);
    ASSERT_NE(row->dialog(), nullptr);
    QTest::mouseClick(row->dialog()->cancelButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Cancel may delete the dialog or leave it answered; either passes.
    EXPECT_TRUE(row->dialog() == nullptr || row->dialog()->answered());

    QTest::mouseClick(row->switchOffButton(), Qt::LeftButton);
    ASSERT_NE(row->dialog(), nullptr);
    // Escape goes to the dialog itself.
    QTest::keyClick(row->dialog(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_asked.isEmpty());

    QTest::mouseClick(row->switchOffButton(), Qt::LeftButton);
    ASSERT_NE(row->dialog(), nullptr);
    // QPointer clears itself if the dialog is deleted during the confirm.
    QPointer<ConfirmDialog> dialog = row->dialog();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Exactly one request, carrying the shown item.
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked.first(), shown);
    // The row stays as it was; the model takes the item away.
    EXPECT_TRUE(row->switchOffButton()->isEnabled());
}

TEST_F(LaunchRowTest, RevealShowsTheProgramElseTheFile)
{
    QStringList shown;
    // Collects the paths a reveal would show; the shower lasts for the whole test.
    const FileReveal::ScopedShower shower([&shown](const QStringList& paths) { shown += paths; });
    // An item with a program reveals the program; one without reveals its plist, and the order of
    // both is checked.
    LaunchRow* withProgram = show(item(LaunchItem::Scope::user, Signer::of(Signer::Kind::apple)));
    QTest::mouseClick(withProgram->revealButton(), Qt::LeftButton);
    LaunchRow* without =
        show(item(LaunchItem::Scope::user, Signer::of(Signer::Kind::apple), QStringLiteral("x"), std::nullopt));
    QTest::mouseClick(without->revealButton(), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("/opt/helper/bin/helper"),
                                  QStringLiteral("/home/u/.config/autostart/helper.desktop")}));
    // The tooltip stays generic; the item's name goes in the accessible name.
    EXPECT_EQ(withProgram->revealButton()->toolTip(), QStringLiteral("Show in the file manager"));
}

TEST_F(LaunchRowTest, AFolderInTheSecondLineWrapsOnlyAfterItsSeparators)
{
    // A hidden folder, a folder with spaces and dashes, and an 'a' followed by a combining accent.
    const QStringList programs{QStringLiteral("/tmp/.hidden/run"),
                               QStringLiteral("/home/me/.secret-tool with spaces/bin-x64/helper"),
                               QStringLiteral("/var/tmp/ca\u0301che/x")};
    for (const char* language : {"en", "es"}) {
        setLanguage(language);
        for (const QString& program : programs) {
            SCOPED_TRACE(program.toStdString() + " " + language);
            const LaunchItem risky =
                item(LaunchItem::Scope::user, Signer::of(Signer::Kind::unsignedCode), QStringLiteral("x"), program);
            const QString text = LaunchRows::secondLine(risky, true);
            // Strip the glue and turn non-breaking spaces back: what is left must be why(), so the
            // second line adds nothing but glue.
            QString plain = text;
            plain.removeIf(invisible);
            plain.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
            EXPECT_EQ(plain, risky.why());
            // The folder's place in the shown text, glue included.
            const QString folder = Text::breakablePath(risky.programFolder());
            // indexOf gives -1 when the folder text is absent; +1 makes start 0, which ASSERT_GT
            // catches. Otherwise start is the folder's leading '/'.
            const qsizetype start = text.indexOf(QLatin1Char('(') + folder + QLatin1Char(')')) + 1;
            ASSERT_GT(start, 0);
            // The row's own font, so the breaks match what its label would draw.
            LaunchRow* row = show(risky);
            const QFont font = row->secondLineLabel()->font();
            // Widths from 30 to 597 in steps of 7 move the breaks across many positions.
            for (int width = 30; width <= 600; width += 7) {
                for (const int at : breaksOf(text, font, width)) {
                    // Only breaks strictly inside the folder are judged; those at its edges or in
                    // the words around it are skipped.
                    if (at <= start || at >= start + folder.size())
                        continue;
                    // Walk back over glue to the last visible character before the break. It must
                    // be '/', and it must lie past the leading one, so the folder never breaks
                    // right after its first slash.
                    int before = at - 1;
                    while (before > start && invisible(text.at(before)))
                        --before;
                    EXPECT_EQ(text.at(before), QLatin1Char('/')) << "width " << width << " at " << at;
                    EXPECT_GT(before, start) << "right after the leading \"/\", width " << width;
                }
            }
            delete row;
        }
    }
}

TEST_F(LaunchRowTest, ALongLabelStaysOnOneLineCutInTheMiddle)
{
    // HTML markup and 2000 letters: the label is shown as written and is far too wide for the row.
    const QString label = QStringLiteral("<b>start</b>") + QString(2000, QLatin1Char('m')) + QStringLiteral("end");
    LaunchRow* row = show(item(LaunchItem::Scope::allUsers, Signer::of(Signer::Kind::unsignedCode), label));
    const QString drawn = row->shownLabel();
    // The markup stays as literal text and both ends stay; the ellipsis marks the middle cut.
    EXPECT_TRUE(drawn.startsWith(QStringLiteral("<b>start</b>")));
    EXPECT_TRUE(drawn.endsWith(QStringLiteral("end")));
    EXPECT_TRUE(drawn.contains(QChar(0x2026)));
    // Unlike the one-line label, the second line is plain text that wraps.
    EXPECT_EQ(row->secondLineLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(row->secondLineLabel()->wordWrap());
}

} // namespace

// Every row has a magnifier and a "Switch off": a screen reader hears which
// item each acts on; what shows stays as it is.
TEST_F(LaunchRowTest, EachRowsButtonsNameTheItem)
{
    // The expected names in each language carry the item's label, "Helper".
    const struct {
        const char* language;
        const char* reveal;
        const char* switchOff;
    } cases[] = {{"en", "Show Helper in the file manager", "Switch off Helper"},
                 {"es", "Mostrar Helper en el gestor de archivos", "Desactivar Helper"}};
    for (const auto& c : cases) {
        setLanguage(c.language);
        const Signer developer = Signer::developer(QStringLiteral("Example"), QStringLiteral("T"));
        LaunchRow* row = show(item(LaunchItem::Scope::user, developer));
        // Found by object name; ASSERT because it is used just below.
        auto* off = row->findChild<QAbstractButton*>(QStringLiteral("switchOff"));
        ASSERT_NE(off, nullptr);
        EXPECT_EQ(row->revealButton()->accessibleName(), QString::fromUtf8(c.reveal));
        EXPECT_EQ(off->accessibleName(), QString::fromUtf8(c.switchOff));
        // The tooltip stays the generic wording while the accessible names carry the item.
        EXPECT_EQ(row->revealButton()->toolTip(), LaunchRows::showInFileManager());
        delete row;
    }
}
