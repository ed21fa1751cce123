/*
 * Tests the settings screen at two levels. The first level checks the text helpers in
 * SettingsTexts and DateText against fixed inputs: titles, name lines, the since-date line,
 * privacy and support URLs, picker indexes and stat figures. The second builds SettingsView over
 * an AppModel in a hidden window with an OverlayHost and drives it as a person would, with segment
 * clicks, combo activations, key events and switch clicks. It then reads back the shared defaults,
 * widget texts, accessibility names, fit results and rendered pixels. The view fixture points
 * XDG_CONFIG_HOME into the test tree and forces instant motion, and TearDown undoes both after the
 * window and model are gone.
 */
#include "design/components/accessible_buttons.h"
#include "design/components/avatar.h"
#include "model/app_environment.h"
#include "design/components/confirm_dialog.h"
#include "design/components/buttons.h"
#include "design/components/fit_label.h"
#include "design/components/overlay_host.h"
#include "design/components/segmented_control.h"
#include "design/components/settings_rows.h"
#include "design/components/switch.h"
#include "design/components/world_header.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/tray_presence.h"
#include "engine/quarantine/activity_log.h"
#include "engine/prefs/date_text.h"
#include "engine/prefs/prefs.h"
#include "engine/quarantine/quarantine.h"
#include "engine/prefs/text.h"
#include "platform/login_item.h"
#include "screens/settings/settings_texts.h"
#include "screens/settings/settings_view.h"
#include "shell/main_window.h"
#include "shell/shell_fixture.h"
#include "shell/sidebar.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QAccessible>
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolTip>

#include <functional>

