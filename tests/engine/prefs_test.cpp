#include "engine/prefs.h"
#include "engine/text.h"
#include "platform/defaults.h"
#include "platform/preferred_languages.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults = std::make_shared<Defaults>(dir.path() + QStringLiteral("/prefs.conf"));
        Defaults::setStandard(defaults);
    }
    void TearDown() override
    {
        PreferredLanguages::setSource({});
        Defaults::setStandard(nullptr);
    }
    static void prefer(QStringList languages)
    {
        PreferredLanguages::setSource([languages] { return languages; });
    }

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
        if (c.stored.isValid())
            defaults->set(Prefs::Key::language, c.stored);
        else
            defaults->remove(Prefs::Key::language);
        prefer(c.preferred);
        const AppLanguage language = AppLanguage::current(*defaults);
        EXPECT_EQ(language, c.expected) << c.stored.toString().toStdString();
        EXPECT_EQ(language.isSpanish(), c.spanish) << c.stored.toString().toStdString();
        EXPECT_EQ(Text::isSpanish(), c.spanish);
    }
}

TEST_F(PrefsTest, appearanceReadsItsThreeValuesAndLabelsFollowTheLanguage)
{
    EXPECT_EQ(Appearance::current(), Appearance::System);
    defaults->set(Prefs::Key::appearance, QStringLiteral("dark"));
    EXPECT_EQ(Appearance::current(), Appearance::Dark);
    defaults->set(Prefs::Key::appearance, QStringLiteral("Dark"));
    EXPECT_EQ(Appearance::current(), Appearance::System);

    defaults->set(Prefs::Key::language, QStringLiteral("en"));
    EXPECT_EQ(Appearance(Appearance::System).label(), QStringLiteral("Automatic"));
    EXPECT_EQ(Appearance(Appearance::Light).label(), QStringLiteral("Light"));
    defaults->set(Prefs::Key::language, QStringLiteral("es"));
    EXPECT_EQ(Appearance(Appearance::System).label(), QStringLiteral("Automático"));
    EXPECT_EQ(Appearance(Appearance::Dark).label(), QStringLiteral("Oscuro"));
}

TEST_F(PrefsTest, quarantineDaysAcceptsOnlyTheFourWaits)
{
    Prefs::registerDefaults(*defaults);
    const QList<QPair<QVariant, int>> cases{
        {3, 3}, {7, 7}, {14, 14}, {30, 30}, {10, 7}, {0, 7}, {-3, 7}, {QStringLiteral("14"), 14},
        {QStringLiteral("two weeks"), 7}, {true, 7},
    };
    for (const auto& [stored, expected] : cases) {
        defaults->set(Prefs::Key::quarantineDays, stored);
        EXPECT_EQ(Prefs::quarantineDays(*defaults), expected) << stored.toString().toStdString();
    }
    defaults->remove(Prefs::Key::quarantineDays);
    defaults->clearRegistrationDomain();
    EXPECT_EQ(Prefs::quarantineDays(*defaults), 7);
}

TEST_F(PrefsTest, dayWordingAndNames)
{
    defaults->set(Prefs::Key::language, QStringLiteral("en"));
    EXPECT_EQ(Prefs::days(1), QStringLiteral("1 day"));
    EXPECT_EQ(Prefs::days(30), QStringLiteral("30 days"));
    EXPECT_EQ(Prefs::days(0), QStringLiteral("0 days"));
    defaults->set(Prefs::Key::language, QStringLiteral("es"));
    EXPECT_EQ(Prefs::days(1), QStringLiteral("1 día"));
    EXPECT_EQ(Prefs::days(30), QStringLiteral("30 días"));

    EXPECT_EQ(Prefs::firstName(QStringLiteral("  Ana María  ")), QStringLiteral("Ana"));
    EXPECT_EQ(Prefs::firstName(QStringLiteral("   ")), QString());
    EXPECT_EQ(Prefs::firstName(QStringLiteral("Ana\tMaría López")), QStringLiteral("Ana\tMaría"));

    EXPECT_EQ(Prefs::name(*defaults), QString());
    defaults->set(Prefs::Key::profileName, QStringLiteral(" \nLucía Pérez\n "));
    EXPECT_EQ(Prefs::name(*defaults), QStringLiteral("Lucía Pérez"));
}

TEST_F(PrefsTest, avatarColorsStartWithTheWorldColours)
{
    const auto& colors = Prefs::avatarColors();
    ASSERT_EQ(colors.size(), 5);
    EXPECT_EQ(colors[0], WorldColors::kOneTap);
    EXPECT_EQ(colors[3], WorldColors::kActivity);
    EXPECT_EQ(colors[4][0], (Rgb{0xFF, 0xB0, 0x20}));
    EXPECT_EQ(colors[4][1], (Rgb{0xFF, 0x7A, 0x45}));
}

TEST_F(PrefsTest, registerDefaultsWritesFirstLaunchOnce)
{
    Prefs::registerDefaults(*defaults);
    EXPECT_TRUE(defaults->boolValue(Prefs::Key::ambientMotion, false));
    EXPECT_TRUE(defaults->boolValue(Prefs::Key::showMenuBar, false));
    EXPECT_EQ(defaults->integer(Prefs::Key::quarantineDays, 0), 7);
    const double first = defaults->doubleValue(Prefs::Key::firstLaunch, 0);
    EXPECT_NEAR(first, QDateTime::currentMSecsSinceEpoch() / 1000.0, 5);
    defaults->set(Prefs::Key::firstLaunch, 100.0);
    Prefs::registerDefaults(*defaults);
    EXPECT_EQ(defaults->doubleValue(Prefs::Key::firstLaunch, 0), 100.0);
}

TEST_F(PrefsTest, eraseAllRemovesTheProfileKeysOnly)
{
    Prefs::registerDefaults(*defaults);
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

    Prefs::eraseAll(*defaults);

    for (const QString& key : {Prefs::Key::profileName, Prefs::Key::profileColor, Prefs::Key::appearance,
                               Prefs::Key::language, Prefs::Key::onboarded, Prefs::Key::activity})
        EXPECT_FALSE(defaults->object(key).isValid()) << key.toStdString();
    EXPECT_TRUE(defaults->boolValue(Prefs::Key::ambientMotion, false));
    EXPECT_TRUE(defaults->boolValue(Prefs::Key::showMenuBar, false));
    EXPECT_EQ(Prefs::quarantineDays(*defaults), 7);
    EXPECT_NEAR(defaults->doubleValue(Prefs::Key::firstLaunch, 0), QDateTime::currentMSecsSinceEpoch() / 1000.0, 5);
    EXPECT_TRUE(defaults->boolValue(QStringLiteral("tour_v1"), false));
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("reminders.lastScan"), 0), 5.0);
}

} // namespace
