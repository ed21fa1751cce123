/*
 * Drives a DuplicatesView over an AppModel whose clutter scan returns a canned ClutterScan, and
 * checks what the view's cards, copy rows, buttons and preview sheet do to the model's marks and
 * keepers. Each test writes real files under a folder of its own with file(), hands the scan to
 * scanned(), which waits for the model's first clutter scan to end, then builds a view and drives
 * it by clicks, keys or direct model calls. Marks are kept per list: the last bool given to mark
 * and isMarked picks the media selection over the clutter one. Several tests check accessible
 * names and Tab order in English and Spanish.
 */
#include "design/components/buttons.h"
#include "design/components/overlay_host.h"
#include "engine/quarantine/quarantine.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "model/pending_move.h"
#include "screens/common/duplicate_card.h"
#include "screens/common/duplicates_view.h"
#include "screens/common/file_preview.h"
#include "screens/common/duplicates_rows.h"
#include "shell/shell_fixture.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a fresh folder in the sandbox home, a helper that writes files there, and a
// helper that returns a model that has already finished one clutter scan with given results.
class DuplicatesViewTest : public ShellTest {
protected:
    // A file in the sandbox home's Documents, in a folder of this test's own.
    QString file(const QString& name, const QByteArray& content = QByteArray(40'000, 'x'))
    {
        // m_folder is new for every test object, so names such as A.bin can repeat across tests;
        // mkpath also creates any subfolder in the name, such as b in "b/A.bin".
        const QString path = m_folder + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The default content is 40,000 bytes, the same size set() gives a DuplicateSet by
        // default, so the sets agree with the files on disk.
        out.write(content);
        return path;
    }

    // The scanClutter hook ignores its folders, date and stop token and returns `found`, which the
    // lambda holds by copy so it outlives this call.
    std::unique_ptr<AppModel> scanned(const ClutterScan& found)
    {
        AppModel::Environment env;
        env.scanClutter = [found](const QStringList&, const QDateTime&, const std::stop_token&) { return found; };
        auto model = makeModel(env);
        // Blocks until the scan's future ends, so duplicates() and media() hold the canned sets
        // when the caller reads them.
        EXPECT_TRUE(await(model->scanClutter()));
        return model;
    }

    // Documents under the sandbox home plus "dups-" and a random UUID written without braces.
    QString m_folder = QDir::homePath() + u"/Documents/dups-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

// Keeper first, then every file of the set including the keeper, then the size in bytes; the
// fourth member is false in every set these tests build.
DuplicateSet set(const QString& keep, const QStringList& files, qint64 bytes = 40'000)
{
    return DuplicateSet{keep, files, bytes, false};
}

// Clicks at `at`, or at the widget's centre when `at` is the null point, so an explicit QPoint(0,
// 0) also lands on the centre; a null widget fails the test.
void click(QWidget* widget, QPoint at = {})
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

} // namespace

TEST_F(DuplicatesViewTest, keepingACopyInsteadTakesItOutOfBothSelectionsAndTheMoveSparesIt)
{
    // Three copies of one file, with a as the keeper of the same set in both the clutter list and
    // the media list.
    const QString a = file(u"A.bin"_s), b = file(u"b/A.bin"_s), c = file(u"c/A.bin"_s);
    ClutterScan found;
    found.duplicates = {set(a, {a, b, c})};
    found.media.duplicates = {set(a, {a, b, c})};
    const auto model = scanned(found);
    DuplicatesView view(*model, false);
    view.resize(900, 700);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();

    // b and c are marked in the clutter selection and b in the media one too, so keeping b must
    // clear it from both.
    model->mark(b, true, false);
    model->mark(c, true, false);
    model->mark(b, true, true);
    DuplicateCard* card = view.card(model->duplicates().first().id());
    ASSERT_TRUE(card);
    // Two, not three: the card is in the clutter view and counts only the clutter marks on its
    // copies.
    EXPECT_EQ(card->markedText(), u"2 marked"_s);
    CopyRow* row = card->row(b);
    ASSERT_TRUE(row);
    // Hovering the row makes sure its keep button is present before the click.
    row->setHovered(true);
    ASSERT_TRUE(row->keepButton()->present());
    click(row->keepButton());

    EXPECT_FALSE(model->isMarked(b, false));
    EXPECT_FALSE(model->isMarked(b, true)) << "out of the media selection too";
    EXPECT_EQ(model->duplicates().first().keep, b);
    EXPECT_EQ(model->media().duplicates.first().keep, b);
    EXPECT_TRUE(card->row(b)->isKeep());
    // The first " · " section of a row's subtitle is its status.
    EXPECT_EQ(card->row(b)->subtitle().section(u" · "_s, 0, 0), u"stays: you chose it"_s);

    // Mark all now marks a and c, since the former keeper is just a copy, and leaves b; with every
    // copy marked, the button disables and reads "All marked".
    click(view.markButton());
    EXPECT_TRUE(model->isMarked(a, false));
    EXPECT_TRUE(model->isMarked(c, false));
    EXPECT_FALSE(model->isMarked(b, false));
    EXPECT_FALSE(view.markButton()->isEnabled()) << "All marked";
    EXPECT_EQ(view.markButton()->title(), u"All marked"_s);

    // moveClutter only prepares a PendingMove and nothing moves until confirm() runs; the move is
    // copied out and cleared from the model before it is confirmed.
    ASSERT_TRUE(await(model->moveClutter(QStringList(model->clutterSelected().begin(), model->clutterSelected().end()))));
    ASSERT_TRUE(model->pendingMove().has_value());
    const PendingMove move = *model->pendingMove();
    model->setPendingMove(std::nullopt);
    move.confirm();
    // Waits up to 20 s for the move to end; a and c then leave the disk, b stays, and the one
    // batch holds two entries.
    ASSERT_TRUE(Waits::until([&] { return !model->moving(); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(c));
    EXPECT_TRUE(QFileInfo::exists(b)) << "the chosen keeper stays on disk";
    ASSERT_EQ(model->batches().size(), 1) << "one batch";
    EXPECT_EQ(model->batches().first().entries.size(), 2);
}

TEST_F(DuplicatesViewTest, aClickOnACopyRowTogglesItAndTheKeepRowIgnoresClicks)
{
    const QString a = file(u"k.txt"_s), b = file(u"x/k.txt"_s);
    ClutterScan found;
    found.duplicates = {set(a, {a, b})};
    const auto model = scanned(found);
    DuplicatesView view(*model, false);
    view.resize(900, 600);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    DuplicateCard* card = view.card(model->duplicates().first().id());
    ASSERT_TRUE(card);

    CopyRow* keep = card->row(a);
    CopyRow* copy = card->row(b);
    ASSERT_TRUE(keep && copy);
    // On the row's body, away from its buttons.
    click(copy, QPoint(copy->width() / 2, copy->height() / 2));
    EXPECT_TRUE(model->isMarked(b, false));
    EXPECT_TRUE(copy->box()->isChecked());
    EXPECT_EQ(copy->subtitle().section(u" · "_s, 0, 0), u"goes to quarantine"_s);
    EXPECT_EQ(card->markedText(), u"1 marked"_s);
    // The keeper row is clicked on its body just like the copy.
    click(keep, QPoint(keep->width() / 2, keep->height() / 2));
    EXPECT_FALSE(model->isMarked(a, false)) << "the keep row ignores clicks";
    // A second click on the same copy takes its mark away again.
    click(copy, QPoint(copy->width() / 2, copy->height() / 2));
    EXPECT_FALSE(model->isMarked(b, false));

    // A marked keeper (from another list sharing the selection) is no marked copy.
    model->mark(a, true, false);
    // No copy of this card is marked, so the text is empty rather than "0 marked".
    EXPECT_TRUE(card->markedText().isEmpty());
}

TEST_F(DuplicatesViewTest, aVanishedFileHasNoDateAndAChosenKindThatVanishedShowsNoCard)
{
    const QString a = file(u"p.jpg"_s), b = file(u"q/p.jpg"_s);
    // These two are never written, so neither file exists on disk.
    const QString song = m_folder + u"/gone.mp3"_s, other = m_folder + u"/gone.bin"_s;
    ClutterScan found;
    found.duplicates = {set(a, {a, b}), set(song, {song, other})};
    const auto model = scanned(found);
    DuplicatesView view(*model, false);
    view.resize(900, 600);
    // The view has not been shown, yet its cards and rows already exist; the missing file's
    // subtitle has no "modified" date, while a written file's has one.
    EXPECT_FALSE(view.card(found.duplicates.at(1).id())->row(song)->subtitle().contains(u"modified"_s));
    EXPECT_TRUE(view.card(found.duplicates.at(0).id())->row(a)->subtitle().contains(u"modified "_s));

    // Filtering to Audio leaves one card, the set kept as gone.mp3, and the view offers three
    // chips.
    view.setKind(FileKind(FileKind::Audio));
    EXPECT_EQ(view.cardKeys().size(), 1);
    EXPECT_EQ(view.chips().size(), 3);
    // Keeping the other copy makes the set's kind its new keeper's.
    model->keepInstead(model->duplicates().at(1), other);
    // With gone.bin kept, that set is no longer audio, so the filter shows no card, Mark all has
    // nothing to mark, no chip is audio and none is selected.
    EXPECT_TRUE(view.cardKeys().isEmpty());
    EXPECT_FALSE(view.markButton()->isEnabled());
    EXPECT_EQ(view.markButton()->title(), u"All marked"_s);
    EXPECT_EQ(view.titleLabel()->text(), u"2 files have exact copies"_s) << "the summary counts every set";
    for (FilterChip* chip : view.chips()) {
        EXPECT_NE(chip->objectName(), u"chip-audio"_s);
        EXPECT_FALSE(chip->selected());
    }
    // nullopt clears the filter, and both cards show again.
    view.setKind(std::nullopt);
    EXPECT_EQ(view.cardKeys().size(), 2);
}

TEST_F(DuplicatesViewTest, twoHundredCardsAtMostThenTheClosingLine)
{
    ClutterScan found;
    // 201 sets under /nowhere, which need not exist, with sizes falling from 1000 to 800 bytes,
    // one more than the view shows as cards.
    for (int i = 0; i < 201; ++i) {
        const QString k = u"/nowhere/k%1.bin"_s.arg(i);
        found.duplicates << set(k, {k, u"/nowhere/c%1.bin"_s.arg(i)}, 1000 - i);
    }
    const auto model = scanned(found);
    DuplicatesView view(*model, false);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    EXPECT_EQ(view.cardKeys().size(), 200);
    EXPECT_FALSE(view.moreLabel()->isHidden());
    EXPECT_EQ(view.moreLabel()->text(), u"…and 1 more group. Clean these and search again."_s);
    // Mark all reaches the copies of all 201 sets, the one without a card too: one copy each, so
    // 201 paths are selected.
    click(view.markButton());
    EXPECT_EQ(model->clutterSelected().size(), 201);
    // Unmark shows once something is marked, and it clears the whole selection.
    EXPECT_FALSE(view.unmarkButton()->isHidden());
    click(view.unmarkButton());
    EXPECT_TRUE(model->clutterSelected().isEmpty());
}

TEST_F(DuplicatesViewTest, theMediaViewReadsTheMediaSetsAndSelection)
{
    const QString a = u"/nowhere/m.jpg"_s, b = u"/nowhere/n/m.jpg"_s;
    ClutterScan found;
    found.media.duplicates = {set(a, {a, b})};
    const auto model = scanned(found);
    // Two views over one model: the one built with false reads the empty clutter list, the one
    // built with true reads the media list.
    DuplicatesView clutter(*model, false);
    DuplicatesView media(*model, true);
    media.setAttribute(Qt::WA_DontShowOnScreen);
    media.show();
    EXPECT_TRUE(clutter.showsEmpty());
    EXPECT_FALSE(media.showsEmpty());
    // Marking from the media view marks in the media selection only.
    click(media.markButton());
    EXPECT_TRUE(model->isMarked(b, true));
    EXPECT_FALSE(model->isMarked(b, false));
}

TEST_F(DuplicatesViewTest, thePreviewOpensOverTheWindowAndEveryWayOutClearsIt)
{
    const QString a = file(u"look.txt"_s), b = file(u"o/look.txt"_s);
    ClutterScan found;
    found.duplicates = {set(a, {a, b})};
    const auto model = scanned(found);
    QWidget window;
    window.resize(1000, 800);
    // The preview opens as this host's current sheet, in the same window as the view.
    auto* host = new OverlayHost(&window);
    auto* view = new DuplicatesView(*model, false, &window);
    view->resize(900, 600);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();

    // Each pass opens the preview and leaves it in its own way: the sheet's close button, Escape
    // on the host, or a click at (5, 5) on the host.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        click(view->card(model->duplicates().first().id())->previewButton());
        EXPECT_EQ(view->preview(), a) << "the keeper is previewed";
        auto* preview = qobject_cast<FilePreview*>(host->currentSheet());
        ASSERT_TRUE(preview);
        if (way == 0)
            click(preview->closeButton());
        else if (way == 1)
            QTest::keyClick(host, Qt::Key_Escape);
        else
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(5, 5));
        // Every way out clears both the view's preview path and the host's sheet, so the next pass
        // starts with nothing open.
        EXPECT_TRUE(view->preview().isEmpty());
        EXPECT_EQ(host->currentSheet(), nullptr);
    }
}

TEST_F(DuplicatesViewTest, theWindowClosesWithThePreviewStillOpen)
{
    const QString a = file(u"open.txt"_s), b = file(u"o/open.txt"_s);
    ClutterScan found;
    found.duplicates = {set(a, {a, b})};
    const auto model = scanned(found);
    auto window = std::make_unique<QWidget>();
    window->resize(1000, 800);
    // The screen comes before the host, as in the window: it goes first.
    auto* view = new DuplicatesView(*model, false, window.get());
    view->resize(900, 600);
    // The host is created after the view, as a later child of the same window.
    auto* host = new OverlayHost(window.get());
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    click(view->card(model->duplicates().first().id())->previewButton());
    ASSERT_TRUE(qobject_cast<FilePreview*>(host->currentSheet()));
    // Destroying the window while the sheet is still open must end without a crash; reaching
    // SUCCEED is the test.
    window.reset();
    SUCCEED() << "the preview closed with its window";
}

TEST_F(DuplicatesViewTest, aFolderNameWithBreaksOrDirectionControlsShowsOnOneLineInItsOwnOrder)
{
    // An override would turn the rest of the row's words around.
    const QString odd = u"a"_s + QChar(0x202E) + u"gpj\nb"_s;
    // The folder name holds a right-to-left override (U+202E) and a newline, and the row's folder
    // text must show the newline as a space and leave the override out.
    const QString a = file(odd + u"/x.exe"_s), b = file(u"y/x.exe"_s);
    ClutterScan found;
    found.duplicates = {set(a, {a, b})};
    const auto model = scanned(found);
    DuplicatesView view(*model, false);
    const QString folder = view.card(found.duplicates.first().id())->row(a)->folderText();
    EXPECT_TRUE(folder.endsWith(u"agpj b"_s)) << folder.toStdString();
    EXPECT_FALSE(folder.contains(QChar(0x202E)));
}

// Without a hover or a mark, Tab still reaches a copy's "Keep this one", and
// Space on it keeps that copy; the kept row offers none, to Tab or to
// assistive technology. Every stop of the card is heard by a name of its
// own: the copies share their file's name, so the folder joins it.
TEST_F(DuplicatesViewTest, keepThisOneByTheKeyboardStaysOnItsRowHeardAsTheOneThatStays)
{
    const QString a = file(u"A.bin"_s), b = file(u"b/A.bin"_s), c = file(u"c/A.bin"_s);
    // Each language gets a fresh model, window and view, so the keeper starts as a again.
    for (const char* language : {"en", "es"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ClutterScan found;
        found.duplicates = {set(a, {a, b, c})};
        const auto model = scanned(found);
        KeptWindow window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(900, 700);
        auto* view = new DuplicatesView(*model, false, &window);
        view->resize(window.size());
        window.show();
        // An active window lets setFocus and the key clicks below reach the row's buttons.
        QApplication::setActiveWindow(&window);
        DuplicateCard* card = view->card(model->duplicates().first().id());
        ASSERT_TRUE(card);
        // A QPointer reads null once its widget is destroyed, so the wait below never compares
        // focus against a dangling address.
        QPointer<QWidget> show = card->row(b)->findChild<QWidget*>(u"show-file"_s);
        card->row(b)->keepButton()->setFocus(Qt::TabFocusReason);
        // The trail starts after focus is set, so it holds only the moves that the Space press
        // causes.
        const FocusTrail trail;
        QTest::keyClick(card->row(b)->keepButton(), Qt::Key_Space);
        ASSERT_EQ(model->duplicates().first().keep, b);
        // Once b is kept, its row has no keep button, and focus goes straight to that row's
        // show-file button.
        EXPECT_TRUE(Waits::until([&] { return QApplication::focusWidget() == show.data(); }, 5000));
        EXPECT_EQ(trail.stops(), QList<QWidget*>{show.data()}) << "one move";
        // Heard as the file that now stays.
        EXPECT_TRUE(show->accessibleName().contains(card->row(b)->folderText()));
        // The show button's description leads with the keep badge text and also holds the row's
        // subtitle.
        EXPECT_TRUE(show->accessibleDescription().startsWith(DuplicatesRows::Texts::keepBadge()));
        EXPECT_TRUE(show->accessibleDescription().contains(card->row(b)->subtitle()));
    }
}

TEST_F(DuplicatesViewTest, tabReachesEveryCopysKeepWithoutAHoverAndEveryStopHasItsOwnName)
{
    const QString a = file(u"A.bin"_s), b = file(u"b/A.bin"_s), c = file(u"c/A.bin"_s);
    // Expected names per language; the keep and show names go on with the row's folder text.
    const struct {
        const char* language;
        QString keep, show, preview;
    } cases[] = {
        {"es", u"Conservar esta: A.bin en "_s, u"Mostrar A.bin en "_s, u"Vista previa de A.bin"_s},
        {"en", u"Keep this one: A.bin in "_s, u"Show A.bin in "_s, u"Preview A.bin"_s},
    };
    for (const auto& c2 : cases) {
        setLanguage(c2.language);
        ClutterScan found;
        found.duplicates = {set(a, {a, b, c})};
        const auto model = scanned(found);
        DuplicatesView view(*model, false);
        view.resize(900, 700);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QApplication::setActiveWindow(&view);
        DuplicateCard* card = view.card(model->duplicates().first().id());
        ASSERT_TRUE(card);
        CopyRow* kept = card->row(a);
        CopyRow* copy = card->row(b);
        CopyRow* other = card->row(c);
        ASSERT_TRUE(kept && copy && other);

        EXPECT_FALSE(kept->keepButton()->isVisible()) << "nothing to keep on the row that stays";
        // The keeper's keep button is hidden from widgets and is reported invisible to assistive
        // technology as well.
        QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(kept->keepButton());
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(hidden->state().invisible);
        // present() and isVisible() differ here: the copy's keep button is not present, yet it
        // stays visible so Tab can reach it.
        EXPECT_FALSE(copy->keepButton()->present()) << "not hovered, not marked";
        EXPECT_TRUE(copy->keepButton()->isVisible());
        EXPECT_EQ(copy->keepButton()->accessibleName(), c2.keep + copy->folderText());
        // The checkbox name joins the file name and its folder with the language's own word for
        // "in".
        const QString in = c2.language == std::string_view("en") ? u" in "_s : u" en "_s;
        EXPECT_EQ(copy->box()->accessibleName(), u"A.bin"_s + in + copy->folderText());

        // Tab from the card's eye through every row, as they read.
        card->previewButton()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(card->previewButton()->accessibleName(), c2.preview);
        QList<QWidget*> walked{QApplication::focusWidget()};
        // Seven Tabs give eight stops: the eye, the kept row's Show, the copy's box and keep, one
        // more stop inside the copy's row, the other copy's box and keep, and one last stop.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(QApplication::focusWidget());
        }
        ASSERT_EQ(walked.size(), 8);
        EXPECT_TRUE(kept->isAncestorOf(walked[1])) << "the kept row's Show";
        EXPECT_EQ(walked[1]->accessibleName(), c2.show + kept->folderText());
        EXPECT_EQ(walked.mid(2, 2), (QList<QWidget*>{copy->box(), copy->keepButton()}));
        EXPECT_TRUE(copy->isAncestorOf(walked[4]));
        EXPECT_EQ(walked.mid(5, 2), (QList<QWidget*>{other->box(), other->keepButton()}));
        // A set drops equal strings, so equal sizes mean no two stops share a name.
        QSet<QString> names;
        for (QWidget* stop : walked)
            names.insert(stop->accessibleName());
        EXPECT_EQ(names.size(), walked.size()) << "a name heard twice: "
                                               << QStringList(names.begin(), names.end()).join(u" | "_s).toStdString();

        if (c2.language != std::string_view("en"))
            continue; // the choice below may be remembered: made once, last
        // Space on the copy's keep, with no hover ever: that copy stays.
        copy->keepButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(copy->keepButton(), Qt::Key_Space);
        EXPECT_EQ(model->duplicates().first().keep, b);
        EXPECT_TRUE(card->row(b)->isKeep());
        EXPECT_FALSE(card->row(b)->keepButton()->isVisible());
        // The former keeper a becomes a copy and gets a keep button, so the choice can be undone.
        EXPECT_TRUE(card->row(a)->keepButton()->isVisible()) << "the former keeper can be kept again";
    }
}