namespace {

// The texts and figures, without widgets.
class SettingsTextsTest : public ShellTest {};

// Each title and name-line check reads the value it is given, so no preference has to be stored
// first.
TEST_F(SettingsTextsTest, titleNameLineAndSinceLineFollowTheStoredValues)
{
    // The title keeps only the first word of the trimmed name after "Hi, ", while the name line
    // returns the stored text untouched, padding included.
    EXPECT_EQ(SettingsTexts::title(QStringLiteral("  Ana María  ")), QStringLiteral("Hi, Ana"));
    EXPECT_EQ(SettingsTexts::nameLine(QStringLiteral("  Ana María  ")), QStringLiteral("  Ana María  "));
    // A name of only spaces counts as no name: both texts fall back to their generic wording, the
    // same as for an empty value.
    EXPECT_EQ(SettingsTexts::title(QStringLiteral("   ")), QStringLiteral("Profile & settings"));
    EXPECT_EQ(SettingsTexts::nameLine(QStringLiteral("   ")), QStringLiteral("Your profile"));
    EXPECT_EQ(SettingsTexts::title({}), QStringLiteral("Profile & settings"));
    // Outside text stays plain and on one line.
    EXPECT_EQ(SettingsTexts::title(QStringLiteral("<b>Bo</b>\nX")), QStringLiteral("Hi, <b>Bo</b>"));
    // The name line replaces a newline with a space, so a pasted two-line name still shows on one
    // line.
    EXPECT_EQ(SettingsTexts::nameLine(QStringLiteral("a\nb")), QStringLiteral("a b"));
    // A single 5000-character word is cut to its first 40 characters plus an ellipsis after the
    // greeting, so the title's length is bounded whatever is stored.
    const QString longWord(5000, u'x');
    EXPECT_EQ(SettingsTexts::title(longWord), QStringLiteral("Hi, ") + QString(40, u'x') + u'…');
    // After the language switch the greeting and both fallbacks come out in Spanish. English is
    // set back before the date checks so the rest of the test reads English texts.
    setLanguage("es");
    EXPECT_EQ(SettingsTexts::title(QStringLiteral("  Ana María  ")), QStringLiteral("Hola, Ana"));
    EXPECT_EQ(SettingsTexts::title(QStringLiteral(" ")), QStringLiteral("Perfil y ajustes"));
    EXPECT_EQ(SettingsTexts::nameLine({}), QStringLiteral("Tu perfil"));
    setLanguage("en");

    // A fixed US English locale keeps the date wording independent of the machine running the
    // test.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Missing, zero, negative and non-numeric values, the text "nan" included, all give no since
    // line: only a positive count of seconds yields one.
    for (const QVariant& none : {QVariant(), QVariant(0), QVariant(-5.0), QVariant(QStringLiteral("soon")),
                                 QVariant(QStringLiteral("nan"))})
        EXPECT_EQ(SettingsTexts::sinceLine(none, locale), std::nullopt) << none.toString().toStdString();
    const QDateTime when(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // The moment is passed as a double of seconds since the epoch, the same shape the firstLaunch
    // preference is stored in.
    const auto since = SettingsTexts::sinceLine(QVariant(static_cast<double>(when.toSecsSinceEpoch())), locale);
    ASSERT_TRUE(since.has_value());
    // The date's own spaces do not break: it wraps as one piece.
    EXPECT_EQ(*since, QStringLiteral("With Tovalin since ")
                          + DateText::dayMonthYear(when, locale).replace(u' ', QChar::Nbsp));
    // The same expectation spelled out: both spaces inside the date become no-break spaces, while
    // the prefix keeps its ordinary ones.
    EXPECT_EQ(*since, QStringLiteral("With Tovalin since March\u00A01,\u00A02026"));
    // The stored text of a double reads too (the defaults keep no types).
    EXPECT_TRUE(SettingsTexts::sinceLine(QVariant(QStringLiteral("1772366400.5")), locale).has_value());
    // The field order comes from the locale, not from DateText: month first in US English, and
    // day, month, year joined by "de" in Spanish.
    EXPECT_EQ(DateText::dayMonthYear(when, locale), QStringLiteral("March 1, 2026"));
    EXPECT_EQ(DateText::dayMonthYear(when, QLocale(QLocale::Spanish, QLocale::Spain)),
              QStringLiteral("1 de marzo de 2026"));
}

// Checks the version line, the two outgoing links and the mapping from stored values to picker
// indexes, all without widgets.
TEST_F(SettingsTextsTest, linksVersionAndPickerValues)
{
    // With neither version nor build the text falls back to "1.0 (1)"; otherwise it reads "version
    // (build)".
    EXPECT_EQ(SettingsTexts::version({}, {}), QStringLiteral("1.0 (1)"));
    EXPECT_EQ(SettingsTexts::version(QStringLiteral("2.3"), QStringLiteral("45")), QStringLiteral("2.3 (45)"));

    // One row of the privacy-link table: the configured address, whether Spanish is active, and
    // the URL expected to open.
    struct Link {
        const char* address;
        bool spanish;
        const char* opened; // empty: nothing opens
    };
    // The language parameter is added only when Spanish is off. It is joined with "&" when the
    // address already has a query and with "?" otherwise, and an empty, relative or javascript:
    // address yields an empty URL.
    const Link links[] = {
        {"https://example.org/privacy", true, "https://example.org/privacy"},
        {"https://example.org/privacy", false, "https://example.org/privacy?idioma=en"},
        {"https://example.org/privacy?v=2", false, "https://example.org/privacy?v=2&idioma=en"},
        {"https://example.org/privacy?v=2", true, "https://example.org/privacy?v=2"},
        {"", false, ""},
        {"privacy.html", false, ""},
        {"javascript:alert(1)", false, ""},
    };
    // An empty expected text means privacyUrl returned a URL whose fully encoded form is empty,
    // which the view treats as nothing to open.
    for (const Link& link : links) {
        const QUrl url = SettingsTexts::privacyUrl(QString::fromUtf8(link.address), link.spanish);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(link.opened)) << link.address;
    }
    // A plain address becomes a mailto URL with a fixed subject, percent-encoded in the full
    // encoding.
    EXPECT_EQ(SettingsTexts::supportUrl(QStringLiteral("help@example.org")).toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:help@example.org?subject=Tovalin%20para%20Linux"));
    // Empty input, text without an "@", an address carrying its own query or extra parameter, and
    // one with a space all give an invalid URL.
    for (const char* bad : {"", "nobody", "a@b.org?cc=x@y.org", "a@b.org&body=hi", "a b@c.org"})
        EXPECT_FALSE(SettingsTexts::supportUrl(QString::fromUtf8(bad)).isValid()) << bad;

    // indexOf returns -1 for a value that is not an option. An empty value maps to index 0, the
    // first entry of the language list.
    EXPECT_EQ(SettingsTexts::indexOf(SettingsTexts::languageValues(), QStringLiteral("fr")), -1);
    EXPECT_EQ(SettingsTexts::indexOf(SettingsTexts::languageValues(), QStringLiteral("es")), 1);
    EXPECT_EQ(SettingsTexts::indexOf(SettingsTexts::languageValues(), {}), 0);
    // dayIndex takes the stored text "14" as index 2 and gives index 1 for an empty value. The
    // number 5, which is not among the options, and non-numeric text both give -1.
    EXPECT_EQ(SettingsTexts::dayIndex(5), -1);
    EXPECT_EQ(SettingsTexts::dayIndex(QStringLiteral("14")), 2);
    EXPECT_EQ(SettingsTexts::dayIndex({}), 1);
    EXPECT_EQ(SettingsTexts::dayIndex(QStringLiteral("seven")), -1);

    // The log reads the shared defaults. Malformed JSON stored under the activity key after it is
    // made must give four zero figures, not a failure.
    ActivityLog garbage(*m_defaults);
    m_defaults->set(Prefs::Key::activity, QStringLiteral("{not json"));
    EXPECT_EQ(SettingsTexts::statValues(garbage, m_now, 0),
              (QStringList{QStringLiteral("0 KB"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0 KB")}));
}

// The screen over a model, in a window with its overlay host.
class SettingsViewTest : public ShellTest {
protected:
    // Runs before every view test. Motion is made instant so transitions finish in one event pass.
    void SetUp() override
    {
        ShellTest::SetUp();
        MotionGate::instance().setInstantOverride(true);
        // The caller's config home is saved so TearDown can restore it. Pointing it into the test
        // tree makes the login-item file land there and not in the real config.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_tree.path(QStringLiteral("config")).toUtf8());
        m_window = std::make_unique<QWidget>();
        // The window is never put on screen, yet it still lays out and paints, so tests can render
        // and measure it.
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->resize(916, 780);
        // The host is a child of the window, so the window owns and deletes it; dialogs the view
        // opens appear in it.
        m_host = new OverlayHost(m_window.get());
    }
    // Destroys in a fixed order: the window first, taking every view and the host with it. Views
    // hold a reference to the model, so the model must outlive them.
    void TearDown() override
    {
        m_window.reset();
        m_model.reset();
        // The config home and the motion override are restored only after the widgets and model
        // are gone, so nothing still running sees the test values.
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        MotionGate::instance().setInstantOverride(false);
        ShellTest::TearDown();
    }

    // A quarantine batch of `bytes` bytes, then the model.
    void makeWorld(qint64 bytes = 0)
    {
        // Only the test tree's home folder is allowed, so the model and the quarantine store act
        // on nothing outside it.
        AppModel::Environment env;
        env.allowedRoots = {m_tree.path(QStringLiteral("home"))};
        // With a positive size, a file of that many bytes is made under home and moved into the
        // store before the model exists, so the model finds the batch on its own.
        if (bytes > 0) {
            m_tree.sized(QStringLiteral("home/a.log"), bytes);
            Quarantine store(m_tree.path(QStringLiteral("data/Cuarentena")), env.allowedRoots);
            store.move({{m_tree.path(QStringLiteral("home/a.log")), bytes}}, m_now, 7);
        }
        m_model = makeModel(env);
        if (bytes > 0) {
            // The model learns of the batch after it is built, so the test waits up to 20000 ms
            // for a non-zero quarantine total before going on.
            ASSERT_TRUE(Waits::until([&] { return m_model->quarantined() > 0; }, 20000));
        }
    }

    // Makes a new view as a child of the window, sized to it, and returns it; the window owns it,
    // so callers may delete it early but need not.
    SettingsView* show()
    {
        auto* view = new SettingsView(*m_model, m_window.get());
        view->resize(m_window->size());
        m_window->show();
        // Raising the host after each new view keeps overlays stacked above the latest screen.
        m_host->raise();
        // One event pass lets the first layout and any queued updates run before the test reads
        // sizes or texts.
        QCoreApplication::processEvents();
        return view;
    }

    // Another screen in the window already shown (a child made later shows only when told).
    SettingsView* showAgain()
    {
        SettingsView* view = show();
        // A child created after its parent is already shown stays hidden until it is shown itself;
        // without this the second screen would have no visible geometry.
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    template <typename T>
    T* find(SettingsView* view, const char* name)
    {
        // Searches every descendant by object name and returns null when there is no match or the
        // match is of another type.
        return view->findChild<T*>(QString::fromLatin1(name));
    }

    // Clicks the centre of segment index among equal-width segments, x = width × (2·index + 1) /
    // (2·count). For example, a 300-pixel control with three options and index 2 is clicked at x =
    // 250.
    void clickSegment(SegmentedControl* control, int index)
    {
        const int count = static_cast<int>(control->options().size());
        QTest::mouseClick(control, Qt::LeftButton, {},
                          QPoint(control->width() * (2 * index + 1) / (2 * count), control->height() / 2));
    }

    // Chooses Dark, Light and Dark again on the theme control, as a person
    // would, the app repainting after each; `check` gets the step's name,
    // whether it is dark, and a picture of `view` as it then paints.
    void acrossSchemes(SettingsView* view, const std::function<void(const char*, bool, const QImage&)>& check)
    {
        // One scheme choice: the name printed in failures, the segment to click, and whether the
        // theme must then be dark.
        struct Step {
            const char* scheme;
            int segment;
            bool dark;
        };
        // Segment 2 is dark and segment 1 is light, matching the option order Automatic, Light,
        // Dark. Going back to dark checks that a second switch repaints too.
        for (const Step& step : {Step{"dark", 2, true}, Step{"light", 1, false}, Step{"dark again", 2, true}}) {
            clickSegment(find<SegmentedControl>(view, "theme"), step.segment);
            ASSERT_EQ(Theme::isDark(), step.dark) << step.scheme;
            Theme::applyScheme(); // what the app does when the preference changes
            QImage picture(view->size(), QImage::Format_ARGB32_Premultiplied);
            // The picture is filled with the ground colour first, because rendering only children
            // leaves the view's own background unpainted.
            picture.fill(Theme::color(Adaptive::Ground));
            // The render uses DrawChildren without DrawWindowBackground, so the picture shows
            // exactly what the view's widgets paint over the filled ground.
            view->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            check(step.scheme, step.dark, picture);
        }
    }

    // Selects an item the way a user's pick would arrive, then lets the resulting writes run.
    void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal a user's choice sends is
        // emitted by hand.
        emit box->activated(index);
        QCoreApplication::processEvents();
    }

    // Declared before the window, so even default destruction deletes the window, and with it
    // every view, before the model.
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window, never deleted here; it becomes dangling once the window is reset.
    OverlayHost* m_host = nullptr;
    // Holds the caller's XDG_CONFIG_HOME while the fixture runs.
    QByteArray m_oldConfig;
};

// Each control must write its own key, and the swatches, name field and out-of-range values must
// keep the display consistent.
TEST_F(SettingsViewTest, everyControlWritesItsPreference)
{
    makeWorld();
    SettingsView* view = show();
    // A read-only view of the same defaults the model writes to, so every check sees what the
    // controls stored.
    const Defaults& store = *m_defaults;

    struct Write {
        const char* what;
        std::function<void()> act;
        QString key;
        QVariant expected;
    };
    // The order matters: "light" follows "dark" and "english" follows "spanish", so every step
    // changes the stored value and the wait cannot pass on a leftover one. Both switches start on,
    // so one click stores false.
    const QList<Write> writes{
        {"dark", [&] { clickSegment(find<SegmentedControl>(view, "theme"), 2); }, Prefs::Key::appearance,
         QStringLiteral("dark")},
        {"light", [&] { clickSegment(find<SegmentedControl>(view, "theme"), 1); }, Prefs::Key::appearance,
         QStringLiteral("light")},
        {"spanish", [&] { choose(find<QComboBox>(view, "language"), 1); }, Prefs::Key::language,
         QStringLiteral("es")},
        {"english", [&] { choose(find<QComboBox>(view, "language"), 2); }, Prefs::Key::language,
         QStringLiteral("en")},
        {"ambient", [&] { QTest::mouseClick(find<Switch>(view, "ambient"), Qt::LeftButton); },
         Prefs::Key::ambientMotion, false},
        {"days", [&] { choose(find<QComboBox>(view, "days"), 3); }, Prefs::Key::quarantineDays, 30},
        {"tray", [&] { QTest::mouseClick(find<Switch>(view, "menuBar"), Qt::LeftButton); },
         Prefs::Key::showMenuBar, false},
    };
    for (const Write& write : writes) {
        write.act();
        // Values are compared as text so an expected bool false or int 30 matches however the
        // defaults store it. Each step waits up to 2000 ms for the write to land.
        ASSERT_TRUE(Waits::until([&] { return store.object(write.key).toString() == write.expected.toString(); },
                                    2000))
            << write.what << " " << store.object(write.key).toString().toStdString();
    }
    // The swatches are one choice, each named by the colour it chooses.
    const QStringList colours{QStringLiteral("Blue"), QStringLiteral("Purple"), QStringLiteral("Teal"),
                              QStringLiteral("Indigo"), QStringLiteral("Orange")};
    // Keeps the expected names in step with the palette, so the per-index name checks cannot
    // silently misalign.
    ASSERT_EQ(colours.size(), Prefs::avatarColors().size());
    for (int i = 0; i < Prefs::avatarColors().size(); ++i) {
        // Swatches are found by the names swatch0, swatch1 and so on, one per palette entry, in
        // palette order.
        auto* swatch = find<QAbstractButton>(view, QStringLiteral("swatch%1").arg(i).toLatin1().constData());
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_EQ(store.integer(Prefs::Key::profileColor, -1), i);
        EXPECT_TRUE(swatch->isChecked());
        EXPECT_EQ(swatch->accessibleName(), colours.at(i));
        // Counts checked buttons whose name starts with "swatch" across the whole view; exactly
        // one must be checked after each click.
        int checked = 0;
        for (QAbstractButton* other : view->findChildren<QAbstractButton*>()) {
            if (other->objectName().startsWith(QStringLiteral("swatch")))
                checked += other->isChecked() ? 1 : 0;
        }
        EXPECT_EQ(checked, 1) << "one colour at a time";
    }

    // The name is stored at every keystroke, spaces and all.
    auto* field = find<QLineEdit>(view, "profileNameField");
    // Leading and trailing spaces are typed too, to show the field stores them rather than
    // trimming.
    const QString typed = QStringLiteral(" Ana María ");
    for (const QChar c : typed) {
        // Each character goes in as a key event with an unknown key code and the character as
        // text, so the field inserts it as typed. The stored name must match the field after every
        // key.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(store.string(Prefs::Key::profileName, {}), field->text());
    }
    EXPECT_EQ(store.string(Prefs::Key::profileName, {}), typed);
    // The header greets by the first word only, while the card's line keeps the name exactly as
    // typed, spaces included.
    EXPECT_EQ(view->header()->titleLabel()->text(), QStringLiteral("Hi, Ana"));
    EXPECT_EQ(find<FitLabel>(view, "profileName")->text(), typed);

    // Values outside the options select nothing; colours outside the list clamp.
    m_defaults->set(Prefs::Key::language, QStringLiteral("fr"));
    // Neither "fr" nor 5 is an option, so both combos must show no selection rather than a wrong
    // one.
    m_defaults->set(Prefs::Key::quarantineDays, 5);
    QCoreApplication::processEvents();
    // The combo is looked up again each time, because a language change can replace the controls.
    ASSERT_TRUE(Waits::until([&] { return find<QComboBox>(view, "language") != nullptr; }));
    EXPECT_EQ(find<QComboBox>(view, "language")->currentIndex(), -1);
    EXPECT_EQ(find<QComboBox>(view, "days")->currentIndex(), -1);
    const QList<GradientPair>& pairs = Prefs::avatarColors();
    // A stored colour past the end paints the last pair and one below zero paints the first. No
    // swatch is checked in either case, so the clamp affects only the avatar.
    for (const auto& [stored, pair] : {std::pair{9, pairs.last()}, std::pair{-1, pairs.first()}}) {
        m_defaults->set(Prefs::Key::profileColor, stored);
        const Avatar* avatar = find<Avatar>(view, "profileAvatar");
        EXPECT_EQ(avatar->colors(), (QList<QColor>{Brand::toColor(pair[0]), Brand::toColor(pair[1])})) << stored;
        // Filters descendants by the "swatch" name prefix, the same way the count above does.
        for (QAbstractButton* swatch : view->findChildren<QAbstractButton*>()) {
            if (swatch->objectName().startsWith(QStringLiteral("swatch"))) {
                EXPECT_FALSE(swatch->isChecked()) << stored;
            }
        }
    }
}

// The two "Show" buttons are heard by what each shows, in both languages,
// and Space shows it; the colours are one choice of radio buttons, named by
// their colour, chosen by the arrows as radio buttons are.
TEST_F(SettingsViewTest, eachShowSaysWhatItShowsAndTheColoursAreOneChoice)
{
    // Installed before any view is made, so the buttons the views create pick it up.
    AccessibleButtons::install();
    makeWorld();
    // With the welcome finished and the tour ended, each case's shown() starts false and only the
    // button press can make it true.
    m_model->finishOnboarding(false); // the welcome was seen once
    m_model->endTour();                // and the tour
    struct Case {
        const char* button;
        QString english;
        QString spanish;
        std::function<bool()> shown;
    };
    // The welcome counts as shown when the model is no longer onboarded; the tour counts as shown
    // when it is back at step 0.
    const Case cases[] = {
        {"showWelcome", QStringLiteral("Show the welcome"), QStringLiteral("Ver la bienvenida"),
         [this] { return !m_model->onboarded(); }},
        {"takeTour", QStringLiteral("Show the tour"), QStringLiteral("Ver el recorrido"),
         [this] { return m_model->tour().step == 0; }},
    };
    for (const Case& c : cases) {
        // Each case builds a Spanish view, then an English one, deleting each so only one settings
        // screen sits in the window at a time.
        SCOPED_TRACE(c.button);
        setLanguage("es");
        SettingsView* view = showAgain();
        EXPECT_EQ(find<QAbstractButton>(view, c.button)->accessibleName(), c.spanish);
        delete view;
        setLanguage("en");
        view = showAgain();
        auto* button = find<QAbstractButton>(view, c.button);
        EXPECT_EQ(button->accessibleName(), c.english);
        // The accessibility layer must report the same name the widget carries, in English after
        // the switch back.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), c.english);
        EXPECT_FALSE(c.shown());
        // Keyboard focus needs an active window, and this one never reaches the screen, so it is
        // made active by hand.
        QApplication::setActiveWindow(m_window.get());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_TRUE(c.shown());
        delete view;
    }

    SettingsView* view = showAgain();
    QList<QAbstractButton*> swatches;
    for (int i = 0; i < Prefs::avatarColors().size(); ++i)
        swatches << find<QAbstractButton>(view, QStringLiteral("swatch%1").arg(i).toLatin1().constData());
    for (QAbstractButton* swatch : swatches) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(swatch);
        EXPECT_EQ(iface->role(), QAccessible::RadioButton);
    }
    // Nothing has stored a colour yet, so index 0 is the one checked.
    EXPECT_TRUE(swatches.first()->isChecked()) << "the stored colour, 0 at first";
    QApplication::setActiveWindow(m_window.get());
    swatches.first()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(swatches.first()->hasFocus()) << QApplication::focusWidget();
    // The Right arrow moves the choice as radio buttons do: focus, check state and the stored
    // index all advance to 1.
    QTest::keyClick(swatches.first(), Qt::Key_Right);
    EXPECT_EQ(m_defaults->integer(Prefs::Key::profileColor, -1), 1);
    EXPECT_TRUE(swatches.at(1)->hasFocus());
    EXPECT_TRUE(swatches.at(1)->isChecked());
    EXPECT_FALSE(swatches.first()->isChecked());
    // Space on the focused swatch re-checks it rather than toggling it off, so the choice stays at
    // 1.
    QTest::keyClick(swatches.at(1), Qt::Key_Space);
    EXPECT_EQ(m_defaults->integer(Prefs::Key::profileColor, -1), 1) << "Space keeps the colour chosen";
    EXPECT_TRUE(swatches.at(1)->isChecked());
    // Tab leaves the colours at once: they are one stop.
    QTest::keyClick(swatches.at(1), Qt::Key_Tab);
    for (QAbstractButton* swatch : swatches)
        EXPECT_FALSE(swatch->hasFocus());
}

// Uses the smallest window the app allows, minus the sidebar, for the narrowest screen the card
// must fit.
TEST_F(SettingsViewTest, theProfileNameFitsTheSmallestWindowOrIsWholeInItsTooltipAndToAScreenReader)
{
    makeWorld();
    // The screen area of the smallest window.
    m_window->resize(MainWindow::kMinimumSize.width() - Sidebar::kWidth, MainWindow::kMinimumSize.height());
    // One name to try: its text, whether Spanish is active, and whether it must fit without being
    // cut.
    struct Case {
        const char* name;
        bool spanish;
        bool whole; // shown uncut
    };
    // Empty names and names up to three words must fit whole. Only the very long Spanish name may
    // be cut.
    const Case cases[] = {
        {"", false, true},
        {"", true, true},
        {"Ana María", false, true},
        {"Lucía Fernández", true, true},
        {"Maximiliano Hernández", false, true},
        {"María de los Ángeles Fernández-Villaverde y Castellanos", true, false},
    };
    SettingsView* view = show();
    for (const Case& c : cases) {
        // The language is set before the name because a language change rebuilds the card,
        // replacing the label found below.
        setLanguage(c.spanish ? "es" : "en");
        m_defaults->set(Prefs::Key::profileName, QString::fromUtf8(c.name));
        // A new language rebuilds the card; then its layout settles.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto* line = find<FitLabel>(view, "profileName");
        ASSERT_TRUE(line);
        EXPECT_LT(line->width(), 240) << c.name; // beside the avatar, in the card's fixed width
        const QString shown = SettingsTexts::nameLine(QString::fromUtf8(c.name));
        EXPECT_EQ(line->text(), shown);
        // fitted() reports how the label drew its text. A cut name may shrink the text, but never
        // below 15 pixels.
        const FitResult fit = line->fitted();
        EXPECT_EQ(fit.elided, !c.whole) << c.name;
        EXPECT_GE(fit.pixelSize, 15) << c.name; // shrunk a little at most
        EXPECT_EQ(line->accessibleName(), shown) << c.name;
        // A tooltip help event at (4, 4) inside the label. A cut name must answer with the whole
        // name, HTML-escaped and wrapped in <qt>, so it shows as rich text of the plain name; a
        // whole name shows no tooltip.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), line->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(line, &help);
        if (c.whole)
            EXPECT_FALSE(QToolTip::isVisible()) << c.name;
        else
            EXPECT_EQ(QToolTip::text(), QStringLiteral("<qt>") + shown.toHtmlEscaped() + QStringLiteral("</qt>"));
        // Hidden after each case so the next case's visibility check sees only its own tooltip.
        QToolTip::hideText();
    }
}

// Words that must stay whole at the default and the smallest window, in
// both languages: every choice of the theme control (its 250 points), every
// stat tile's label, and a large figure, which shrinks before it is cut.
TEST_F(SettingsViewTest, theThemeChoicesAndTheStatTilesFitInBothLanguagesAndWindowSizes)
{
    makeWorld();
    struct Case {
        const char* window;
        QSize size;
        bool spanish;
    };
    // The same smallest screen area as the profile-name test: the app's minimum size minus the
    // sidebar.
    const QSize smallest(MainWindow::kMinimumSize.width() - Sidebar::kWidth, MainWindow::kMinimumSize.height());
    const Case cases[] = {
        {"default", QSize(916, 780), false},
        {"default", QSize(916, 780), true},
        {"smallest", smallest, false},
        {"smallest", smallest, true},
    };
    SettingsView* view = show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.spanish ? " es" : " en"));
        // Both are resized because the view is sized by hand in show(), not by a layout of the
        // window.
        m_window->resize(c.size);
        view->resize(c.size);
        setLanguage(c.spanish ? "es" : "en");
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Fetched again for each case, since the language change just above can rebuild the
        // control.
        auto* theme = find<SegmentedControl>(view, "theme");
        ASSERT_TRUE(theme);
        // Every theme option must fit unelided on exactly one line, with its text unchanged.
        for (int i = 0; i < theme->options().size(); ++i) {
            const FitResult fit = theme->labelFit(i);
            EXPECT_FALSE(fit.elided) << theme->options().at(i).toStdString();
            EXPECT_EQ(fit.lines, QStringList{theme->options().at(i)});
        }
        // The four tiles are named stat0 to stat3, and each one's current label must fit whole at
        // the tile's width.
        for (int i = 0; i < 4; ++i) {
            auto* stat = find<MiniStat>(view, QStringLiteral("stat%1").arg(i).toLatin1().constData());
            ASSERT_TRUE(stat);
            EXPECT_FALSE(MiniStat::fit(stat->value(), stat->label(), stat->width()).label.elided)
                << stat->label().toStdString();
            // A figure far past today's: smaller, and whole.
            for (const QString& figure : {Text::bytes(12'345'678'900'000), QStringLiteral("12345")}) {
                // The fit is computed for the tile's current label and width. A very large byte
                // count and a five-digit number must shrink rather than be elided.
                const FitResult value = MiniStat::fit(figure, stat->label(), stat->width()).value;
                EXPECT_FALSE(value.elided) << figure.toStdString() << " in " << stat->width();
            }
        }
    }
}

// Also checks that the card follows later preference writes without the screen being rebuilt.
TEST_F(SettingsViewTest, profileCardShowsTheStoredNameAndTheSinceLineOnlyForAPositiveDate)
{
    makeWorld();
    // The padded name is stored before the view exists, so this checks what a new screen reads at
    // start.
    m_defaults->set(Prefs::Key::profileName, QStringLiteral("  Ana María  "));
    SettingsView* view = show();
    EXPECT_EQ(view->header()->titleLabel()->text(), QStringLiteral("Hi, Ana"));
    EXPECT_EQ(find<FitLabel>(view, "profileName")->text(), QStringLiteral("  Ana María  "));
    EXPECT_EQ(find<QLineEdit>(view, "profileNameField")->text(), QStringLiteral("  Ana María  "));

    // A later write of only spaces updates the header and card at once, falling back to the
    // generic texts.
    m_defaults->set(Prefs::Key::profileName, QStringLiteral("    "));
    EXPECT_EQ(view->header()->titleLabel()->text(), QStringLiteral("Profile & settings"));
    EXPECT_EQ(find<FitLabel>(view, "profileName")->text(), QStringLiteral("Your profile"));

    auto* since = find<QLabel>(view, "profileSince");
    // Zero, negative and non-numeric first-launch values hide the since label. isVisibleTo(view)
    // checks the label's own visibility within the view, independent of the window.
    for (const QVariant& none : {QVariant(0), QVariant(-3.5), QVariant(QStringLiteral("yesterday"))}) {
        m_defaults->set(Prefs::Key::firstLaunch, none);
        EXPECT_FALSE(since->isVisibleTo(view)) << none.toString().toStdString();
    }
    // With the key removed altogether the label stays hidden.
    m_defaults->remove(Prefs::Key::firstLaunch);
    EXPECT_FALSE(since->isVisibleTo(view));
    // A positive seconds value shows the label, with the same prefix the text helper produces.
    m_defaults->set(Prefs::Key::firstLaunch, 1772366400.0);
    EXPECT_TRUE(since->isVisibleTo(view));
    EXPECT_TRUE(since->text().startsWith(QStringLiteral("With Tovalin since ")));

    // A long, many-lined, marked-up name is stored as typed and shown plain.
    QString awkward = QStringLiteral("<b>Zoë</b>\nשלום 👩‍💻 e\u0301");
    // The name is padded past 10000 characters with repeated words to test a very long value.
    while (awkward.size() < 10000)
        awkward += QStringLiteral(" more");
    auto* field = find<QLineEdit>(view, "profileNameField");
    // setText and insert are programmatic and do not emit textEdited, so the signal a typed edit
    // sends is emitted by hand.
    field->setText(QString());
    field->insert(awkward);
    // The stored name must equal the pasted text exactly, newline and markup included.
    emit field->textEdited(field->text());
    EXPECT_EQ(m_defaults->string(Prefs::Key::profileName, {}), awkward);
    EXPECT_FALSE(find<FitLabel>(view, "profileName")->text().contains(u'\n'));
    // The header title is set as plain text, so markup in a name is shown literally rather than
    // rendered.
    EXPECT_EQ(view->header()->titleLabel()->textFormat(), Qt::PlainText);
}

// Counts the layout passes a widget is asked for.
class LayoutRequests : public QObject {
public:
    // Watches through an event filter. It has no parent, so it lives as long as the test's local
    // variable and must not outlive the widget it watches.
    explicit LayoutRequests(QWidget* watched) { watched->installEventFilter(this); }
    // Layout requests seen since construction.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds 1 for each LayoutRequest event, since the comparison converts to 0 or 1.
        count += event->type() == QEvent::LayoutRequest;
        // Returning false lets every event still reach the widget, so watching changes nothing.
        return false;
    }
};

// Typing that changes only text past the first word must update the texts without asking the page
// for a new layout.
TEST_F(SettingsViewTest, typingPastTheFirstNameLaysOutNothingAgain)
{
    makeWorld();
    // The first word is already in place, so the typed letters below never change the header's
    // greeting.
    m_defaults->set(Prefs::Key::profileName, QStringLiteral("Ana M"));
    SettingsView* view = show();
    QCoreApplication::processEvents();
    // The scroll area's content widget is the page watched for layout requests.
    LayoutRequests page(view->scrollArea()->widget());
    auto* field = find<QLineEdit>(view, "profileNameField");
    field->setFocus();
    // Moves the cursor to the end without selecting, so the keys are appended.
    field->end(false);
    // Four keys turn "Ana M" into "Ana Maria", with events processed after each so any queued
    // layout would be counted.
    for (const char* key : {"a", "r", "i", "a"}) {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString::fromLatin1(key), Qt::NoModifier);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(m_defaults->string(Prefs::Key::profileName, {}), QStringLiteral("Ana Maria"));
    EXPECT_EQ(find<FitLabel>(view, "profileName")->text(), QStringLiteral("Ana Maria"));
    EXPECT_EQ(find<Avatar>(view, "profileAvatar")->name(), QStringLiteral("Ana Maria"));
    // The greeting is unchanged because the first word did not change.
    EXPECT_EQ(view->header()->titleLabel()->text(), QStringLiteral("Hi, Ana"));
    // No layout pass was requested on the page while the name, avatar and card line changed.
    EXPECT_EQ(page.count, 0);
}

TEST_F(SettingsViewTest, eraseTakesOnlyTheTenKeysAndBringsTheWelcomeBack)
{
    // One 4096-byte file is quarantined, giving the quarantine tile a non-zero figure that must
    // survive the erase.
    makeWorld(4096);
    // One activity record makes the second tile read "1" before the erase.
    ActivityLog(*m_defaults).record(2048, m_now);
    m_model->finishOnboarding(false);
    // The tour flag, weekly reminder, language and first launch are stored so the test can check
    // which ones the erase keeps or resets.
    m_defaults->set(QStringLiteral("tour_v1"), true);
    m_defaults->set(Prefs::Key::remindersWeekly, true);
    m_defaults->set(Prefs::Key::profileName, QStringLiteral("Ana"));
    m_defaults->set(Prefs::Key::language, QStringLiteral("en"));
    m_defaults->set(Prefs::Key::firstLaunch, 1000.0);
    // A real login entry is registered in the test's config tree. registerItem returns no error
    // text on success.
    ASSERT_EQ(LoginItem::registerItem(), std::nullopt);
    // Both the model's quarantine total and the tile's text are remembered for comparison after
    // the erase.
    const qint64 quarantined = m_model->quarantined();
    SettingsView* view = show();
    auto stat = [&](int i) { return find<MiniStat>(view, QStringLiteral("stat%1").arg(i).toLatin1().constData()); };
    EXPECT_EQ(stat(1)->value(), QStringLiteral("1"));
    const QString quarantineTile = stat(3)->value();

    // Cancel, then Escape: nothing changes.
    for (const auto key : {Qt::Key_unknown, Qt::Key_Escape}) {
        QTest::mouseClick(find<QAbstractButton>(view, "erase"), Qt::LeftButton);
        ASSERT_NE(view->dialog(), nullptr);
        EXPECT_EQ(view->dialog()->title(), QStringLiteral("Erase your Tovalin data?"));
        // Key_unknown marks the case that clicks Cancel; the other case presses Escape on the
        // dialog.
        if (key == Qt::Key_unknown)
            QTest::mouseClick(view->dialog()->cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(view->dialog(), key);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_defaults->string(Prefs::Key::profileName, {}), QStringLiteral("Ana"));
        EXPECT_TRUE(m_model->onboarded());
    }
    // Return never confirms.
    QTest::mouseClick(find<QAbstractButton>(view, "erase"), Qt::LeftButton);
    ASSERT_NE(view->dialog(), nullptr);
    // Return on the focused confirm button does not confirm; only a click does, so the name must
    // still be stored.
    QTest::keyClick(view->dialog()->confirmButton(), Qt::Key_Return);
    EXPECT_EQ(m_defaults->string(Prefs::Key::profileName, {}), QStringLiteral("Ana"));

    QTest::mouseClick(find<QAbstractButton>(view, "erase"), Qt::LeftButton);
    ASSERT_NE(view->dialog(), nullptr);
    QTest::mouseClick(view->dialog()->confirmButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    // These keys must have no stored value after the confirmed erase.
    for (const QString& key : {Prefs::Key::profileName, Prefs::Key::profileColor, Prefs::Key::appearance,
                               Prefs::Key::language, Prefs::Key::onboarded, Prefs::Key::activity})
        EXPECT_FALSE(m_defaults->hasStoredValue(key)) << key.toStdString();
    // First launch is written again with a time later than the stored 1000, not left as it was.
    EXPECT_GT(m_defaults->doubleValue(Prefs::Key::firstLaunch, 0), 1000.0);
    // The tour flag, weekly reminder and login entry survive the erase.
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("tour_v1"), false));
    EXPECT_TRUE(m_defaults->boolValue(Prefs::Key::remindersWeekly, false));
    EXPECT_TRUE(QFileInfo::exists(LoginItem::filePath()));
    EXPECT_FALSE(m_model->onboarded());
    // The quarantine itself is untouched, and its tile below shows the same figure as before.
    EXPECT_EQ(m_model->quarantined(), quarantined);
    // The tiles update after the erase, and stat(0) may briefly be missing, so both are checked
    // for up to 2000 ms.
    ASSERT_TRUE(Waits::until([&] { return stat(0) && stat(0)->value() == QStringLiteral("0 KB"); }, 2000));
    EXPECT_EQ(stat(1)->value(), QStringLiteral("0"));
    EXPECT_EQ(stat(2)->value(), QStringLiteral("0"));
    EXPECT_EQ(stat(3)->value(), quarantineTile);
    EXPECT_EQ(view->header()->titleLabel()->text(), QStringLiteral("Profile & settings"));
}

