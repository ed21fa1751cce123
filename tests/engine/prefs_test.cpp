/*
 * Tests the preferences layer against a fresh Defaults store in each test: how the language and
 * appearance are resolved, which quarantine waits are accepted, day wording and name trimming,
 * first-launch registration, erasing the profile, change announcements across threads, and which
 * language Text picks. SetUp backs a Defaults with a file in a temporary directory and installs it
 * as the standard store. Calls that take no store, such as Text::pick, Appearance::current() and
 * Prefs::days, therefore read the same values the test writes. prefer() replaces the system's
 * language list with a fixed one. TearDown removes both the list and the standard store, so
 * neither carries into the next test.
 */
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "platform/defaults.h"
#include "platform/preferred_languages.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <thread>

namespace {

// Wall-clock time as fractional seconds since the Unix epoch, the unit in which firstLaunch is
// read back.
double nowSeconds() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

// Whether a time stamp in seconds was taken between `before` and `after`
// (to the second, whatever its precision).
bool writtenBetween(double stamp, double before, double after)
{
    // Rounding the bounds outward widens the window to whole seconds, so a stamp kept at
    // one-second precision still passes: with before 100.4 and after 100.6, both 100.0 and 101.0
    // are accepted.
    return stamp >= std::floor(before) && stamp <= std::ceil(after);
}

class PrefsTest : public ::testing::Test {
protected:
    // A file of its own in a fresh temporary directory means no value stored by one test can reach
    // another.
    void SetUp() override
    {
        defaults = std::make_shared<Defaults>(dir.path() + QStringLiteral("/prefs.conf"));
        // Installing this store as the standard one makes every store-less reader in the tests
        // below see the same values as defaults.
        Defaults::setStandard(defaults);
    }
    // Clearing both globals keeps a language list or store from this test out of later tests.
    void TearDown() override
    {
        PreferredLanguages::setSource({});
        Defaults::setStandard(nullptr);
    }
    // The lambda captures the list by value, so the source stays valid after the caller's argument
    // is gone.
    static void prefer(QStringList languages)
    {
        PreferredLanguages::setSource([languages] { return languages; });
    }

