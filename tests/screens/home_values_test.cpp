/*
 * Pins the home screen's pure values with table-driven cases: the disk score from total, free,
 * safe and leftover bytes, the phrases and percent strings that read it, the card texts in English
 * and Spanish, the recommendation tiles, saturating byte sums, the latest-cleanups list and the
 * timed reveal plan. Each test builds plain inputs, calls one static function and compares the
 * result. Wording tests hold a Text::LanguagePin for the language they check, so how long a pin
 * lives decides which language a call sees.
 */
#include "screens/home/home_sums.h"
#include "screens/home/home_texts.h"
#include "screens/home/mac_score.h"
#include "screens/home/reveal_plan.h"
#include "design/components/home_pieces.h"
#include "engine/prefs/text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// 10^12 bytes, so each case's free and safe amounts read as round percents: kDisk * 4 / 100 is 4 %
// of the disk.
constexpr qint64 kDisk = 1'000'000'000'000;

TEST(MacScore, followsTheTableOfPenalties)
{
    struct Case {
        // Fields in the order MacScore::of takes them; score is the expected value.
        qint64 total, free, safe, rest;
        int score;
    };
    // Every argument at or near the int64 limit checks that the inner sums stay in range; the
    // expected score is still 65.
    const qint64 max = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        {kDisk, kDisk * 4 / 100, 0, 0, 55},        // under 5 % free
        {kDisk, kDisk * 5 / 100, 0, 0, 68},        // exactly 5 %: 32, not 45
        {kDisk, kDisk / 2, kDisk / 10, 0, 75},     // safe 10 % of the disk
        {kDisk, kDisk * 35 / 100, 0, 0, 100},
        {0, 0, 0, 0, 0},                           // nothing measured
        {kDisk, -5, 0, 0, 55},                     // negative free counts as 0
        {max, max / 2, max, max, 65},              // near the int64 limit: no overflow
        {kDisk, kDisk, 0, kDisk, 90},              // clutter at most 10
    };
    // Streaming the four inputs on failure names the row that broke.
    for (const Case& c : cases)
        EXPECT_EQ(MacScore::of(c.total, c.free, c.safe, c.rest).value, c.score)
            << c.total << " " << c.free << " " << c.safe << " " << c.rest;
}

TEST(MacScore, phraseAndPercentFollowTheirBounds)
{
    // A second pin made while this one lives takes over, as the Spanish check at the end expects.
    Text::LanguagePin english(false);
    // Three bands, each checked on both sides of its edge: below 60, 60 through 84, and 85 up.
    EXPECT_EQ(HomeWords::phrase({59}), "Your computer is asking for room.");
    EXPECT_EQ(HomeWords::phrase({60}), "Doing fine; there's some tidying to do.");
    EXPECT_EQ(HomeWords::phrase({84}), "Doing fine; there's some tidying to do.");
    EXPECT_EQ(HomeWords::phrase({85}), "Your computer is breathing easy.");
    // percent rounds to a whole number (0.125 is 12.5, so "13 %", and 0.999 gives "100 %").
    // Anything above 0 but below 0.01 reads "< 1 %", even 0.005. NaN and negatives read "0 %", and
    // values above 1 are held at "100 %".
    const std::pair<double, const char*> percents[] = {
        {0, "0 %"},      {0.004, "< 1 %"},  {0.005, "< 1 %"},          {0.01, "1 %"},
        {0.125, "13 %"}, {0.999, "100 %"},  {1, "100 %"},             {std::nan(""), "0 %"},
        {-0.5, "0 %"},   {7, "100 %"},
    };
    for (const auto& [fraction, text] : percents)
        EXPECT_EQ(HomeWords::percent(fraction), QString::fromUtf8(text)) << fraction;
    // Spanish pin; 0 falls in the lowest band.
    Text::LanguagePin spanish(true);
    EXPECT_EQ(HomeWords::phrase({0}), "Tu equipo pide espacio.");
}