TEST_F(SettingsViewTest, emptyIsOfferedFromOneByteAndOnlyTheDestructiveButtonPurges)
{
    // The first view sees an empty quarantine, with the button hidden and the row's hint saying
    // so.
    makeWorld();
    {
        SettingsView* view = show();
        EXPECT_FALSE(find<QAbstractButton>(view, "empty")->isVisibleTo(view));
        EXPECT_EQ(find<SettingsRow>(view, "emptyRow")->hintLabel()->text(),
                  QStringLiteral("The quarantine is empty: you can uninstall without leaving anything behind."));
        // The view is deleted before the model it references is reset.
        delete view;
    }
    m_model.reset();
    // A single byte in quarantine is enough to offer emptying.
    makeWorld(1);
    SettingsView* view = show();
    auto* empty = find<QAbstractButton>(view, "empty");
    ASSERT_TRUE(empty->isVisibleTo(view));
    // With something quarantined the hint changes to its counting form.
    EXPECT_TRUE(find<SettingsRow>(view, "emptyRow")->hintLabel()->text().startsWith(QStringLiteral("There are ")));

    QTest::mouseClick(empty, Qt::LeftButton);
    ASSERT_NE(view->dialog(), nullptr);
    // The dialog title is derived from the current quarantine total.
    EXPECT_EQ(view->dialog()->title(), SettingsTexts::emptyTitle(m_model->quarantined()));
    // Return on the dialog does not purge. The short wait gives any queued purge time to show, and
    // one batch must remain.
    QTest::keyClick(view->dialog(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(m_model->batches().size(), 1);

    QTest::mouseClick(empty, Qt::LeftButton);
    ASSERT_NE(view->dialog(), nullptr);
    // Only a click on the confirm button purges. The button then hides, since nothing is left to
    // empty.
    QTest::mouseClick(view->dialog()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return m_model->batches().isEmpty(); }, 20000));
    ASSERT_TRUE(Waits::until([&] { return !empty->isVisibleTo(view); }, 2000));
}