    // Members are constructed in declaration order, so the directory exists before the store that
    // writes into it and is destroyed after it.
    QTemporaryDir dir;
    std::shared_ptr<Defaults> defaults;
};

TEST_F(PrefsTest, languageChoiceDecidesSpanish)
{
    struct Case {
        QVariant stored;
        QStringList preferred;
        AppLanguage expected;
        bool spanish;
    };
    // Traced cases: "fr" is no known choice, so it resolves to System, and the preferred es-MX
    // makes it Spanish. "ES" in capitals is also unrecognised, so it becomes System and follows
    // en-US to English. With nothing stored, only the first preferred language counts: es-419
    // first gives Spanish, while en-GB ahead of es does not. An empty list gives Spanish. "Es-ES"
    // is not taken as Spanish.
    const QList<Case> cases{
        {QStringLiteral("es"), {QStringLiteral("en-US")}, AppLanguage::Es, true},
        {QStringLiteral("en"), {QStringLiteral("es-ES")}, AppLanguage::En, false},
        {QStringLiteral("fr"), {QStringLiteral("es-MX")}, AppLanguage::System, true},
        {QStringLiteral("ES"), {QStringLiteral("en-US")}, AppLanguage::System, false},
        {QVariant(), {QStringLiteral("es-419"), QStringLiteral("en")}, AppLanguage::System, true},
        {QVariant(), {QStringLiteral("en-GB"), QStringLiteral("es")}, AppLanguage::System, false},
        {QVariant(), {}, AppLanguage::System, true},
        {QStringLiteral("system"), {QStringLiteral("Es-ES")}, AppLanguage::System, false},
    };
    for (const Case& c : cases) {
        // An invalid variant stands for "nothing saved", so the key is removed rather than
        // written.
        if (c.stored.isValid())
            defaults->set(Prefs::Key::language, c.stored);
        else
            defaults->remove(Prefs::Key::language);
        prefer(c.preferred);
        const AppLanguage language = AppLanguage::current(*defaults);
        EXPECT_EQ(language, c.expected) << c.stored.toString().toStdString();
        EXPECT_EQ(language.isSpanish(), c.spanish) << c.stored.toString().toStdString();
        // Text::isSpanish reads the standard store, which is this same defaults, so it has to
        // agree with the result computed from the explicit store.
        EXPECT_EQ(Text::isSpanish(), c.spanish);
    }
}

TEST_F(PrefsTest, appearanceReadsItsThreeValuesAndLabelsFollowTheLanguage)
{
    // With no stored value the appearance is System.
    EXPECT_EQ(Appearance::current(), Appearance::System);
    defaults->set(Prefs::Key::appearance, QStringLiteral("dark"));
    EXPECT_EQ(Appearance::current(), Appearance::Dark);
    defaults->set(Prefs::Key::appearance, QStringLiteral("Dark"));
    // Matching is exact: "Dark" with a capital letter is not recognised and falls back to System.
    EXPECT_EQ(Appearance::current(), Appearance::System);

    // Labels follow the language stored in the standard store and are re-read on each call.
    defaults->set(Prefs::Key::language, QStringLiteral("en"));
    EXPECT_EQ(Appearance(Appearance::System).label(), QStringLiteral("Automatic"));
    EXPECT_EQ(Appearance(Appearance::Light).label(), QStringLiteral("Light"));
    defaults->set(Prefs::Key::language, QStringLiteral("es"));
    EXPECT_EQ(Appearance(Appearance::System).label(), QStringLiteral("Automático"));
    EXPECT_EQ(Appearance(Appearance::Dark).label(), QStringLiteral("Oscuro"));
}

TEST_F(PrefsTest, quarantineDaysAcceptsOnlyTheFourWaits)
{
    // Registers the default wait of 7 before the cases; the last check below shows the fallback
    // does not depend on that registration.
    Prefs::registerDefaults(*defaults);
    // Only 3, 7, 14 and 30 are kept. Any other number, a non-numeric string or a boolean reads as
    // 7. The string "14" converts to its number and is accepted.
    const QList<QPair<QVariant, int>> cases{
        {3, 3}, {7, 7}, {14, 14}, {30, 30}, {10, 7}, {0, 7}, {-3, 7}, {QStringLiteral("14"), 14},
        {QStringLiteral("two weeks"), 7}, {true, 7},
    };
    for (const auto& [stored, expected] : cases) {
        defaults->set(Prefs::Key::quarantineDays, stored);
        EXPECT_EQ(Prefs::quarantineDays(*defaults), expected) << stored.toString().toStdString();
    }
    defaults->remove(Prefs::Key::quarantineDays);
    // With neither a stored nor a registered value, the wait still reads as 7.
    defaults->clearRegistrationDomain();
    EXPECT_EQ(Prefs::quarantineDays(*defaults), 7);
}

TEST_F(PrefsTest, dayWordingAndNames)
{
    defaults->set(Prefs::Key::language, QStringLiteral("en"));
    // Only 1 takes the singular form; 0 takes the plural, as 30 does.
    EXPECT_EQ(Prefs::days(1), QStringLiteral("1 day"));
    EXPECT_EQ(Prefs::days(30), QStringLiteral("30 days"));
    EXPECT_EQ(Prefs::days(0), QStringLiteral("0 days"));
    defaults->set(Prefs::Key::language, QStringLiteral("es"));
    EXPECT_EQ(Prefs::days(1), QStringLiteral("1 día"));
    EXPECT_EQ(Prefs::days(30), QStringLiteral("30 días"));

    // Surrounding spaces are trimmed and the name is cut at the first space, but not at a tab,
    // which is why the third case keeps two words joined by a tab.
    EXPECT_EQ(Prefs::firstName(QStringLiteral("  Ana María  ")), QStringLiteral("Ana"));
    // A name made only of whitespace gives a null QString.
    EXPECT_EQ(Prefs::firstName(QStringLiteral("   ")), QString());
    EXPECT_EQ(Prefs::firstName(QStringLiteral("Ana\tMaría López")), QStringLiteral("Ana\tMaría"));

    // With no stored name the result is empty. A stored name loses its leading and trailing
    // whitespace, newlines included, but keeps the space inside it.
    EXPECT_EQ(Prefs::name(*defaults), QString());
    defaults->set(Prefs::Key::profileName, QStringLiteral(" \nLucía Pérez\n "));
    EXPECT_EQ(Prefs::name(*defaults), QStringLiteral("Lucía Pérez"));
}

TEST_F(PrefsTest, avatarColorsStartWithTheWorldColours)
{
    // Each colour has two Rgb parts, indexed [0] and [1]. The first and fourth colours are shared
    // WorldColors constants, and the fifth is a fixed pair.
    const auto& colors = Prefs::avatarColors();
    ASSERT_EQ(colors.size(), 5);
    EXPECT_EQ(colors[0], WorldColors::kOneTap);
    EXPECT_EQ(colors[3], WorldColors::kActivity);
    EXPECT_EQ(colors[4][0], (Rgb{0xFF, 0xB0, 0x20}));
    EXPECT_EQ(colors[4][1], (Rgb{0xFF, 0x7A, 0x45}));
}

TEST_F(PrefsTest, registerDefaultsWritesFirstLaunchOnce)
{
    const double from = nowSeconds();
    // The boolean reads below fall back to false, so a true result shows the value was registered.
    Prefs::registerDefaults(*defaults);
    const double to = nowSeconds();
    EXPECT_TRUE(defaults->boolValue(Prefs::Key::ambientMotion, false));
    EXPECT_TRUE(defaults->boolValue(Prefs::Key::showMenuBar, false));
    EXPECT_EQ(defaults->integer(Prefs::Key::quarantineDays, 0), 7);
    EXPECT_TRUE(writtenBetween(defaults->doubleValue(Prefs::Key::firstLaunch, 0), from, to));
    // The second registration has to leave an existing first-launch time alone, so 100.0 survives
    // it.
    defaults->set(Prefs::Key::firstLaunch, 100.0);
    Prefs::registerDefaults(*defaults);
    EXPECT_EQ(defaults->doubleValue(Prefs::Key::firstLaunch, 0), 100.0);
}

TEST_F(PrefsTest, eraseAllRemovesTheProfileKeysOnly)
{
    Prefs::registerDefaults(*defaults);
    // The last two keys are not profile keys; they must come through the erase untouched.
    const QVariantMap before{
        {Prefs::Key::profileName, QStringLiteral("Ana")}, {Prefs::Key::profileColor, 3},
        {Prefs::Key::appearance, QStringLiteral("dark")}, {Prefs::Key::language, QStringLiteral("en")},
        {Prefs::Key::ambientMotion, false}, {Prefs::Key::quarantineDays, 30},
        {Prefs::Key::showMenuBar, false}, {Prefs::Key::firstLaunch, 100.0},
        {Prefs::Key::onboarded, true}, {Prefs::Key::activity, QByteArray("[]")},
        {QStringLiteral("tour_v1"), true}, {QStringLiteral("reminders.lastScan"), 5.0},
    };
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        defaults->set(it.key(), it.value());

    const double from = nowSeconds();
    // The six profile keys are removed. ambientMotion, showMenuBar and quarantineDays read their
    // registered values again, firstLaunch is written anew with the current time, and unrelated
    // keys keep their values.
    Prefs::eraseAll(*defaults);
    const double to = nowSeconds();

    for (const QString& key : {Prefs::Key::profileName, Prefs::Key::profileColor, Prefs::Key::appearance,
                               Prefs::Key::language, Prefs::Key::onboarded, Prefs::Key::activity})
        EXPECT_FALSE(defaults->object(key).isValid()) << key.toStdString();
    EXPECT_TRUE(defaults->boolValue(Prefs::Key::ambientMotion, false));
    EXPECT_TRUE(defaults->boolValue(Prefs::Key::showMenuBar, false));
    EXPECT_EQ(Prefs::quarantineDays(*defaults), 7);
    EXPECT_TRUE(writtenBetween(defaults->doubleValue(Prefs::Key::firstLaunch, 0), from, to));
    EXPECT_TRUE(defaults->boolValue(QStringLiteral("tour_v1"), false));
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("reminders.lastScan"), 0), 5.0);
}

} // namespace

