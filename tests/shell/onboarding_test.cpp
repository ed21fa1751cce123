/*
 * Drives OnboardingView off-screen through its four scenes, by keys, clicks, typed names and
 * language switches. The show helper builds a view and steps it to a chosen scene, and land
 * advances the clock until no step is in flight, so every check reads a settled scene. The find
 * helper looks up a control by object name but returns only one visible in the view, which lets an
 * absent control be told from one lingering in a scene already left. The tests cover key stepping,
 * the controls on each scene, storing the name, retranslation, where focus lands and what a screen
 * reader hears.
 */
#include "shell_fixture.h"

#include "design/components/home_pieces.h"
#include "engine/prefs/prefs.h"
#include "model/tour_progress.h"
#include "shell/onboarding_scenes.h"
#include "shell/onboarding_view.h"
#include "support/waits.h"

#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

class OnboardingTest : public ShellTest {
protected:
    // Each scene stepped past is a stepForward, and the view lands only once at the end. For scene
    // 2 that is two stepForward calls and then one land. A step made while another runs lands the
    // earlier one, so the view always ends on the asked-for scene.
    std::unique_ptr<OnboardingView> show(AppModel& model, int scene = 0)
    {
        auto view = std::make_unique<OnboardingView>(model);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(1180, 780);
        view->show();
        for (int i = 0; i < scene; ++i)
            view->stepForward();
        land(*view);
        return view;
    }

    // Moves the clock past a step and waits until the frame timer has seen it.
    void land(const OnboardingView& view)
    {
        // 2000 ms is taken to outlast one step's run. The wait then gives the frame timer up to
        // 5000 ms to see it and clear stepping().
        advance(2000);
        EXPECT_TRUE(Waits::until([&] { return !view.stepping(); }, 5000));
    }

    // T defaults to QWidget, so a check that only needs presence can leave the type out; a nullptr
    // result means no visible control of that name.
    template <typename T = QWidget>
    static T* find(const QWidget& view, const char* name)
    {
        // Blocks of left scenes linger until deleted: the one shown counts.
        for (T* w : view.findChildren<T*>(QString::fromLatin1(name))) {
            if (w->isVisibleTo(&view))
                return w;
        }
        return nullptr;
    }

    // A missing label yields an empty string, so the comparison fails and the test does not crash.
    static QString text(const QWidget& view, const char* name)
    {
        const QLabel* label = find<QLabel>(view, name);
        return label ? label->text() : QString();
    }
};