TEST_F(SettingsViewTest, openAtLoginShowsTheRealStateAndSaysWhyItFailed)
{
    makeWorld();
    SettingsView* view = show();
    auto* login = find<Switch>(view, "login");
    // The config tree starts with no autostart entry, so the switch starts off.
    EXPECT_FALSE(login->isOn());

    // The first click registers a real entry, reports Enabled and posts no message. The second
    // click removes the file.
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_TRUE(login->isOn());
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::Enabled);
    EXPECT_FALSE(m_model->message().has_value());
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_FALSE(login->isOn());
    EXPECT_FALSE(QFileInfo::exists(LoginItem::filePath()));

    {
        // The fake's registerItem returns an error text, so the switch stays off and the model
        // shows that text after a fixed prefix.
        auto fake = std::make_shared<LoginItem::Fake>();
        fake->registerItem = [] { return std::optional<QString>(QStringLiteral("no room")); };
        // The fake applies only within this block and is gone when the block ends.
        LoginItem::ScopedFake scoped(fake);
        QTest::mouseClick(login, Qt::LeftButton);
        EXPECT_FALSE(login->isOn());
        EXPECT_EQ(m_model->message(), std::optional<QString>(QStringLiteral("The system didn't allow it: no room")));
    }
    // The message is cleared between cases so each check sees only its own.
    m_model->setMessage(std::nullopt);
    {
        auto fake = std::make_shared<LoginItem::Fake>();
        fake->registerItem = [] { return std::optional<QString>(); };
        // Here registration succeeds but the status needs approval: the switch stays off and the
        // approval text is shown.
        fake->status = [] { return LoginItem::Status::RequiresApproval; };
        LoginItem::ScopedFake scoped(fake);
        QTest::mouseClick(login, Qt::LeftButton);
        EXPECT_FALSE(login->isOn());
        EXPECT_EQ(m_model->message(), std::optional<QString>(SettingsTexts::loginApproval()));
    }
    // A file where the folder should be: the system's reason, still off.
    m_model->setMessage(std::nullopt);
    // The autostart folder is replaced by a file, so real registration fails and the switch stays
    // off with the system's reason.
    ASSERT_TRUE(QDir(m_tree.path(QStringLiteral("config/autostart"))).removeRecursively());
    m_tree.file(QStringLiteral("config/autostart"), "x");
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_FALSE(login->isOn());
    ASSERT_TRUE(m_model->message().has_value());
    EXPECT_TRUE(m_model->message()->startsWith(QStringLiteral("The system didn't allow it: ")));

    // A new screen reads the entry again.
    QFile::remove(m_tree.path(QStringLiteral("config/autostart")));
    // An entry registered outside the screen must be what a new screen reads.
    ASSERT_EQ(LoginItem::registerItem(), std::nullopt);
    SettingsView* again = show();
    EXPECT_TRUE(find<Switch>(again, "login")->isOn());
    // Opening the screen raises no dialog.
    EXPECT_EQ(again->dialog(), nullptr);
}

