/*
 * Tests the DuplicatesRows helpers that filter and sort duplicate sets, collect their copies,
 * toggle marks, count chips, add up savings and write texts. Sets are built by a small helper that
 * always puts the keeper first among the files. Results are compared by the keeper's file name.
 * Each test sets the language it needs with a LanguagePin. The sort test also sets the default
 * QLocale and puts it back to C at its end.
 */
#include "screens/common/duplicates_rows.h"

#include "engine/prefs/text.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

using namespace Qt::StringLiterals;

namespace {

DuplicateSet set(const QString& keep, const QStringList& others, qint64 bytesEach)
{
    DuplicateSet s;
    s.keep = keep;
    // The keeper is always the first of `files`, and the other paths are its copies.
    s.files = QStringList{keep} + others;
    s.bytesEach = bytesEach;
    return s;
}

QStringList keeps(const QList<DuplicateSet>& sets)
{
    QStringList out;
    for (const DuplicateSet& s : sets)
        out << s.keep.section(u'/', -1);
    return out;
}

} // namespace

TEST(DuplicatesRows, sortsAreStableByNameNumbersByValueAndByKindArchivesFirst)
{
    // Name sorting is locale-aware, so this pins en_US for the comparison; the C locale is
    // restored at the end so later tests are unaffected.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<DuplicateSet> all{
        set(u"/h/a/IMG 10.jpg"_s, {u"/h/b/IMG 10.jpg"_s}, 10),
        set(u"/h/a/song.mp3"_s, {u"/h/b/song.mp3"_s}, 50),
        set(u"/h/a/img 2.jpg"_s, {u"/h/b/img 2.jpg"_s}, 30),
        set(u"/h/c/IMG 10.jpg"_s, {u"/h/d/IMG 10.jpg"_s}, 30),
        set(u"/h/a/old.zip"_s, {u"/h/b/old.zip"_s}, 5),
        set(u"/h/a/clip.mp4"_s, {u"/h/b/clip.mp4"_s, u"/h/c/clip.mp4"_s}, 20),
    };
    struct Case {
        DuplicatesRows::Order order;
        std::optional<FileKind> kind;
        QStringList expected;
    };
    const Case cases[] = {
        // Savings: clip 40, song 50, img 2 30, IMG 10 (second) 30, IMG 10 10, old 5; equal savings keep their order.
        {DuplicatesRows::Order::Space, std::nullopt,
         {u"song.mp3"_s, u"clip.mp4"_s, u"img 2.jpg"_s, u"IMG 10.jpg"_s, u"IMG 10.jpg"_s, u"old.zip"_s}},
        {DuplicatesRows::Order::Name, std::nullopt,
         {u"clip.mp4"_s, u"img 2.jpg"_s, u"IMG 10.jpg"_s, u"IMG 10.jpg"_s, u"old.zip"_s, u"song.mp3"_s}},
        {DuplicatesRows::Order::Kind, std::nullopt,
         {u"old.zip"_s, u"song.mp3"_s, u"img 2.jpg"_s, u"IMG 10.jpg"_s, u"IMG 10.jpg"_s, u"clip.mp4"_s}},
        {DuplicatesRows::Order::Space, FileKind(FileKind::Image), {u"img 2.jpg"_s, u"IMG 10.jpg"_s, u"IMG 10.jpg"_s}},
        {DuplicatesRows::Order::Space, FileKind(FileKind::Installer), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DuplicatesRows::rawValue(c.order).toStdString());
        EXPECT_EQ(keeps(DuplicatesRows::shown(all, c.kind, c.order)), c.expected);
    }
    // Equal names keep the model's order: the /h/a one first.
    const QList<DuplicateSet> byName = DuplicatesRows::shown(all, std::nullopt, DuplicatesRows::Order::Name);
    EXPECT_EQ(byName.at(2).keep, u"/h/a/IMG 10.jpg"_s);
    EXPECT_EQ(byName.at(3).keep, u"/h/c/IMG 10.jpg"_s);
    QLocale::setDefault(QLocale::c());
}

TEST(DuplicatesRows, markingTheImageChipTouchesOnlyImageCopiesPastTheCardsAndNeverKeepers)
{
    QList<DuplicateSet> all;
    for (int i = 0; i < 250; ++i)
        all << set(u"/h/k/%1.jpg"_s.arg(i), {u"/h/c/%1.jpg"_s.arg(i)}, 100);
    all << set(u"/h/k/v.mp4"_s, {u"/h/c/v.mp4"_s}, 100);
    const QStringList copies =
        DuplicatesRows::copies(DuplicatesRows::shown(all, FileKind(FileKind::Image), DuplicatesRows::Order::Space));
    ASSERT_EQ(copies.size(), 250);

    const QSet<QString> before{u"/h/c/v.mp4"_s, u"/h/k/3.jpg"_s};
    const QSet<QString> marked = DuplicatesRows::withMarks(before, copies, true);
    // The 250 image copies plus the 2 paths already marked = 252.
    EXPECT_EQ(marked.size(), 252);
    EXPECT_TRUE(marked.contains(u"/h/c/249.jpg"_s)) << "sets 201 to 250 too";
    EXPECT_FALSE(marked.contains(u"/h/k/0.jpg"_s)) << "never a keeper";
    EXPECT_EQ(DuplicatesRows::markedCount(copies, marked), 250);

    // Unmarking removes only the 250 image copies, so the video's copy and the keeper that was
    // marked beforehand are left.
    const QSet<QString> unmarked = DuplicatesRows::withMarks(marked, copies, false);
    EXPECT_EQ(unmarked, before) << "the video's copy and the marked keeper stay";

    // A kind chosen that no set has any more: nothing shown, so nothing to mark ("All marked").
    const QStringList none =
        DuplicatesRows::copies(DuplicatesRows::shown(all, FileKind(FileKind::Audio), DuplicatesRows::Order::Space));
    EXPECT_TRUE(none.isEmpty());
    // With no copies, the marked count is 0 and equals the list's size of 0, which is the "All
    // marked" case.
    EXPECT_EQ(DuplicatesRows::markedCount(none, marked), none.size());
}

