/*
 * Drives a MainWindow over a model from ShellTest and checks what accessibility reports for its
 * overlays: sheets, the confirm dialog, the alert and toasts. The screens are plain widgets
 * holding one named button, which gives the focus a place to start from and to come back to. Each
 * test opens an overlay through the model or a component's own present call, finds the card
 * through OverlayHost, and reads the role and name from Qt's accessibility interface. Most tests
 * run once per language, since the names must follow it.
 */
#include "shell_fixture.h"
#include "support/uitest.h"

#include "design/components/confirm_dialog.h"
#include "design/components/overlay_host.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "platform/file_reveal.h"
#include "shell/celebration_sheet.h"
#include "shell/main_window.h"
#include "shell/root_view.h"
#include "shell/screen_host.h"
#include "shell/toast_view.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <functional>

namespace {

// What a screen reader meets: sheets are modal dialogs named by their
// question, the alert an alert named by its message, a toast a notification
// named by its text; the keyboard goes into a sheet and comes back after.
class SheetAccessibilityTest : public ShellTest {
protected:
    // The window is to open past the first run, so onboarding and the tour are marked done before
    // any model is made.
    void SetUp() override
    {
        ShellTest::SetUp();
        m_defaults->set(Prefs::Key::onboarded, true);
        m_defaults->set(QStringLiteral("tour_v1"), true);
    }

    // Every module screen is a bare widget with one button named "screenControl", the widget focus
    // must return to after an overlay closes.
    std::unique_ptr<MainWindow> window(AppModel& model)
    {
        auto w = std::make_unique<MainWindow>(model, [](Module, QWidget* parent) {
            auto* screen = new QWidget(parent);
            auto* control = new QPushButton(QStringLiteral("On the screen"), screen);
            control->setObjectName(QStringLiteral("screenControl"));
            return screen;
        });
        // The window can be shown and take focus without appearing on the display.
        w->setAttribute(Qt::WA_DontShowOnScreen);
        return w;
    }
};

QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// Counts the times a toast comes into sight.
class ToastShows : public QObject {
public:
    // Watches the whole application, because the toast widget is created inside the window and is
    // not known here in advance.
    ToastShows() { qApp->installEventFilter(this); }
    // Removes the filter so that it never outlives this object.
    ~ToastShows() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<ToastView*>(watched))
            ++count;
        // Returning false lets every event go on to its target unchanged.
        return false;
    }
};

} // namespace

TEST_F(SheetAccessibilityTest, EverySheetIsADialogNamedByItsQuestionHoldingTheFocusUntilItCloses)
{
    struct Case {
        const char* kind;
        // Opens it and returns the name it should be heard by.
        std::function<QString(AppModel&, MainWindow&)> open;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {"move",
         [](AppModel& model, MainWindow&) {
             // One line of 10 bytes, so the question uses the singular "1 item".
             model.setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("a"), QString(), 10)}, std::nullopt,
                                              std::nullopt, std::nullopt, [] {}, [] {}));
             return Text::pick("Move 1 item to quarantine?", "¿Mover 1 elemento a la cuarentena?");
         },
         QAccessible::Dialog},
        {"celebration",
         [](AppModel& model, MainWindow&) {
             Arrival arrival;
             arrival.bytes = 5000;
             model.setCelebration(arrival);
             // The celebration is heard by the sheet's own accessible text for the same byte
             // count.
             return CelebrationSheet::accessibleText(5000);
         },
         QAccessible::Dialog},
        {"confirm",
         [](AppModel&, MainWindow& w) {
             // The title keeps its markup, and the dialog is expected to be named by that exact
             // string.
             const QString title = Text::pick("Free <b>2 GB</b> for good?", "¿Liberar <b>2 GB</b> para siempre?");
             ConfirmDialog::present(w.root(), QStringLiteral("freeAll"), title, QStringLiteral("Gone for good."),
                                    QStringLiteral("Free"), [] {});
             return title;
         },
         QAccessible::Dialog},
        {"alert",
         [](AppModel& model, MainWindow&) {
             const QString text = Text::pick("Couldn't move thumbnails.", "No pude mover thumbnails.");
             model.setMessage(text);
             return text;
         },
         QAccessible::AlertMessage},
    };
    // A fresh model and window for each language, so no overlay or focus is carried over from the
    // other run.
    for (const char* language : {"en", "es"}) {
        setLanguage(language);
        auto model = makeModel();
        auto w = window(*model);
        w->present();
        // Focus only moves inside an active window, so activation is needed before any focus
        // check.
        QApplication::setActiveWindow(w.get());
        auto* before = w->findChild<QPushButton*>(QStringLiteral("screenControl"));
        ASSERT_NE(before, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.kind);
            // Focus is put back on the screen's button before every case, so the check that it
            // returns means something for each overlay.
            before->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(before->hasFocus());
            const QString name = c.open(*model, *w);
            OverlayHost* overlays = w->overlays();
            // An alert has its own card; for a sheet, the widget above the current sheet is the
            // one that carries the dialog role and name.
            QWidget* card = overlays->alertCard() ? overlays->alertCard() : overlays->currentSheet()->parentWidget();
            // Given the card, its role and name, and the widget that had focus before, for the
            // check that the overlay holds focus and then hands it back.
            expectOverlayHeldThenGiven(*overlays, card, c.role, name, before);
        }
    }
}