TEST_F(SettingsViewTest, theLoginHintFollowsTheTraysRememberedAnswer)
{
    makeWorld();
    // The tray is on, so the login hint depends on whether the tray was found.
    m_model->setShowMenuBar(true);
    const auto hint = [&](SettingsView* view) { return find<SettingsRow>(view, "loginRow")->hintLabel()->text(); };
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        // What the tray found when it started: the screen does not ask again.
        TrayPresence::remember(present);
        // The remembered answer alone decides the hint; the screen uses it without checking again.
        EXPECT_EQ(hint(show()), SettingsTexts::loginHint(present));
    }
    // Nobody asked yet: asked now (this session has no tray) and remembered.
    TrayPresence::forget();
    // With nothing remembered, the screen checks for a tray, finds none in this session, and
    // stores false.
    EXPECT_EQ(hint(show()), SettingsTexts::loginHint(false));
    EXPECT_EQ(TrayPresence::known(), std::optional<bool>(false));
}

TEST_F(SettingsViewTest, aLanguageSwitchRedrawsEveryTextButTheLanguageNames)
{
    makeWorld();
    SettingsView* view = show();
    auto* language = find<QComboBox>(view, "language");
    // The language names stay in their own language in both interface languages; only the first
    // entry is translated.
    const QStringList englishItems{QStringLiteral("Like the system"), QStringLiteral("Español"),
                                   QStringLiteral("English")};
    QStringList items;
    for (int i = 0; i < language->count(); ++i)
        items << language->itemText(i);
    EXPECT_EQ(items, englishItems);
    EXPECT_EQ(find<SegmentedControl>(view, "theme")->options(),
              (QStringList{QStringLiteral("Automatic"), QStringLiteral("Light"), QStringLiteral("Dark")}));
    EXPECT_EQ(find<SettingsGroup>(view, "groupAbout")->title(), QStringLiteral("About"));

    // Choosing Spanish can rebuild the screen, so the test waits up to 2000 ms for the rebuilt
    // About group's Spanish title.
    choose(language, 1);
    ASSERT_TRUE(Waits::until([&] { return find<SettingsGroup>(view, "groupAbout")
                                          && find<SettingsGroup>(view, "groupAbout")->title()
                                              == QStringLiteral("Acerca de"); },
                                2000));
    // The combo is found again, because the rebuild replaced the old one.
    language = find<QComboBox>(view, "language");
    EXPECT_EQ(language->itemText(0), QStringLiteral("Como el sistema"));
    EXPECT_EQ(language->itemText(1), QStringLiteral("Español"));
    EXPECT_EQ(language->itemText(2), QStringLiteral("English"));
    // The rebuilt combo selects the stored language.
    EXPECT_EQ(language->currentIndex(), 1);
    EXPECT_EQ(find<SegmentedControl>(view, "theme")->options(),
              (QStringList{QStringLiteral("Automático"), QStringLiteral("Claro"), QStringLiteral("Oscuro")}));
    EXPECT_EQ(view->header()->titleLabel()->text(), QStringLiteral("Perfil y ajustes"));
    // Swatch names are translated along with the visible texts.
    EXPECT_EQ(find<QAbstractButton>(view, "swatch0")->accessibleName(), QStringLiteral("Azul"));
    // No English row title is left behind.
    for (const SettingsRow* row : view->findChildren<SettingsRow*>()) {
        // No row may keep any of these English titles after the switch.
        for (const char* english : {"Theme", "Language", "Time in quarantine", "Open at login", "Weekly reminder",
                                    "Take the tour", "Support"})
            EXPECT_NE(row->titleLabel()->text(), QString::fromUtf8(english));
    }
}