TEST_F(OnboardingTest, KeysStepOnceAndFinishOnTheLastScene)
{
    enum class Where { View, NameField, SkipButton };
    struct Case {
        const char* name;
        int scene;
        Where where;
        int key;
        int sceneAfter;
        bool onboarded;
        bool scanAfter;
    } cases[] = {
        {"left on scene 0 stays", 0, Where::View, Qt::Key_Left, 0, false, false},
        {"right on scene 3 stays", 3, Where::View, Qt::Key_Right, 3, false, false},
        {"right on scene 1", 1, Where::View, Qt::Key_Right, 2, false, false},
        {"left on scene 2", 2, Where::View, Qt::Key_Left, 1, false, false},
        {"return on scene 1", 1, Where::View, Qt::Key_Return, 2, false, false},
        {"return on scene 3 finishes with scan", 3, Where::View, Qt::Key_Return, 3, true, true},
        {"return in the name field steps once", 0, Where::NameField, Qt::Key_Return, 1, false, false},
        {"skip finishes without scan", 1, Where::SkipButton, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are cleared for every case, so a case that finished onboarding cannot leave
        // the next one starting as already onboarded.
        m_defaults->remove(Prefs::Key::onboarded);
        m_defaults->remove(QStringLiteral("tour_v1"));
        auto model = makeModel();
        auto view = show(*model, c.scene);
        ASSERT_EQ(view->index(), c.scene);
        // Skip is a mouse click, so its key value of 0 is never sent.
        switch (c.where) {
        case Where::View:
            QTest::keyClick(view.get(), static_cast<Qt::Key>(c.key));
            break;
        case Where::NameField: {
            auto* field = find<QLineEdit>(*view, "onboardingName");
            ASSERT_NE(field, nullptr);
            QTest::keyClick(field, static_cast<Qt::Key>(c.key));
            break;
        }
        case Where::SkipButton: {
            auto* skip = find<QAbstractButton>(*view, "onboardingSkip");
            ASSERT_NE(skip, nullptr);
            QTest::mouseClick(skip, Qt::LeftButton);
            break;
        }
        }
        land(*view);
        EXPECT_EQ(view->index(), c.sceneAfter);
        EXPECT_EQ(model->onboarded(), c.onboarded);
        if (c.onboarded) {
            // Finishing with Return on the last scene sets the first field to true, while Skip
            // sets it to false; both lead to Module::OneTap.
            EXPECT_EQ(model->tour(), (TourProgress{c.scanAfter, 0}));
            EXPECT_EQ(model->module(), Module::OneTap);
        }
    }
}

TEST_F(OnboardingTest, EachSceneShowsItsControls)
{
    auto model = makeModel();
    auto view = show(*model);
    struct Expect {
        bool back, next, skip, analyze, lookAround, name;
    } expected[] = {
        {false, true, true, false, false, true},
        {true, true, true, false, false, false},
        {true, true, true, false, false, false},
        {false, false, false, true, true, false},
    };
    // Each row of expected is checked on its scene before Next is clicked. Scene 3 has no Next, so
    // the loop stops clicking there and leaves the view on scene 3.
    for (int scene = 0; scene < 4; ++scene) {
        SCOPED_TRACE(scene);
        ASSERT_EQ(view->index(), scene);
        const Expect& e = expected[scene];
        EXPECT_EQ(find(*view, "onboardingBack") != nullptr, e.back);
        EXPECT_EQ(find(*view, "onboardingNext") != nullptr, e.next);
        EXPECT_EQ(find(*view, "onboardingSkip") != nullptr, e.skip);
        EXPECT_EQ(find(*view, "onboardingAnalyze") != nullptr, e.analyze);
        EXPECT_EQ(find(*view, "onboardingLookAround") != nullptr, e.lookAround);
        EXPECT_EQ(find(*view, "onboardingName") != nullptr, e.name);
        // Linux has no Full Disk Access to grant: the last scene has no link.
        EXPECT_EQ(find(*view, "onboardingFullDiskAccess"), nullptr);
        // The counter is one-based: scene 0 reads "1 OF 4" and scene 3 reads "4 OF 4".
        EXPECT_EQ(text(*view, "onboardingCounter"), QStringLiteral("%1 OF 4").arg(scene + 1));
        if (scene < 3)
            QTest::mouseClick(find<QAbstractButton>(*view, "onboardingNext"), Qt::LeftButton);
        land(*view);
    }
    // Back, by key and by button.
    view->stepBack();
    land(*view);
    QTest::mouseClick(find<QAbstractButton>(*view, "onboardingBack"), Qt::LeftButton);
    land(*view);
    EXPECT_EQ(view->index(), 1);
}

TEST_F(OnboardingTest, AStepMovesEverythingOnOneRunAndLands)
{
    auto model = makeModel();
    auto view = show(*model);
    view->stepForward();
    // The sign of direction() tells the way of the step: 1.0 forward, and -1.0 back, as checked
    // further down.
    EXPECT_TRUE(view->stepping());
    EXPECT_EQ(view->direction(), 1.0);
    // While its grab slides in, the new block is already live in its place
    // (for the keyboard and assistive technology) but draws nothing; it
    // draws itself once it lands.
    const auto drawn = [&view] {
        QLabel* title = find<QLabel>(*view, "onboardingTitle");
        if (!title)
            return false;
        // The title is rendered into a fully transparent image, and any pixel with nonzero alpha
        // counts as drawn; a missing title counts as not drawn.
        QImage image(title->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        title->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    return true;
        return false;
    };
    ASSERT_NE(find(*view, "onboardingTitle"), nullptr);
    EXPECT_EQ(text(*view, "onboardingTitle"), QStringLiteral("I find where your space is hiding."));
    // Mid-step, the title already has its new text yet paints nothing.
    EXPECT_FALSE(drawn());
    land(*view);
    EXPECT_FALSE(view->stepping());
    EXPECT_EQ(text(*view, "onboardingTitle"), QStringLiteral("I find where your space is hiding."));
    EXPECT_TRUE(drawn());
    // The view starts on scene 1, steps back toward 0 and then forward again before landing, so it
    // ends on scene 1 with that scene's title.
    view->stepBack();
    EXPECT_EQ(view->direction(), -1.0);
    // A second step during a step lands the first at once.
    view->stepForward();
    land(*view);
    EXPECT_EQ(view->index(), 1);
    EXPECT_EQ(text(*view, "onboardingTitle"), QStringLiteral("I find where your space is hiding."));
}

TEST_F(OnboardingTest, TheNameIsStoredAtEachEditAsTypedAndNeverBlocksAStep)
{
    // A name stored beforehand must come back into the field when the view is built.
    m_defaults->set(Prefs::Key::profileName, QStringLiteral("Ana"));
    auto model = makeModel();
    auto view = show(*model);
    auto* field = find<QLineEdit>(*view, "onboardingName");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Ana")); // the stored name, shown again
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // The fallback "?" would be returned if the key were absent, so an empty result shows that
    // clearing the field stores an empty name.
    EXPECT_EQ(m_defaults->string(Prefs::Key::profileName, QStringLiteral("?")), QString());
    QString typed;
    // Each keystroke is stored at once: "B", then "Be", then "Bea".
    for (const QChar c : QStringLiteral("Bea")) {
        QTest::keyClick(field, c.toLatin1());
        typed += c;
        EXPECT_EQ(m_defaults->string(Prefs::Key::profileName, QString()), typed);
    }

    // The names cover accents, emoji, right-to-left text, markup and 500 characters. They are sent
    // as input-method commits because keyClick with toLatin1 cannot type most of them.
    const QString odd[] = {
        QStringLiteral("José Ñúñez"),
        QString::fromUtf8("🧹✨"),
        QString::fromUtf8("שלום"),
        QStringLiteral("<b>x</b>"),
        QString(500, QLatin1Char('a')),
    };
    for (const QString& name : odd) {
        field->clear();
        QInputMethodEvent commit;
        commit.setCommitString(name);
        QApplication::sendEvent(field, &commit);
        EXPECT_EQ(m_defaults->string(Prefs::Key::profileName, QString()), name);
    }
    // None of these names stops Return from stepping on to scene 1.
    QTest::keyClick(field, Qt::Key_Return);
    land(*view);
    EXPECT_EQ(view->index(), 1);
}

TEST_F(OnboardingTest, SceneTwoTellsTheQuarantineDaysInBothLanguages)
{
    // The stored 14 reaches both the model and the body text of scene 2.
    m_defaults->set(Prefs::Key::quarantineDays, 14);
    auto model = makeModel();
    ASSERT_EQ(model->quarantineDays(), 14);
    auto view = show(*model, 2);
    EXPECT_EQ(text(*view, "onboardingBody"),
              QStringLiteral("Everything says what it is and what happens if it goes. What you clean waits 14 days in "
                             "quarantine, just in case."));
    setLanguage("es");
    EXPECT_EQ(text(*view, "onboardingBody"),
              QStringLiteral("Cada cosa dice qué es y qué pasa si la quitas. Lo que limpias espera 14 días en "
                             "cuarentena, por si acaso."));
    // With the language still Spanish, all(1) must use the singular "1 día".
    EXPECT_EQ(OnboardingScene::all(1).at(2).body,
              QStringLiteral("Cada cosa dice qué es y qué pasa si la quitas. Lo que limpias espera 1 día en "
                             "cuarentena, por si acaso."));
}

TEST_F(OnboardingTest, ALanguageSwitchWhileShownRedrawsEveryTextOnTheSameScene)
{
    auto model = makeModel();
    auto view = show(*model, 0);
    EXPECT_EQ(text(*view, "onboardingTitle"), QStringLiteral("Hi.\nI'm Tovalin."));
    setLanguage("es");
    // 100 ms of clock runs before the texts are read again.
    advance(100);
    EXPECT_EQ(view->index(), 0);
    EXPECT_EQ(text(*view, "onboardingTitle"), QStringLiteral("Hola.\nSoy Tovalin."));
    EXPECT_EQ(find<QLineEdit>(*view, "onboardingName")->placeholderText(), QStringLiteral("¿Cómo te llamo? (opcional)"));
    EXPECT_EQ(find<QAbstractButton>(*view, "onboardingSkip")->text(), QStringLiteral("Saltar"));
    EXPECT_EQ(find<HeroButton>(*view, "onboardingNext")->label(), QStringLiteral("Siguiente"));
    // Three steps with no landing between them end on scene 3, since each new step lands the one
    // before it.
    view->stepForward();
    view->stepForward();
    view->stepForward();
    land(*view);
    EXPECT_EQ(text(*view, "onboardingCounter"), QStringLiteral("4 DE 4"));
    EXPECT_EQ(text(*view, "onboardingTitle"), QStringLiteral("Todo se analiza en tu equipo."));
    EXPECT_EQ(find<HeroButton>(*view, "onboardingAnalyze")->label(), QStringLiteral("Analizar mi equipo"));
    EXPECT_EQ(find<HeroButton>(*view, "onboardingLookAround")->label(), QStringLiteral("Explorar primero"));
    setLanguage("en");
    // After switching back to English, the last scene's button must still be present and must now
    // read in English.
    ASSERT_NE(find<HeroButton>(*view, "onboardingAnalyze"), nullptr);
    EXPECT_EQ(find<HeroButton>(*view, "onboardingAnalyze")->label(), QStringLiteral("Analyze my computer"));
}

TEST_F(OnboardingTest, TabStaysInsideTheView)
{
    auto model = makeModel();
    QWidget outside;
    outside.setAttribute(Qt::WA_DontShowOnScreen);
    // The line edit outside the view is a place Tab could escape to; eight presses of Tab must
    // never reach it.
    auto* before = new QLineEdit(&outside);
    auto* view = new OnboardingView(*model, &outside);
    outside.resize(1180, 780);
    view->resize(1180, 780);
    outside.show();
    // Making the outer widget active lets focus changes and key clicks act on it.
    QApplication::setActiveWindow(&outside);
    advance(100);
    EXPECT_TRUE(view->hasFocus());
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view);
        EXPECT_FALSE(before->hasFocus());
    }
}

