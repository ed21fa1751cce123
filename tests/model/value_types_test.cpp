/*
 * Checks Module's raw values, its list of worlds and its titles in the stored language, and
 * PendingMove's line order, fresh ids and callbacks. LanguageScope installs a Defaults store that
 * holds one language and keeps its file in a temporary folder. The store stays installed for the
 * scope's lifetime, and titles are read while it is.
 */
#include "engine/prefs/prefs.h"
#include "engine/base/module.h"
#include "model/pending_move.h"
#include "platform/defaults.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

namespace {

// Switches the stored language for one test and puts the old store back.
class LanguageScope {
public:
    explicit LanguageScope(const char* language)
    {
        // The store's file lives in m_dir, which is constructed before this body runs.
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        defaults->set(Prefs::Key::language, QString::fromLatin1(language));
        Defaults::setStandard(defaults);
    }
    // Runs before m_dir is destroyed, so the standard store is cleared while its folder still
    // exists.
    ~LanguageScope() { Defaults::setStandard(nullptr); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(Module, rawValuesRoundTripAndAreCaseSensitive)
{
    for (const Module m : Module::allCases())
        EXPECT_EQ(Module::fromRaw(m.rawValue()), std::optional<Module>(m));
    EXPECT_EQ(Module::fromRaw(QStringLiteral("settings")), std::optional<Module>(Module::Settings));
    EXPECT_FALSE(Module::fromRaw(QStringLiteral("Settings")).has_value());
    EXPECT_FALSE(Module::fromRaw(QString()).has_value());
}

TEST(Module, worldsAreElevenEndingWithActivity)
{
    const QList<Module> worlds = Module::worlds();
    ASSERT_EQ(worlds.size(), 11);
    EXPECT_EQ(worlds.first(), Module::OneTap);
    EXPECT_EQ(worlds.last(), Module::Activity);
}

TEST(Module, titlesFollowTheLanguageOfTheMoment)
{
    struct Case {
        Module module;
        const char* english;
        const char* spanish;
    };
    const Case cases[] = {
        {Module::OneTap, "One tap", "Un toque"},
        {Module::Clutter, "My clutter", "Mi desorden"},
        {Module::Apps, "Apps", "Apps"},
        {Module::Quarantine, "Quarantine", "Cuarentena"},
        {Module::Settings, "Profile & settings", "Perfil y ajustes"},
    };
    for (const Case& c : cases) {
        {
            LanguageScope english("en");
            EXPECT_EQ(c.module.title(), QString::fromUtf8(c.english));
        }
        LanguageScope spanish("es");
        EXPECT_EQ(c.module.title(), QString::fromUtf8(c.spanish));
    }
}

TEST(PendingMove, linesAreSortedLargestFirstKeepingTheOrderOfEqualSizes)
{
    // Sizes 5, 9, 5 come out as b (9), a (5), c (5): largest first, and a stays ahead of c because
    // it came first.
    const PendingMove move({{QStringLiteral("a"), {}, 5}, {QStringLiteral("b"), {}, 9},
                            {QStringLiteral("c"), {}, 5}});
    QStringList names;
    for (const PendingMove::Line& line : move.lines)
        names.append(line.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
}

TEST(PendingMove, eachRecordAndLineIsNewAndAMissingCancelDoesNothing)
{
    const QList<PendingMove::Line> lines{{QStringLiteral("a"), {}, 1}};
    const PendingMove first(lines);
    const PendingMove second(lines);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first, second);
    // Constructing a Line gives it a fresh id, even with an identical name and size.
    EXPECT_NE(PendingMove::Line(QStringLiteral("a"), {}, 1).id, lines.first().id);
    // first has no callbacks, so cancel and confirm must simply return.
    first.cancel();
    first.confirm();

    int performed = 0;
    int cancelled = 0;
    // Judged by the counts below, the last two arguments are the cancel and confirm actions, and
    // confirm runs only the second.
    const PendingMove answered(lines, std::nullopt, std::nullopt, std::nullopt,
                               [&] { ++cancelled; }, [&] { ++performed; });
    answered.confirm();
    EXPECT_EQ(performed, 1);
    EXPECT_EQ(cancelled, 0);
}