// The name follows the model live: after a language switch the same open sheet reads in Spanish
// with no reopening.
TEST_F(SheetAccessibilityTest, AnOpenSheetIsRenamedWhenItsQuestionIsRetold)
{
    auto model = makeModel();
    auto w = window(*model);
    w->present();
    model->setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("a"), QString(), 10),
                                       PendingMove::Line(QStringLiteral("b"), QString(), 10)},
                                      std::nullopt, std::nullopt, std::nullopt, [] {}, [] {}));
    QAccessibleInterface* iface = accessible(w->overlays()->currentSheet()->parentWidget());
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Move 2 items to quarantine?"));
    setLanguage("es");
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("¿Mover 2 elementos a la cuarentena?"));
}

TEST_F(SheetAccessibilityTest, AToastIsANotificationNamedByItsTextShownOnlyWhenInSight)
{
    const struct {
        const char* language;
        QString text;
    } cases[] = {
        {"en", QStringLiteral("Put 1 item back where it was.")},
        {"es", QStringLiteral("Devolví 1 elemento a su lugar.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        auto model = makeModel();
        auto w = window(*model);
        w->present();
        QApplication::setActiveWindow(w.get());
        auto* before = w->findChild<QPushButton*>(QStringLiteral("screenControl"));
        before->setFocus(Qt::OtherFocusReason);
        // Counting starts before the toast is made, so its first Show is counted.
        ToastShows shows;
        model->notify(c.text, Toast::Tone::Success);
        ToastView* toast = w->root()->screens()->toastView();
        ASSERT_NE(toast, nullptr);
        QAccessibleInterface* iface = accessible(toast);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Notification);
        EXPECT_EQ(iface->text(QAccessible::Name), c.text);
        EXPECT_EQ(shows.count, 1);
        // The toast must not take focus away from the screen's button.
        EXPECT_TRUE(before->hasFocus()) << "the toast takes no focus";

        // Under a sheet a toast is heard only when the sheet has gone.
        model->setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("a"), QString(), 10)}, std::nullopt,
                                          std::nullopt, std::nullopt, [] {}, [] {}));
        // Posted while the move sheet is open, so this toast has to wait until the sheet closes.
        model->notify(c.text + QStringLiteral(" 2"), Toast::Tone::Info);
        ToastView* under = w->root()->screens()->toastView();
        ASSERT_NE(under, nullptr);
        EXPECT_FALSE(under->isVisible());
        // The count is still 1: the waiting toast never received a Show event at all.
        EXPECT_EQ(shows.count, 1) << "a toast under a sheet never shows only to hide at once";
        // Focus sits inside the sheet, so Escape goes to the sheet and closes it, which lets the
        // waiting toast appear.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(under->isVisible());
        EXPECT_EQ(shows.count, 2);
        EXPECT_EQ(accessible(under)->text(QAccessible::Name), c.text + QStringLiteral(" 2"));
    }
}

// "Show in the file manager" with no file manager and nothing that opens
// the folder: the alert says so, as the app wires the report to the model.
TEST_F(SheetAccessibilityTest, ARevealNothingCarriedOutIsSaidInTheAlert)
{
    const struct {
        const char* language;
        QString text;
    } cases[] = {
        {"en", QStringLiteral("Couldn't show it in the file manager: none answered.")},
        {"es", QStringLiteral("No pude mostrarlo en el gestor de archivos: ninguno respondió.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        auto model = makeModel();
        auto w = window(*model);
        w->present();
        QList<QUrl> opened;
        // Every attempt to open the folder is recorded and then reported as failed.
        const FileReveal::ScopedOpener refusing([&opened](const QUrl& folder) {
            opened.append(folder);
            return false;
        });
        // The QPointer guards against the report arriving after the model is gone.
        const FileReveal::ScopedFailureReport report([reported = QPointer<AppModel>(model.get())](const QStringList&) {
            if (reported)
                reported->revealFailed();
        });
        // A D-Bus address with no bus behind it, so no file manager can answer and the reveal must
        // fall back to the opener.
        FileReveal::show({m_tree.path(QStringLiteral("clip.mov"))},
                         QStringLiteral("unix:path=/nonexistent/tovalin-no-bus"));
        // The fallback opener was tried exactly once before the failure was reported.
        EXPECT_EQ(opened.size(), 1);
        EXPECT_EQ(model->message(), c.text);
        QWidget* alert = w->overlays()->alertCard();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(accessible(alert)->role(), QAccessible::AlertMessage);
        EXPECT_EQ(accessible(alert)->text(QAccessible::Name), c.text);
    }
}