// After a step by the keyboard, the keyboard lands once on the new scene: its
// name field, else the new scene's button for the same step (Back after Back,
// so Space twice goes back twice), else its way out; the scene's title and
// body are what the landing control describes, for a screen reader to say.
// Return and → on a button step once, as on the view.
TEST_F(OnboardingTest, AStepByTheKeyboardLandsOnceOnTheNewSceneWhereItsWordsAreHeard)
{
    enum class Key { Space, Return, Right, Left };
    struct Case {
        const char* name;
        int scene;
        const char* on; // the control the key is pressed on
        Key key;
        int sceneAfter;
        const char* landing;
    } cases[] = {
        {"Next on the first scene", 0, "onboardingNext", Key::Space, 1, "onboardingNext"},
        {"Next on the second", 1, "onboardingNext", Key::Space, 2, "onboardingNext"},
        {"Next on the third: the way out", 2, "onboardingNext", Key::Space, 3, "onboardingAnalyze"},
        {"Back on the third", 2, "onboardingBack", Key::Space, 1, "onboardingBack"},
        {"Back on the second: the name field", 1, "onboardingBack", Key::Space, 0, "onboardingName"},
        {"Return in the name field", 0, "onboardingName", Key::Return, 1, "onboardingNext"},
        {"Return on Next", 1, "onboardingNext", Key::Return, 2, "onboardingNext"},
        {"right on Back", 1, "onboardingBack", Key::Right, 2, "onboardingNext"},
        {"left on the way out", 3, "onboardingAnalyze", Key::Left, 2, "onboardingBack"},
        {"left on Skip", 2, "onboardingSkip", Key::Left, 1, "onboardingBack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case runs in both languages. setLanguage is called before the model and view are
        // built, so they are created in that language.
        for (const bool spanish : {false, true}) {
            SCOPED_TRACE(spanish ? "es" : "en");
            setLanguage(spanish ? "es" : "en");
            auto model = makeModel();
            auto view = show(*model, c.scene);
            QApplication::setActiveWindow(view.get());
            QWidget* on = find(*view, c.on);
            ASSERT_NE(on, nullptr);
            on->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(on->hasFocus());
            QList<QWidget*> moves;
            // Every focus change is recorded until land finishes, so moves made during the step's
            // slide count as well.
            const QMetaObject::Connection heard = QObject::connect(
                qApp, &QApplication::focusChanged, [&moves](QWidget*, QWidget* now) { moves.append(now); });
            const Qt::Key key = c.key == Key::Space    ? Qt::Key_Space
                                : c.key == Key::Return ? Qt::Key_Return
                                : c.key == Key::Right  ? Qt::Key_Right
                                                       : Qt::Key_Left;
            QTest::keyClick(on, key);
            ASSERT_EQ(view->index(), c.sceneAfter);
            // The keyboard is on the new scene at once, while it slides in, and stays.
            QWidget* landing = find(*view, c.landing);
            ASSERT_NE(landing, nullptr);
            // Focus reaches the landing control at once, before the step lands.
            EXPECT_EQ(QApplication::focusWidget(), landing);
            land(*view);
            QObject::disconnect(heard);
            EXPECT_EQ(QApplication::focusWidget(), landing);
            // Exactly one focus change is allowed, straight to the landing control, with no stop
            // in between.
            EXPECT_EQ(moves, QList<QWidget*>{landing}) << "the keyboard moves once";
            const OnboardingScene scene = OnboardingScene::all(model->quarantineDays()).at(c.sceneAfter);
            EXPECT_FALSE(landing->accessibleName().isEmpty());
            EXPECT_EQ(landing->accessibleDescription(), scene.heard());
            EXPECT_TRUE(landing->accessibleDescription().startsWith(text(*view, "onboardingTitle").replace(u'\n', u' ')));
            EXPECT_TRUE(landing->accessibleDescription().endsWith(text(*view, "onboardingBody")));
            EXPECT_FALSE(model->onboarded());
        }
    }
    // English is restored so that later tests start in English.
    setLanguage("en");
}

// Space twice on Back goes back twice; a click keeps the keys on the view,
// with no ring on a button.
TEST_F(OnboardingTest, SpaceTwiceOnBackGoesBackTwiceAndAClickKeepsTheKeysOnTheView)
{
    auto model = makeModel();
    auto view = show(*model, 2);
    QApplication::setActiveWindow(view.get());
    find(*view, "onboardingBack")->setFocus(Qt::TabFocusReason);
    // Focus follows each step to the new scene's Back button, so the second Space presses Back
    // again: scene 2 goes to 1 and then to 0, where focus lands on the name field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    land(*view);
    EXPECT_EQ(view->index(), 0);
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(*view, "onboardingName"));
    // The view itself tells the scene too, for when the keyboard is on it.
    EXPECT_EQ(view->accessibleDescription(), OnboardingScene::all(model->quarantineDays()).at(0).heard());

    // After a mouse click, focus stays on the view itself, and the view's description follows the
    // new scene.
    QTest::mouseClick(find<QAbstractButton>(*view, "onboardingNext"), Qt::LeftButton);
    land(*view);
    EXPECT_EQ(view->index(), 1);
    EXPECT_EQ(QApplication::focusWidget(), view.get());
    EXPECT_EQ(view->accessibleDescription(), OnboardingScene::all(model->quarantineDays()).at(1).heard());
}

} // namespace