TEST_F(SettingsViewTest, noTextNamesAnotherSystemsFacilityInEitherLanguage)
{
    makeWorld();
    for (const char* language : {"en", "es"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        // Each language gets its own view, deleted when the iteration ends.
        const std::unique_ptr<SettingsView> view(show());
        QStringList texts;
        // Label texts, accessible names and tooltips of every descendant are collected, covering
        // what is shown and what is heard.
        for (const QLabel* label : view->findChildren<QLabel*>())
            texts << label->text();
        for (const QWidget* widget : view->findChildren<QWidget*>())
            texts << widget->accessibleName() << widget->toolTip();
        // Case-insensitive, with whole-word matches only, so a listed name inside a longer word
        // does not count.
        static const QRegularExpression foreign(
            QStringLiteral("\\b(Full Disk Access|acceso total al disco|Mac|iCloud|Finder|Gatekeeper|FileVault|"
                           "System Settings)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        for (const QString& text : std::as_const(texts))
            EXPECT_FALSE(text.contains(foreign)) << text.toStdString();
    }
    // English is restored for the tests that follow.
    setLanguage("en");
}

// The ink drawn in `area` of a picture: the pixel that differs most from
// the card under it.
QColor inkIn(const QImage& picture, const QRect& area, const QColor& card)
{
    // Starts from the card colour at a score of 1, so a pixel must score above 1 to be chosen.
    // With no such pixel the card colour is returned, and the first of equally scored pixels wins.
    QColor best = card;
    double most = 1;
    // Both bounds are inclusive, since QRect's bottom and right are the last row and column inside
    // the area.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (const double c = Theme::contrast(pixel, card); c > most) {
                most = c;
                best = pixel;
            }
        }
    }
    return best;
}