// Every write announces its key once, on the listener's own thread, whichever
// thread wrote; a bulk erase is heard once per key it takes.
TEST_F(PrefsTest, changesReachAMainThreadListenerOncePerKey)
{
    Prefs::registerDefaults(*defaults);
    // The listener lives on the test's thread. Because the connection has a context object, an
    // emission from another thread is queued to that thread instead of being delivered directly.
    QObject listener;
    QStringList heard;
    bool offThread = false;
    QObject::connect(defaults.get(), &Defaults::changed, &listener, [&](const QString& key) {
        heard.append(key);
        // Latches true if any delivery ever runs on a thread other than the listener's.
        offThread = offThread || QThread::currentThread() != listener.thread();
    });
    // Joining the writer before processing events makes sure every emission has been posted;
    // processEvents then delivers all of them here, in the order they were posted.
    const auto fromThread = [&](const std::function<void()>& write) {
        heard.clear();
        std::thread(write).join();
        EXPECT_TRUE(heard.isEmpty()); // queued for the listener's thread
        QCoreApplication::processEvents();
        return heard;
    };

    EXPECT_EQ(fromThread([&] { defaults->set(Prefs::Key::language, QStringLiteral("es")); }),
              QStringList{Prefs::Key::language});
    EXPECT_EQ(fromThread([&] { defaults->remove(Prefs::Key::profileName); }),
              QStringList{Prefs::Key::profileName});
    // The expected order is the order in which eraseAll announces its keys; the comparison with
    // QStringList is order-sensitive.
    const QStringList erased{Prefs::Key::profileName, Prefs::Key::profileColor, Prefs::Key::appearance,
                             Prefs::Key::language,    Prefs::Key::ambientMotion, Prefs::Key::quarantineDays,
                             Prefs::Key::showMenuBar, Prefs::Key::firstLaunch,  Prefs::Key::onboarded,
                             Prefs::Key::activity};
    EXPECT_EQ(fromThread([&] { Prefs::eraseAll(*defaults); }), erased);
    EXPECT_FALSE(offThread);

    // A change of what the registration domain answers is heard too.
    heard.clear();
    // Called on the listener's own thread, so the announcements arrive without events having to be
    // processed.
    defaults->clearRegistrationDomain();
    EXPECT_TRUE(heard.contains(Prefs::Key::quarantineDays));
    EXPECT_FALSE(heard.contains(Prefs::Key::firstLaunch)); // stored, so unchanged
}