TEST(HomeTexts, readInBothLanguages)
{
    // one has every count at 1 for singular wording; two raises three counts to 2 for plurals.
    HomeSums one;
    one.findings = 1;
    one.copies = 1;
    one.large = 1;
    one.similarCount = 1;
    one.heavyVideos = 1;
    one.cloudFiles = 1;
    one.unusedApps = 1;
    HomeSums two = one;
    two.findings = two.copies = two.large = 2;
    struct Case {
        bool spanish;
        QString got;
        const char* want;
    };
    // The pin lives only while the list is built, so each call of texts yields one language on its
    // own.
    const auto texts = [&](bool spanish) {
        Text::LanguagePin pin(spanish);
        return QList<QString>{
            HomeText::clutterDetail(1, 1), HomeText::clutterDetail(2, 2),       HomeText::mediaDetail(1, 2),
            HomeText::diskUsed(0, 0),      HomeText::foundRows(HomeSums{})[0].label, HomeText::foundRows(one)[1].label,
            HomeText::foundRows(two)[2].label, TrustCard::pill(0),             TrustCard::pill(1),
            TrustCard::body(3),            TrustCard::body(14),
            HomeText::button(HomeText::ButtonState::First).label, HomeText::progressDetail(0.379),
            HomeText::progressDetail(std::nan("")), HomeText::progressDetail(3),
        };
    };
    const QList<QString> en = texts(false);
    const QList<QString> es = texts(true);
    // Same order as the list. Index 7 is pill(0), which is empty with nothing waiting.
    // progressDetail(0.379) gives "37 %", dropping the fraction where percent rounds; NaN reads 0
    // and 3 is held at 100.
    const char* wantEn[] = {"1 duplicate · 1 large", "2 duplicates · 2 large", "1 look-alike group · 2 heavy videos",
                            "of 0 KB · 0% used", "caches & leftovers", "exact copy", "huge files", "",
                            "1 byte waiting", "Everything you clean waits 3 days in quarantine, in case something is missed.",
                            "Everything you clean waits 14 days in quarantine, in case something is missed.",
                            "Analyze my computer", "37 %", "0 %", "100 %"};
    const char* wantEs[] = {"1 repetido · 1 grande", "2 repetidos · 2 grandes", "1 grupo parecido · 2 videos pesados",
                            "de 0 KB · 0 % usado", "cachés y restos", "copia exacta", "archivos gigantes", "",
                            "1 byte esperando", "Todo lo que limpias espera 3 días en cuarentena, por si algo hace falta.",
                            "Todo lo que limpias espera 14 días en cuarentena, por si algo hace falta.",
                            "Analizar mi equipo", "37 %", "0 %", "100 %"};
    for (int i = 0; i < en.size(); ++i) {
        // A byte amount's wording is the formatter's: compare the rest.
        if (i == 8) {
            // Only the suffix is fixed; the amount in front comes from the byte formatter.
            EXPECT_TRUE(en[i].endsWith(" waiting")) << en[i].toStdString();
            EXPECT_TRUE(es[i].endsWith(" esperando")) << es[i].toStdString();
            continue;
        }
        EXPECT_EQ(en[i], QString::fromUtf8(wantEn[i])) << i;
        EXPECT_EQ(es[i], QString::fromUtf8(wantEs[i])) << i;
    }
}

TEST(HomeTexts, recommendationsKeepTheirOrderAndLooks)
{
    Text::LanguagePin pin(false);
    HomeSums s;
    // Empty sums give no tile.
    EXPECT_TRUE(recommendations(s).isEmpty());
    s.similarCount = 3; // look-alikes whose copies weigh nothing: no tile
    EXPECT_TRUE(recommendations(s).isEmpty());
    // Videos that weigh something give one tile that carries their bytes.
    s.heavyVideos = 1;
    s.videoBytes = 500;
    ASSERT_EQ(recommendations(s).size(), 1);
    EXPECT_EQ(recommendations(s)[0].bytes, 500);
    // Reset to defaults between scenarios.
    s = {};
    s.largeBytes = 10;
    s.dupBytes = 20;
    // Two byte totals give two tiles: exact copies first, then a large-files tile that looks like
    // Lens but opens Clutter.
    const QList<Recommendation> tiles = recommendations(s);
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0].title, "Exact copies");
    EXPECT_EQ(tiles[1].look, Module::Lens);
    EXPECT_EQ(tiles[1].opens, Module::Clutter);
    s = {};
    // One cloud byte is enough for a tile; it is flagged low and opens Cloud.
    s.cloudBytes = 1;
    ASSERT_EQ(recommendations(s).size(), 1);
    EXPECT_TRUE(recommendations(s)[0].low);
    EXPECT_EQ(recommendations(s)[0].opens, Module::Cloud);
}

TEST(HomeSums, saturateInsteadOfWrapping)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    // max - 1 + 1 lands on max exactly; max + 1 is clamped there instead of wrapping negative.
    EXPECT_EQ(saturatingAdd(max, 1), max);
    EXPECT_EQ(saturatingAdd(max - 1, 1), max);
    HomeSums s;
    s.junkBytes = max;
    s.dupBytes = max;
    // found() adds the category totals; two max fields must still give max.
    EXPECT_EQ(s.found(), max);
}

