/*
 * Table tests for KeepOne's trimming of copy groups and keepers, and for TildePath's shortening of
 * home paths. Each case names itself through SCOPED_TRACE, so a failing row reports which one it
 * was.
 */
#include "model/keep_one.h"
#include "model/tilde_path.h"

#include <gtest/gtest.h>

namespace {

const QString a = QStringLiteral("/h/a");
const QString b = QStringLiteral("/h/b");
const QString c = QStringLiteral("/h/c");
const QString d = QStringLiteral("/h/d");
const QString e = QStringLiteral("/h/e");

MediaFile photo(const QString& url, qint64 pixels)
{
    // Every photo shares its size and date and differs only in pixel count, the value the
    // look-alike cases choose a new keeper by.
    return {url, 1000, QDateTime(QDate(2025, 5, 1), QTime(10, 0), Qt::UTC), pixels, true};
}

} // namespace

TEST(KeepOne, sparingKeepersTakesOutOnlyTheKeepersOfFullyChosenGroups)
{
    const QList<KeepOne::Group> two{{a, {a, b}}, {c, {c, d}}};
    struct Case {
        const char* name;
        QStringList urls;
        QList<KeepOne::Group> groups;
        QStringList left;
        int spared;
    };
    // In the two-groups case all four files are ticked, so both keepers a and c come out, leaving
    // b and d with two groups spared. The written-differently case shows that /h/./a matches a and
    // that a keeper ticked twice leaves no copy behind.
    const Case cases[] = {
        {"both copies ticked", {a, b}, two, {b}, 1},
        {"only the keeper ticked", {a}, two, {a}, 0},
        {"only the other copy ticked", {b}, two, {b}, 0},
        {"two groups", {a, b, c, d}, two, {b, d}, 2},
        {"keeper ticked twice, written differently", {QStringLiteral("/h/./a"), b, a}, two, {b}, 1},
        {"a group whose only file is its keeper", {e}, {{e, {e}}}, {}, 1},
        {"an empty group counts as chosen", {a, b}, {{c, {}}}, {a, b}, 1},
        {"the keeper need not be ticked", {b}, {{a, {b}}}, {b}, 1},
        {"later groups see what earlier ones left", {a, b}, {{a, {a, b}}, {b, {a, b}}}, {b}, 1},
        {"no groups", {a, b}, {}, {a, b}, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const KeepOne::Spared spared = KeepOne::sparingKeepers(t.urls, t.groups);
        EXPECT_EQ(spared.urls, t.left);
        EXPECT_EQ(spared.groups, t.spared);
    }
}

TEST(KeepOne, prunedDuplicateSetsKeepTheirKeeperOrTakeTheFirstLeft)
{
    // The keeper is b among a, b and c.
    const DuplicateSet three{b, {a, b, c}, 5000, true};
    struct Case {
        const char* name;
        QSet<QString> gone;
        QList<DuplicateSet> expected;
    };
    // When keeper b goes, the first remaining copy a takes over; a set left with one copy
    // disappears; /h/b/ with a trailing slash does not match b.
    const Case cases[] = {
        {"nothing gone", {}, {three}},
        {"another copy gone", {c}, {{b, {a, b}, 5000, true}}},
        {"the keeper gone", {b}, {{a, {a, c}, 5000, true}}},
        {"one copy left", {a, b}, {}},
        {"unrelated paths", {d, QStringLiteral("/h/b/")}, {three}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(KeepOne::pruned(QList<DuplicateSet>{three}, t.gone), t.expected);
    }
}

TEST(KeepOne, prunedLookAlikeGroupsGiveTheBestPhotoWhenTheKeeperGoes)
{
    const SimilarGroup group{a, {photo(a, 100), photo(b, 200), photo(c, 300), photo(d, 50)}, true};
    struct Case {
        const char* name;
        QSet<QString> gone;
        QList<SimilarGroup> expected;
    };
    // With keeper a gone, c, at 300 pixels the largest left, becomes the keeper and the flag turns
    // false.
    const Case cases[] = {
        {"another photo gone", {d}, {{a, {photo(a, 100), photo(b, 200), photo(c, 300)}, true}}},
        {"the keeper gone", {a}, {{c, {photo(b, 200), photo(c, 300), photo(d, 50)}, false}}},
        {"one photo left", {a, b, c}, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(KeepOne::pruned(QList<SimilarGroup>{group}, t.gone), t.expected);
    }
}

TEST(TildePath, onlyTheWholeHomeFolderBecomesATilde)
{
    const QString home = QStringLiteral("/home/ann");
    struct Case {
        const char* path;
        const char* shown;
    };
    // /home/anna shares the characters of the home path but not the whole folder name, so it stays
    // as written; a home given with a trailing slash still matches.
    const Case cases[] = {
        {"/home/ann", "~"},
        {"/home/ann/Videos", "~/Videos"},
        {"/home/anna/Videos", "/home/anna/Videos"},
        {"/mnt/home/ann/x", "/mnt/home/ann/x"},
        {"/media/disk", "/media/disk"},
    };
    for (const Case& t : cases)
        EXPECT_EQ(TildePath::shortened(QString::fromUtf8(t.path), home), QString::fromUtf8(t.shown)) << t.path;
    EXPECT_EQ(TildePath::shortened(QStringLiteral("/home/ann/x"), QStringLiteral("/home/ann/")), QStringLiteral("~/x"));
}