// The language in force follows every announced write at once, the system's
// languages while the choice is "system", and a pin on its own thread only.
TEST_F(PrefsTest, theLanguageInForceFollowsEveryChangeAtOnce)
{
    const auto pick = [] { return Text::pick("Light", "Claro"); };
    // A stored "es" wins over an English system preference.
    prefer({QStringLiteral("en-US")});
    defaults->set(Prefs::Key::language, QStringLiteral("es"));
    EXPECT_EQ(pick(), QStringLiteral("Claro"));
    EXPECT_EQ(AppLanguage::current(), AppLanguage::Es);
    defaults->set(Prefs::Key::language, QStringLiteral("system"));
    EXPECT_EQ(pick(), QStringLiteral("Light"));
    EXPECT_EQ(AppLanguage::current(), AppLanguage::System);
    // No write happens here: with the choice on "system", a change in the system's languages is
    // seen on the next pick.
    prefer({QStringLiteral("es-AR")});
    EXPECT_EQ(pick(), QStringLiteral("Claro"));
    defaults->set(Prefs::Key::language, QStringLiteral("en"));
    EXPECT_EQ(pick(), QStringLiteral("Light"));
    // A write from another thread, once joined, is in force on this thread immediately, with no
    // event processing.
    std::thread([&] { defaults->set(Prefs::Key::language, QStringLiteral("es")); }).join();
    EXPECT_EQ(pick(), QStringLiteral("Claro"));

    {
        // Pinning English holds for this thread while the pin lives; other threads still follow
        // the store.
        const Text::LanguagePin pin(false);
        EXPECT_EQ(pick(), QStringLiteral("Light"));
        EXPECT_EQ(AppLanguage::current(), AppLanguage::En);
        QString elsewhere;
        std::thread([&] { elsewhere = Text::pick("Light", "Claro"); }).join();
        EXPECT_EQ(elsewhere, QStringLiteral("Claro"));
    }
    // When the pin's scope ends, the stored Spanish choice is back in force.
    EXPECT_EQ(pick(), QStringLiteral("Claro"));

    // Another standard store is read afresh.
    auto other = std::make_shared<Defaults>(dir.path() + QStringLiteral("/other.conf"));
    other->set(Prefs::Key::language, QStringLiteral("en"));
    other->set(Prefs::Key::appearance, QStringLiteral("dark"));
    // Swapping the standard store changes what store-less calls read straight away, with no cached
    // language or appearance left over.
    Defaults::setStandard(other);
    EXPECT_EQ(pick(), QStringLiteral("Light"));
    EXPECT_EQ(Appearance::current(), Appearance::Dark);
    other->remove(Prefs::Key::appearance);
    EXPECT_EQ(Appearance::current(), Appearance::System);
}