TEST(DuplicatesRows, chipsCountEverySetByTheKeepersKindInDeclaredOrder)
{
    const QList<DuplicateSet> all{set(u"/h/a.zip"_s, {u"/h/b.jpg"_s}, 1), set(u"/h/a.jpg"_s, {u"/h/b.jpg"_s}, 1),
                                  set(u"/h/c.jpg"_s, {u"/h/d.jpg"_s}, 1), set(u"/h/a.mov"_s, {u"/h/b.mov"_s}, 1)};
    // The first chip has no kind and counts every set. The chips after it follow the declared kind
    // order, and each counts sets by their keeper's kind.
    const QList<DuplicatesRows::Chip> chips = DuplicatesRows::chips(all);
    ASSERT_EQ(chips.size(), 4);
    EXPECT_FALSE(chips.at(0).kind.has_value());
    EXPECT_EQ(chips.at(0).count, 4);
    EXPECT_EQ(*chips.at(1).kind, FileKind::Video);
    EXPECT_EQ(*chips.at(2).kind, FileKind::Image);
    EXPECT_EQ(chips.at(2).count, 2);
    EXPECT_EQ(*chips.at(3).kind, FileKind::Archive) << "the zip's copy is an image, the set an archive";
}

TEST(DuplicatesRows, savingsSaturate)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    // Two copies of max/2 + 1 each would exceed qint64, so the saving stops at max.
    EXPECT_EQ(DuplicatesRows::saving(set(u"/a"_s, {u"/b"_s, u"/c"_s}, max / 2 + 1)), max);
    // (max - 1) + 5 would overflow, so the total also stops at max.
    EXPECT_EQ(DuplicatesRows::totalSaving({set(u"/a"_s, {u"/b"_s}, max - 1), set(u"/c"_s, {u"/d"_s}, 5)}), max);
    // A set with no copies frees nothing.
    EXPECT_EQ(DuplicatesRows::saving(set(u"/a"_s, {}, 100)), 0);
}

TEST(DuplicatesRows, textsInBothLanguages)
{
    struct Case {
        bool spanish;
        QString title1, title3, marked1, marked2, more;
    };
    const Case cases[] = {
        {false, u"1 file has exact copies"_s, u"3 files have exact copies"_s, u"1 marked"_s, u"2 marked"_s,
         u"…and 1 more group. Clean these and search again."_s},
        {true, u"1 archivo tiene copias exactas"_s, u"3 archivos tienen copias exactas"_s, u"1 marcada"_s,
         u"2 marcadas"_s, u"…y 1 grupo más. Limpia estos y vuelve a buscar."_s},
    };
    for (const Case& c : cases) {
        const Text::LanguagePin pin(c.spanish);
        EXPECT_EQ(DuplicatesRows::Texts::title(1), c.title1);
        EXPECT_EQ(DuplicatesRows::Texts::title(3), c.title3);
        EXPECT_EQ(DuplicatesRows::Texts::marked(1), c.marked1);
        EXPECT_EQ(DuplicatesRows::Texts::marked(2), c.marked2);
        // A zero count gives an empty text in both languages.
        EXPECT_TRUE(DuplicatesRows::Texts::marked(0).isEmpty());
        EXPECT_EQ(DuplicatesRows::Texts::more(1), c.more);
    }
}

TEST(DuplicatesRows, subtitleDropsAnUnreadableDateAndWritesTheDateInTheSystemLocale)
{
    const QLocale englishSystem(QLocale::English, QLocale::UnitedStates);
    const QDateTime when(QDate(2026, 3, 1), QTime(12, 0));
    {
        const Text::LanguagePin spanish(true);
        // The words follow the pinned Spanish, while the date is written with the passed English
        // system locale.
        EXPECT_EQ(DuplicatesRows::Texts::subtitle(false, DuplicateSet::KeepReason::Oldest, true, 10, when, englishSystem),
                  u"irá a la cuarentena · modificado Mar 1, 2026"_s)
            << "a Spanish app on an English system: the word Spanish, the date English";
        // No date means the date part is left out; zero bytes reads "0 KB".
        EXPECT_EQ(DuplicatesRows::Texts::subtitle(false, DuplicateSet::KeepReason::Oldest, false, 0, std::nullopt),
                  u"marca para liberar 0 KB"_s);
    }
    const Text::LanguagePin english(false);
    EXPECT_EQ(DuplicatesRows::Texts::subtitle(true, DuplicateSet::KeepReason::YourChoice, false, 10, std::nullopt),
              u"stays: you chose it"_s);
    // A default-constructed QDateTime is invalid and is treated the same as no date.
    EXPECT_EQ(DuplicatesRows::Texts::subtitle(true, DuplicateSet::KeepReason::Oldest, true, 10, QDateTime()),
              u"stays: it's the oldest"_s)
        << "an invalid date is no date";
}