// The ink that `label`'s text is drawn in, read from a picture of `view`.
QColor inkIn(const QImage& picture, const QWidget* view, const QWidget* label, const QColor& card)
{
    // The label's origin is mapped into the view's coordinates, which requires the label to be a
    // descendant of the view.
    return inkIn(picture, QRect(label->mapTo(view, QPoint(0, 0)), label->size()), card);
}

// The largest difference of one channel between two colours.
int channelDistance(const QColor& a, const QColor& b)
{
    // For example, colours (10, 20, 30) and (13, 18, 40) give max(3, 2, 10) = 10.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Each symbol must be drawn in, and each row must report, the accent of whichever scheme is
// current.
TEST_F(SettingsViewTest, aSchemeSwitchRepaintsTheRowsSymbolsInTheNewSchemesTints)
{
    makeWorld();
    // Clearing the forced value lets the stored appearance decide the scheme, as it does in the
    // app.
    Theme::forceDark(std::nullopt);
    m_defaults->set(Prefs::Key::appearance, QStringLiteral("light"));
    Theme::applyScheme();
    SettingsView* view = show();
    // The theme row's symbol is in the blue accent, the ambient row's in the cyan one.
    const SettingsRow* theme = view->findChildren<SettingsRow*>().value(0);
    ASSERT_NE(theme, nullptr);
    // The ambient row is found by its English title, so this test relies on English texts.
    const SettingsRow* ambient = nullptr;
    for (const SettingsRow* row : view->findChildren<SettingsRow*>()) {
        if (row->titleLabel()->text() == QStringLiteral("Ambient animations"))
            ambient = row;
    }
    ASSERT_NE(ambient, nullptr);
    // The badge: the row's first column, its padding in.
    const auto badge = [&](const SettingsRow* row) {
        return QRect(row->mapTo(view, QPoint(SettingsRow::kPadX, 0)), QSize(SettingsRow::kBadge, row->height()));
    };
    acrossSchemes(view, [&](const char* scheme, bool dark, const QImage& shot) {
        const QColor card = Theme::color(Adaptive::Card, dark);
        for (const auto& [row, accent] : {std::pair{theme, Accent::Blue}, std::pair{ambient, Accent::Cyan}}) {
            const QColor symbol = inkIn(shot, badge(row), card);
            const QColor expected = Theme::accent(accent, dark);
            // A tolerance of 6 per channel allows for antialiased edges around the symbol's
            // strongest pixel.
            EXPECT_LE(channelDistance(symbol, expected), 6)
                << row->titleLabel()->text().toStdString() << " in " << scheme << ": " << symbol.name().toStdString()
                << " for " << expected.name().toStdString();
            // The row's reported tint must equal the new scheme's accent exactly.
            EXPECT_EQ(row->tint(), expected) << scheme;
        }
    });
    // Forcing light and applying it leaves later tests in a known scheme.
    Theme::forceDark(false);
    Theme::applyScheme();
}

TEST_F(SettingsViewTest, aSchemeSwitchRepaintsItsLabelsInTheNewColoursAtOnce)
{
    makeWorld();
    m_defaults->set(Prefs::Key::profileName, QStringLiteral("Ana"));
    Theme::forceDark(std::nullopt); // the preference decides, as in the app
    m_defaults->set(Prefs::Key::appearance, QStringLiteral("light"));
    Theme::applyScheme();
    SettingsView* view = show();
    // The first row's title and the profile name are captured once and checked again after each
    // switch.
    const SettingsRow* row = view->findChildren<SettingsRow*>().value(0);
    ASSERT_NE(row, nullptr);
    const QLabel* title = row->titleLabel();
    const QWidget* name = find<FitLabel>(view, "profileName");
    ASSERT_NE(name, nullptr);
    acrossSchemes(view, [&](const char* scheme, bool dark, const QImage& shot) {
        // The same labels, not a rebuilt screen, in the new scheme's inks.
        ASSERT_EQ(view->findChildren<SettingsRow*>().value(0), row) << scheme;
        const QColor card = Theme::color(Adaptive::Card, dark);
        for (const auto& [what, label] : {std::pair{"row title", static_cast<const QWidget*>(title)},
                                          std::pair{"profile name", name}}) {
            const QColor ink = inkIn(shot, view, label, card);
            // The ink must reach a contrast of at least 4.5 against the card of the current
            // scheme.
            EXPECT_GE(Theme::contrast(ink, card), 4.5) << what << " in " << scheme;
            // Light ink on the dark card, dark ink on the white one.
            EXPECT_EQ(ink.lightness() > card.lightness(), dark) << what << " in " << scheme;
        }
    });
    // The scheme is returned to forced light for the tests that follow.
    Theme::forceDark(false);
    Theme::applyScheme();
}

} // namespace