// Counts keep the wording of the texts they replaced, at 0, 1 and 2.
TEST_F(PrefsTest, countsWordTheirNumberInBothLanguages)
{
    struct Case {
        Text::Pair one;
        Text::Pair many;
        qint64 n;
        const char* english;
        const char* spanish;
    };
    const Text::Pair day{"1 day", "1 día"};
    const Text::Pair days{"%1 days", "%1 días"};
    const Text::Pair group{"Kept the original of 1 group: one always stays.",
                           "Dejé el original de 1 grupo: siempre se queda uno."};
    const Text::Pair groups{"Kept the original of %1 groups: one always stays.",
                            "Dejé el original de %1 grupos: siempre se queda uno."};
    const Case cases[] = {
        {day, days, 0, "0 days", "0 días"},
        {day, days, 1, "1 day", "1 día"},
        {day, days, 2, "2 days", "2 días"},
        {group, groups, 0, "Kept the original of 0 groups: one always stays.",
         "Dejé el original de 0 grupos: siempre se queda uno."},
        {group, groups, 1, "Kept the original of 1 group: one always stays.",
         "Dejé el original de 1 grupo: siempre se queda uno."},
        {group, groups, 2, "Kept the original of 2 groups: one always stays.",
         "Dejé el original de 2 grupos: siempre se queda uno."},
    };
    // Text::count uses the first text only when n is 1 and the second otherwise, with %1 filled in
    // from n.
    for (const Case& c : cases) {
        defaults->set(Prefs::Key::language, QStringLiteral("en"));
        EXPECT_EQ(Text::count(c.n, c.one, c.many), QString::fromUtf8(c.english));
        defaults->set(Prefs::Key::language, QStringLiteral("es"));
        EXPECT_EQ(Text::count(c.n, c.one, c.many), QString::fromUtf8(c.spanish));
    }
    for (const int n : {0, 1, 2}) {
        defaults->set(Prefs::Key::language, QStringLiteral("en"));
        // Prefs::days has to produce the same wording that Text::count gives with the day pair.
        EXPECT_EQ(Prefs::days(n), n == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(n));
    }
}
