/*
 * Checks where the keyboard focus lands in the real MainWindow as screens change, controls vanish
 * or turn off, layers close, alerts open and the language changes. The fixture gives every module
 * the same plain screen. It holds a focusable blank widget with no name, a heading marked through
 * FocusPlace, a language box named in the current language, and three buttons. control() finds a
 * widget by object name on the current screen, and settle() lets 2000 ms pass. Each test records
 * every focus stop with a FocusTrail and requires a single move straight to the expected control.
 */
#include "layer_openers.h"
#include "shell_fixture.h"
#include "support/uitest.h"

#include "design/components/focus_place.h"
#include "design/components/overlay_host.h"
#include "engine/prefs/text.h"
#include "shell/main_window.h"
#include "shell/root_view.h"
#include "shell/screen_host.h"
#include "shell/sidebar.h"
#include "shell/sidebar_rows.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

// Where the keyboard lands in the real window, over screens of a few plain
// controls: a blank stop first (which must never be chosen), a heading, and
// three items in a column.
class FocusTest : public OnboardedShellTest {
protected:
    std::unique_ptr<MainWindow> window(AppModel& model)
    {
        // The screen factory runs for each module the window shows, so every screen offers the
        // same controls under the same object names.
        auto w = std::make_unique<MainWindow>(model, [](Module module, QWidget* parent) {
            auto* screen = new QWidget(parent);
            screen->setObjectName(QStringLiteral("screen-") + module.rawValue());
            auto* column = new QVBoxLayout(screen);
            // The blank widget takes strong focus but has no name. Focus moves must skip it.
            auto* blank = new QWidget;
            blank->setObjectName(QStringLiteral("blank"));
            blank->setFocusPolicy(Qt::StrongFocus);
            blank->setFixedHeight(10);
            column->addWidget(blank);
            auto* heading = new QLabel(module.title());
            heading->setObjectName(QStringLiteral("heading"));
            // Marks the label as a heading. It is where the focus goes when no control is left.
            FocusPlace::markHeading(heading);
            column->addWidget(heading);
            // A control named in the language, as the settings' language box is.
            auto* language = new QComboBox;
            language->setObjectName(QStringLiteral("language"));
            // The accessible name follows the language, so the rebuild test can see it change to
            // "Idioma".
            language->setAccessibleName(Text::pick("Language", "Idioma"));
            column->addWidget(language);
            for (int i = 1; i <= 3; ++i) {
                auto* item = new QPushButton(QStringLiteral("Item %1").arg(i));
                item->setObjectName(QStringLiteral("item%1").arg(i));
                column->addWidget(item);
            }
            column->addStretch(1);
            return screen;
        });
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->present();
        // The window must be active, or focusWidget() stays null.
        QApplication::setActiveWindow(w.get());
        return w;
    }

    static QWidget* control(MainWindow& w, const QString& name)
    {
        // Searches only the current screen, so after a module switch it finds the new screen's
        // widgets. It returns null when no widget has the name.
        return w.root()->screens()->screen()->findChild<QWidget*>(name);
    }

    // Lets the events at hand through, where the keyboard settles.
    void settle() { advance(2000); }
};

} // namespace

TEST_F(FocusTest, ASidebarItemByKeyboardLeavesTheKeyboardOnTheNewScreensFirstNamedControl)
{
    const struct {
        Module module;
        Qt::Key key;
    } cases[] = {{Module::Cleanup, Qt::Key_Return}, {Module::Quarantine, Qt::Key_Space}, {Module::Lens, Qt::Key_Enter}};
    auto model = makeModel();
    auto w = window(*model);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module.rawValue().toStdString());
        SidebarRow* row = w->root()->sidebar()->row(c.module);
        row->setFocus(Qt::TabFocusReason);
        // The trail starts after the row holds the focus, so the only stop it may record is the
        // language box.
        const FocusTrail trail;
        QTest::keyClick(row, c.key);
        // If the key did not switch the module, the remaining checks would look at the wrong
        // screen.
        ASSERT_EQ(model->module(), c.module);
        settle();
        QWidget* language = control(*w, QStringLiteral("language"));
        ASSERT_NE(language, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), language) << "the first named control, past the blank one";
        EXPECT_EQ(trail.stops(), QList<QWidget*>{language}) << "one move";
    }
}

TEST_F(FocusTest, AControlLeavingWithTheKeyboardHandsItOnceToThePlaceItStood)
{
    struct Case {
        const char* name;
        const char* focused;
        std::function<void(MainWindow&)> change;
        const char* lands;
    };
    // The names are copied into a QList inside the closure, because the initializer_list's backing
    // array does not outlive this call.
    const auto hide = [](std::initializer_list<const char*> names) {
        return [names = QList<const char*>(names)](MainWindow& w) {
            for (const char* name : names)
                control(w, QString::fromLatin1(name))->hide();
        };
    };
    // The focus goes to the next usable control, or to the one before it when none follows, or to
    // the heading when no control is left.
    const Case cases[] = {
        {"hidden: the next", "item2", hide({"item2"}), "item3"},
        {"the last hidden: the one before", "item3", hide({"item3"}), "item2"},
        {"turned off with the next: the one before",
         "item2",
         [](MainWindow& w) {
             control(w, QStringLiteral("item2"))->setEnabled(false);
             control(w, QStringLiteral("item3"))->setEnabled(false);
         },
         "item1"},
        {"deleted: the next", "item2", [](MainWindow& w) { delete control(w, QStringLiteral("item2")); }, "item3"},
        {"every control gone: the heading",
         "item2",
         [](MainWindow& w) {
             for (const char* name : {"language", "item1", "item2", "item3"})
                 control(w, QString::fromLatin1(name))->hide();
         },
         "heading"},
    };
    auto model = makeModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window, because cases hide, disable or delete controls.
        auto w = window(*model);
        control(*w, QString::fromLatin1(c.focused))->setFocus(Qt::TabFocusReason);
        // The expected widget is found before the change, because some changes hide or delete
        // widgets.
        QPointer<QWidget> expected = control(*w, QString::fromLatin1(c.lands));
        const FocusTrail trail;
        c.change(*w);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), expected.data())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        // The trail must hold just the landing widget, with no stop in the sidebar or elsewhere on
        // the way.
        EXPECT_EQ(trail.stops(), QList<QWidget*>{expected.data()}) << "straight there, never through the sidebar";
    }
}