TEST(LatestCleanups, showsTheNewestThree)
{
    // Four entries out of order: newest sorts them newest first and keeps three, so the oldest
    // entry is dropped.
    const QList<ActivityLog::Day> days{{"2024-05-01", 1}, {"2024-05-03", 3}, {"2024-05-02", 2}, {"2024-04-30", 4}};
    const QList<ActivityLog::Day> rows = LatestCleanups::newest(days);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].day, "2024-05-03");
    EXPECT_EQ(rows[2].day, "2024-05-01");
    Text::LanguagePin pin(false);
    // A zero amount still reads as a byte amount.
    EXPECT_EQ(LatestCleanups::freed(0), "Freed 0 KB");
    // A malformed key reads as it is stored.
    EXPECT_EQ(ActivityLog::spoken({"garbage", 1}, QDate(2024, 5, 3)), "garbage");
    // spoken compares the key with the day passed in: the same day reads "Today" and the day
    // before reads "Yesterday".
    EXPECT_EQ(ActivityLog::spoken({"2024-05-03", 1}, QDate(2024, 5, 3)), "Today");
    EXPECT_EQ(ActivityLog::spoken({"2024-05-02", 1}, QDate(2024, 5, 3)), "Yesterday");
}

TEST(RevealPlan, stagesTheResultOverTime)
{
    const qint64 found = 5'000;
    // false asks for the full staged plan.
    const QList<RevealCue> cues = RevealPlan::plan(false, found);
    struct Case {
        qint64 ms;
        Reveal reveal;
        bool justFinished;
        int pulse;
        double shown;
    };
    // Found appears at 250 ms with one pulse but still shows 0 bytes; the full number shows from
    // 470; then Detail at 1170 and Cards at 1350. justFinished holds through 3949 and drops at
    // 3950.
    const Case cases[] = {
        {0, Reveal::None, true, 0, 0},          {250, Reveal::Found, true, 1, 0},
        {470, Reveal::Number, true, 1, found},  {1170, Reveal::Detail, true, 1, found},
        {1350, Reveal::Cards, true, 1, found},  {2750, Reveal::Cards, true, 1, found},
        {3949, Reveal::Cards, true, 1, found},  {3950, Reveal::Cards, false, 1, found},
    };
    for (const Case& c : cases) {
        // at takes the cues, the elapsed time and the total, so each row is sampled on its own
        // with no state between calls.
        const RevealState s = RevealPlan::at(cues, c.ms, found);
        EXPECT_EQ(s.reveal, c.reveal) << c.ms;
        EXPECT_EQ(s.justFinished, c.justFinished) << c.ms;
        EXPECT_EQ(s.pulse, c.pulse) << c.ms;
        EXPECT_EQ(s.shownBytes, c.shown) << c.ms;
    }
}

TEST(RevealPlan, surprisesOnlyFromAThousandMillionBytes)
{
    const auto surprisedAt = [](qint64 found, qint64 ms) {
        return RevealPlan::at(RevealPlan::plan(false, found), ms, found).surprised;
    };
    // The threshold includes 1'000'000'000 itself; the surprise lasts from 0 through 2749 ms and
    // is gone at 2750.
    EXPECT_FALSE(surprisedAt(999'999'999, 0));
    EXPECT_TRUE(surprisedAt(1'000'000'000, 0));
    EXPECT_TRUE(surprisedAt(1'000'000'000, 2749));
    EXPECT_FALSE(surprisedAt(1'000'000'000, 2750));
}

TEST(RevealPlan, reducedShowsAllAtOnce)
{
    // With true, every stage is already at its end at 0 ms, with no surprise and no pulse.
    const QList<RevealCue> cues = RevealPlan::plan(true, 1'000'000'000);
    const RevealState start = RevealPlan::at(cues, 0, 1'000'000'000);
    EXPECT_EQ(start.reveal, Reveal::Cards);
    EXPECT_EQ(start.shownBytes, 1e9);
    EXPECT_FALSE(start.surprised);
    EXPECT_EQ(start.pulse, 0);
    EXPECT_TRUE(start.justFinished);
    // justFinished has dropped by 1200 ms.
    EXPECT_FALSE(RevealPlan::at(cues, 1200, 1'000'000'000).justFinished);
    // Raw values up to 4 map to a Reveal, with 4 as Cards; 5 has none.
    EXPECT_EQ(revealFromRaw(5), std::nullopt);
    EXPECT_EQ(revealFromRaw(4), Reveal::Cards);
}

} // namespace