TEST_F(FocusTest, ALayerThatClosesGivesTheKeyboardToItsOpenerOrWhereItStoodWithNoDetour)
{
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> meanwhile;
        const char* lands;
    };
    const Case cases[] = {
        {"the opener stays", [](MainWindow&) {}, "item2"},
        {"the opener's row went", [](MainWindow& w) { delete control(w, QStringLiteral("item2")); }, "item3"},
        {"the opener turned off", [](MainWindow& w) { control(w, QStringLiteral("item2"))->setEnabled(false); },
         "item3"},
        {"every control went",
         [](MainWindow& w) {
             for (const char* name : {"language", "item1", "item2", "item3"})
                 delete control(w, QString::fromLatin1(name));
         },
         "heading"},
    };
    auto model = makeModel();
    // Every layer from layerOpeners() is tried with every case.
    for (const LayerOpener& layer : layerOpeners()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layer.name) + ", " + c.name);
            auto w = window(*model);
            // item2 holds the focus when the layer opens, so it is the opener the focus should
            // return to.
            control(*w, QStringLiteral("item2"))->setFocus(Qt::TabFocusReason);
            layer.open(*model, *w);
            ASSERT_TRUE(w->overlays()->blocking());
            QWidget* inside = QApplication::focusWidget();
            ASSERT_NE(inside, nullptr);
            // Inside the layer, the focus must rest on a named stop.
            EXPECT_TRUE(FocusPlace::named(inside)) << inside->metaObject()->className();
            // Changes the screen while the layer covers it, before the layer closes.
            c.meanwhile(*w);
            QPointer<QWidget> expected = control(*w, QString::fromLatin1(c.lands));
            const FocusTrail trail;
            // Escape on the focused widget inside the layer closes it, and the host must then stop
            // blocking.
            QTest::keyClick(inside, Qt::Key_Escape);
            ASSERT_FALSE(w->overlays()->blocking());
            settle();
            EXPECT_EQ(QApplication::focusWidget(), expected.data());
            EXPECT_EQ(trail.stops(), QList<QWidget*>{expected.data()}) << "never through another control first";
        }
    }
}

TEST_F(FocusTest, AnAlertOpensOnItsButtonAndTabFindsNoBlankStop)
{
    const struct {
        const char* name;
        QString message;
        bool scrolls;
    } cases[] = {
        {"short", QStringLiteral("Couldn't show it."), false},
        {"too long for the card", QStringLiteral("long ").repeated(2000), true},
    };
    for (const char* language : {"en", "es"}) {
        setLanguage(language);
        auto model = makeModel();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name);
            auto w = window(*model);
            model->setMessage(c.message);
            QWidget* alert = w->overlays()->alertCard();
            ASSERT_NE(alert, nullptr);
            auto* ok = alert->findChild<QAbstractButton*>(QStringLiteral("alertButton"));
            // The alert opens with the focus already on its button.
            ASSERT_EQ(QApplication::focusWidget(), ok);
            EXPECT_EQ(ok->accessibleName(), Text::pick("Got it", "Entendido"));
            // Tab and Shift+Tab go round the alert's named stops only.
            QList<QWidget*> stops;
            // Three Tabs and then one Backtab. Each stop must stay inside the alert and be named,
            // and the distinct stops are collected.
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(QApplication::focusWidget(), i == 3 ? Qt::Key_Backtab : Qt::Key_Tab);
                QWidget* focused = QApplication::focusWidget();
                ASSERT_TRUE(alert->isAncestorOf(focused));
                EXPECT_TRUE(FocusPlace::named(focused)) << focused->metaObject()->className();
                if (!stops.contains(focused))
                    stops.append(focused);
            }
            EXPECT_EQ(stops.size(), c.scrolls ? 2 : 1);
            // Clears the message and closes the alert, so the next case starts without one.
            model->setMessage(std::nullopt);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    }
}

TEST_F(FocusTest, TheLanguageRebuildLeavesTheKeyboardOnTheControlThatAskedForIt)
{
    auto model = makeModel();
    auto w = window(*model);
    control(*w, QStringLiteral("language"))->setFocus(Qt::TabFocusReason);
    // The language changes first, then the window rebuilds its screens.
    setLanguage("es");
    w->rebuild();
    // The box is looked up again after the rebuild and not taken from before it.
    QWidget* language = control(*w, QStringLiteral("language"));
    EXPECT_EQ(QApplication::focusWidget(), language);
    EXPECT_EQ(language->accessibleName(), QStringLiteral("Idioma"));
}
