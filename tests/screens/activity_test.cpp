/*
 * Tests the activity screen from its parts up: how ActivityWeeks buckets a day-keyed record of
 * freed bytes into eight ISO weeks ending with the current one, how WeeklyBarChart picks axis
 * ticks and paints bars to scale, how ShareCard draws one picture at any size, and how
 * ActivityView follows the record, reads its chart as a table, copies the card and saves it.
 * ActivityTest builds each AppModel over the fixture's defaults, with quarantine in a temporary
 * folder and a clock pinned to m_now, so the current week is fixed. An ActivityLog written over
 * those same defaults is what the view then shows, with no call on the view between. The last test
 * runs over FixtureWorld, where purging quarantine is what feeds the log.
 */
#include "design/components/accessible_buttons.h"
#include "design/components/buttons.h"
#include "design/components/world_header.h"
#include "design/mascot/robot_view.h"
#include "design/tokens/brand.h"
#include "engine/quarantine/activity_log.h"
#include "engine/prefs/prefs.h"
#include "engine/scoped_time_zone.h"
#include "engine/prefs/text.h"
#include "fixture_world.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/activity/activity_view.h"
#include "screens/activity/activity_weeks.h"
#include "screens/activity/card_export.h"
#include "screens/activity/share_card.h"
#include "screens/activity/weekly_bar_chart.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <cmath>
#include <limits>

namespace {

using Days = QList<ActivityLog::Day>;

// A date and time with no zone given, so it is read in the process's local time zone (the one a
// ScopedTimeZone sets); the hour defaults to noon, well away from midnight.
QDateTime local(int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Reduces weeks to their byte totals in the order ActivityWeeks gives them, oldest first, so a
// whole chart compares against one list of eight numbers.
QList<qint64> bytesOf(const QList<ActivityWeeks::Week>& weeks)
{
    QList<qint64> out;
    for (const ActivityWeeks::Week& week : weeks)
        out.append(week.bytes);
    return out;
}

// The labels in the same oldest-first order, so the whole axis compares at once.
QStringList labelsOf(const QList<ActivityWeeks::Week>& weeks)
{
    QStringList out;
    for (const ActivityWeeks::Week& week : weeks)
        out.append(week.label);
    return out;
}

class ActivityTest : public UiTest {
protected:
    // Builds a model over the fixture's defaults whose clock returns m_now, then waits for its
    // first listing so tests start from a settled model; EXPECT rather than ASSERT because gtest's
    // fatal assertions only work in functions returning void.
    std::unique_ptr<AppModel> model()
    {
        AppModel::Environment env;
        env.defaults = m_defaults;
        env.quarantineRoot = m_dir.filePath(QStringLiteral("quarantine"));
        env.clock = [this] { return m_now; };
        auto made = std::make_unique<AppModel>(env);
        EXPECT_TRUE(Waits::until([&] { return made->firstListing().isFinished(); }));
        return made;
    }
    // Sets both the stored language preference and the base's Spanish flag; the raw bytes are
    // compared exactly, so only "es" turns Spanish on and anything else leaves English.
    void language(const char* raw)
    {
        m_defaults->set(Prefs::Key::language, QString::fromLatin1(raw));
        setSpanish(QByteArray(raw) == "es");
    }
    QTemporaryDir m_dir;
    // A Wednesday at 10:00 local; model() hands this out as now, so the current week is the one
    // that began two days earlier, on Monday.
    QDateTime m_now = local(2026, 3, 18, 10);
};

TEST_F(ActivityTest, WeeksFollowIsoWeeksInLocalTime)
{
    // A POSIX zone string with a summer-time switch, so the clock-change case below crosses a day
    // only 23 hours long.
    const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const QList<qint64> zeros(8, 0);
    struct Case {
        const char* name;
        Days days;
        QDateTime now;
        QList<qint64> expected;
    };
    // Each expected list is eight totals, oldest week first. A Sunday closes the previous week and
    // the next Monday opens the current one; days of an ISO week that began in the prior calendar
    // year count with it; days beyond eight weeks back and keys that are not valid dates are
    // dropped. In the last case the negative day adds nothing and the rest saturates: max plus 10
    // would overflow, yet the week reads max, not max - 40.
    const Case cases[] = {
        {"empty", {}, local(2026, 3, 18), zeros},
        {"today", {{QStringLiteral("2026-03-18"), 500}}, local(2026, 3, 18), {0, 0, 0, 0, 0, 0, 0, 500}},
        {"sunday then monday",
         {{QStringLiteral("2026-03-15"), 7}, {QStringLiteral("2026-03-16"), 1}},
         local(2026, 3, 18),
         {0, 0, 0, 0, 0, 0, 7, 1}},
        {"iso year",
         {{QStringLiteral("2024-12-29"), 3}, {QStringLiteral("2024-12-30"), 5}, {QStringLiteral("2025-01-01"), 6}},
         local(2025, 1, 3),
         {0, 0, 0, 0, 0, 0, 3, 11}},
        {"nine weeks back", {{QStringLiteral("2026-01-14"), 900}}, local(2026, 3, 18), zeros},
        {"bad keys",
         {{QStringLiteral("2026-13-01"), 1}, {QStringLiteral("yesterday"), 2}, {QString(), 3},
          {QStringLiteral("2026-03-17"), 4}},
         local(2026, 3, 18),
         {0, 0, 0, 0, 0, 0, 0, 4}},
        // Clocks go forward on 29 March: each Monday still lands in its week,
        // also just after midnight.
        {"clock change",
         {{QStringLiteral("2026-03-23"), 1}, {QStringLiteral("2026-03-30"), 2}, {QStringLiteral("2026-04-06"), 4}},
         local(2026, 4, 6, 0, 30),
         {0, 0, 0, 0, 0, 1, 2, 4}},
        {"negative and huge",
         {{QStringLiteral("2026-03-16"), -50}, {QStringLiteral("2026-03-17"), std::numeric_limits<qint64>::max()},
          {QStringLiteral("2026-03-18"), 10}},
         local(2026, 3, 18),
         {0, 0, 0, 0, 0, 0, 0, std::numeric_limits<qint64>::max()}},
    };
    // Whatever the record holds, empty included, there are exactly eight weeks and the last is
    // labelled This week.
    for (const Case& c : cases) {
        const QList<ActivityWeeks::Week> weeks = ActivityWeeks::weeks(c.days, c.now);
        ASSERT_EQ(weeks.size(), 8) << c.name;
        EXPECT_EQ(bytesOf(weeks), c.expected) << c.name;
        EXPECT_EQ(weeks.last().label, QStringLiteral("This week")) << c.name;
    }
    // Earlier weeks are labelled by their Monday in short month-day form; only the current week
    // gets words instead of a date.
    EXPECT_EQ(labelsOf(ActivityWeeks::weeks({}, local(2026, 3, 18))),
              (QStringList{QStringLiteral("Jan 26"), QStringLiteral("Feb 2"), QStringLiteral("Feb 9"),
                           QStringLiteral("Feb 16"), QStringLiteral("Feb 23"), QStringLiteral("Mar 2"),
                           QStringLiteral("Mar 9"), QStringLiteral("This week")}));
    language("es");
    const QStringList spanish = labelsOf(ActivityWeeks::weeks({}, local(2026, 3, 18)));
    // The Spanish label is checked against QLocale's own day-month formatting, then only by its
    // start, so the test follows the locale data in use rather than one fixed spelling.
    EXPECT_EQ(spanish.first(), QLocale(QStringLiteral("es")).toString(QDate(2026, 1, 26), QStringLiteral("d MMM")));
    EXPECT_TRUE(spanish.first().startsWith(QStringLiteral("26 ene"))) << spanish.first().toStdString();
    EXPECT_EQ(spanish.last(), QStringLiteral("Esta semana"));
    // The streak unit is shortened per language and does not take a plural in English: 1 and 12
    // both read "wk".
    EXPECT_EQ(ActivityWeeks::streak(1), QStringLiteral("1 sem."));
    language("en");
    EXPECT_EQ(ActivityWeeks::streak(1), QStringLiteral("1 wk"));
    EXPECT_EQ(ActivityWeeks::streak(12), QStringLiteral("12 wk"));
}

TEST_F(ActivityTest, TicksNeverRepeatALabel)
{
    struct Case {
        const char* name;
        double largest;
        QStringList labels;
    };
    // largest is in gigabytes. The tick step grows with it so one-decimal labels never repeat:
    // zero still gets steps of 0.5 up to 1.0, 0.03 gets a single tick at 0.1, and 10 steps by 2.5.
    const Case cases[] = {
        {"all zero", 0, {QStringLiteral("0.0 GB"), QStringLiteral("0.5 GB"), QStringLiteral("1.0 GB")}},
        {"1.5 GB",
         1.5,
         {QStringLiteral("0.0 GB"), QStringLiteral("0.5 GB"), QStringLiteral("1.0 GB"), QStringLiteral("1.5 GB")}},
        {"30 MB", 0.03, {QStringLiteral("0.0 GB"), QStringLiteral("0.1 GB")}},
        {"10 GB",
         10,
         {QStringLiteral("0.0 GB"), QStringLiteral("2.5 GB"), QStringLiteral("5.0 GB"), QStringLiteral("7.5 GB"),
          QStringLiteral("10.0 GB")}},
    };
    for (const Case& c : cases) {
        const WeeklyBarChart::Axis axis = WeeklyBarChart::axis(c.largest);
        QStringList labels;
        for (const double tick : axis.ticks)
            labels.append(WeeklyBarChart::tickLabel(tick));
        EXPECT_EQ(labels, c.labels) << c.name;
        // The top of the axis must reach the largest value, so the tallest bar fits under it.
        EXPECT_GE(axis.top, c.largest) << c.name;
    }
    // The largest amount still gives a short, finite axis.
    const WeeklyBarChart::Axis huge = WeeklyBarChart::axis(WeeklyBarChart::gigabytes(std::numeric_limits<qint64>::max()));
    // Even the largest qint64 in gigabytes, above 9.2e9, keeps the axis to eleven ticks or fewer
    // with a top above that value.
    EXPECT_LE(huge.ticks.size(), 11);
    EXPECT_GT(huge.top, 9.2e9);
    language("es");
    // Spanish tick labels still use a point as the decimal separator.
    EXPECT_EQ(WeeklyBarChart::tickLabel(1.5), QStringLiteral("1.5 GB"));
}

// The bar's top edge in a column: the highest pixel that is clearly blue.
int barTop(const QImage& image, int x)
{
    // Scans down the column; a pixel counts as bar only when nearly opaque, strongly blue and low
    // in red, which a transparent background never is. Returns -1 when the column holds no bar.
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.alpha() > 200 && c.blue() > 200 && c.red() < 60)
            return y;
    }
    return -1;
}

TEST_F(ActivityTest, BarsAreToScaleAndCyanOnTop)
{
    QList<ActivityWeeks::Week> weeks(8);
    weeks[5].bytes = 750'000'000;
    weeks[6].bytes = 1'500'000'000;
    weeks[7].bytes = -4; // a hand-edited record: drawn as nothing
    const QRectF rect(0, 0, 640, WeeklyBarChart::kHeight);
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        WeeklyBarChart::paint(p, rect, weeks, false);
    }
    // The bars' rectangles for the same rect and weeks; each bar is sampled down its centre
    // column.
    const WeeklyBarChart::Layout layout = WeeklyBarChart::layout(rect, weeks);
    const double bottom = layout.plot.bottom();
    const int small = static_cast<int>(layout.bars[5].center().x());
    const int big = static_cast<int>(layout.bars[6].center().x());
    const double smallHeight = bottom - barTop(image, small);
    const double bigHeight = bottom - barTop(image, big);
    // 1.5 GB is twice 750 MB, so that bar must stand twice as tall, within two pixels to allow for
    // antialiased edges.
    EXPECT_NEAR(bigHeight, 2 * smallHeight, 2.0);
    // The negative week must show no bar pixel at all.
    EXPECT_EQ(barTop(image, static_cast<int>(layout.bars[7].center().x())), -1);

    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // Samples 8 px below the big bar's top and 3 px above the plot's bottom; by summed channel
    // differences the upper sample must lie nearer the brand cyan than the lower one.
    const QColor top = image.pixelColor(big, barTop(image, big) + 8);
    const QColor low = image.pixelColor(big, static_cast<int>(bottom) - 3);
    EXPECT_LT(distance(top, Brand::cyan()), distance(low, Brand::cyan()));
}

TEST_F(ActivityTest, ShareCardIsOnePictureAtEverySize)
{
    const qint64 bytes = 3'400'000'000;
    const QImage full = ShareCard::render(bytes);
    // The full card is always 1080×1920 at a pixel ratio of 1, whatever the screen's scale.
    EXPECT_EQ(full.size(), QSize(1080, 1920));
    EXPECT_EQ(full.devicePixelRatio(), 1.0);

    QImage preview(135, 240, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    {
        QPainter p(&preview);
        ShareCard::paint(p, QSizeF(135, 240), bytes);
    }
    // 135×240 is an eighth of each side; the full render scaled down must agree with a direct
    // paint at that size.
    const QImage scaled = full.scaled(135, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A coarse grid of 15 × 15 cells: each cell's mean colour agrees.
    for (int cy = 0; cy < 240; cy += 15) {
        for (int cx = 0; cx < 135; cx += 15) {
            double a[3] = {0, 0, 0};
            double b[3] = {0, 0, 0};
            for (int y = cy; y < cy + 15; ++y) {
                for (int x = cx; x < cx + 15; ++x) {
                    const QColor p = preview.pixelColor(x, y);
                    const QColor q = scaled.pixelColor(x, y);
                    a[0] += p.red(), a[1] += p.green(), a[2] += p.blue();
                    b[0] += q.red(), b[1] += q.green(), b[2] += q.blue();
                }
            }
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(a[i] / 225, b[i] / 225, 24) << cx << "," << cy;
        }
    }

    // The largest amount still fits on one line at 100 px or more; zero reads "0 KB" at 200 px.
    const FitResult largest = ShareCard::amountFit(std::numeric_limits<qint64>::max());
    EXPECT_EQ(largest.lines.size(), 1);
    EXPECT_GE(largest.pixelSize, 100);
    EXPECT_EQ(ShareCard::amountFit(0).lines, QStringList{QStringLiteral("0 KB")});
    EXPECT_EQ(ShareCard::amountFit(0).pixelSize, 200);
}

TEST_F(ActivityTest, ScreenShowsTheRecordAndFollowsIt)
{
    auto m = model();
    ActivityView view(*m);
    view.resize(1000, 780);
    // An empty log: zero totals and streak, the overlay inviting a first cleanup, and the mascot
    // in its Saludando pose.
    EXPECT_EQ(view.pillText(), QStringLiteral("0 KB in total"));
    EXPECT_EQ(view.tileValues(), (QStringList{QStringLiteral("0 KB"), QStringLiteral("0 wk"), QStringLiteral("0 KB")}));
    EXPECT_TRUE(view.showsOverlay());
    EXPECT_EQ(view.header()->robot()->pose(), Pose::Saludando);
    EXPECT_EQ(bytesOf(view.weeks()), QList<qint64>(8, 0));

    // Only old days: a total, no bars, no invitation.
    ActivityLog log(*m_defaults);
    // Eighty days back lies outside the eight weeks, so it raises the total but adds no bar;
    // having freed anything at all still removes the overlay and changes the pose.
    log.record(2'000'000, m_now.addDays(-80));
    EXPECT_EQ(view.tileValues().first(), QStringLiteral("2 MB"));
    EXPECT_FALSE(view.showsOverlay());
    EXPECT_EQ(bytesOf(view.weeks()), QList<qint64>(8, 0));
    EXPECT_NE(view.header()->robot()->pose(), Pose::Saludando);

    // Today's 1.5 GB fills the last bar and starts a one-week streak; the pill reads 1.5 GB
    // because the old 2 MB is lost to rounding (1.502 GB).
    log.record(1'500'000'000, m_now);
    EXPECT_EQ(view.weeks().last().bytes, 1'500'000'000);
    EXPECT_EQ(view.tileValues()[1], QStringLiteral("1 wk"));
    EXPECT_EQ(view.pillText(), QStringLiteral("1.5 GB in total"));
}

// The chart never stands blank: while nothing was ever freed it invites,
// when its eight weeks hold no bar it says so, and bars stand alone.
TEST_F(ActivityTest, AChartWithNoBarsSaysWhy)
{
    struct Case {
        bool spanish;
        const char* invitation;
        const char* noBars;
    };
    // Each language is checked from an empty record: removing activity_v1 from the defaults before
    // building the model drops what the previous pass logged.
    for (const Case& c : {Case{false, "What you free each week shows up here.", "Nothing freed in these eight weeks."},
                          Case{true, "Aquí verás lo que liberes cada semana.", "Nada liberado en estas ocho semanas."}}) {
        SCOPED_TRACE(c.spanish);
        language(c.spanish ? "es" : "en");
        m_defaults->remove(QStringLiteral("activity_v1"));
        auto m = model();
        ActivityView view(*m);
        view.resize(1000, 780);
        EXPECT_EQ(view.chartNote(), QString::fromUtf8(c.invitation));

        ActivityLog log(*m_defaults);
        log.record(2'000'000, m_now.addDays(-80));
        // Only an old day logged: the invitation gives way to the note that the eight weeks hold
        // no bar.
        EXPECT_EQ(view.chartNote(), QString::fromUtf8(c.noBars));
        EXPECT_FALSE(view.showsOverlay());

        log.record(1'500'000'000, m_now);
        EXPECT_TRUE(view.chartNote().isEmpty());
    }
}

// A screen reader reads the chart as a table: each week and what it freed.
TEST_F(ActivityTest, TheChartReadsAsATableOfWeeks)
{
    AccessibleButtons::install();
    auto m = model();
    ActivityView view(*m);
    view.resize(1000, 780);
    ActivityLog log(*m_defaults);
    log.record(1'500'000'000, m_now);
    QAccessibleInterface* table = nullptr;
    // The table is found by role among every child widget; if several were tables, the last one
    // found is kept.
    for (QWidget* w : view.findChildren<QWidget*>()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (iface && iface->role() == QAccessible::Table)
            table = iface;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Freed each week"));
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    // Eight rows, one per week, and two columns, the week label and the amount freed.
    ASSERT_EQ(cells->rowCount(), 8);
    ASSERT_EQ(cells->columnCount(), 2);
    EXPECT_EQ(cells->columnDescription(1), QStringLiteral("Freed"));
    EXPECT_EQ(cells->cellAt(7, 0)->text(QAccessible::Name), view.weeks().last().label);
    EXPECT_EQ(cells->cellAt(7, 1)->text(QAccessible::Name), QStringLiteral("1.5 GB"));
    EXPECT_EQ(cells->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("0.0 GB"));
    // 16 children with cell (7,1) at index 15 = 7 × 2 + 1: cells are ordered row by row.
    EXPECT_EQ(table->childCount(), 16);
    EXPECT_EQ(table->indexOfChild(cells->cellAt(7, 1)), 15);
}

TEST_F(ActivityTest, CopyPutsTheImageOnTheClipboard)
{
    auto m = model();
    ActivityLog(*m_defaults).record(5'000'000, m_now);
    ActivityView view(*m);
    // The clipboard is first given text, so an image read back can only come from the copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    view.copyButton()->click();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(1080, 1920));
    ASSERT_TRUE(m->toast().has_value());
    EXPECT_EQ(m->toast()->text, QStringLiteral("Copied. Paste it in your stories or messages."));
    EXPECT_EQ(m->toast()->tone, Toast::Tone::Success);
}

TEST_F(ActivityTest, SavingNeverReplacesAFile)
{
    auto m = model();
    QTemporaryDir folder;
    const QString taken = folder.filePath(QStringLiteral("Tovalin.png"));
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    EXPECT_EQ(CardExport::request().name, QStringLiteral("Tovalin.png"));

    QList<CardExport::SaveRequest> asked;
    QString answer;
    // The injected dialog records each request, checks that Save is disabled while it is asked,
    // and answers with the current answer, an empty one meaning cancel.
    ActivityView view(*m, [&](const CardExport::SaveRequest& request, CardExport::SaveChosen chosen) {
        asked.append(request);
        EXPECT_FALSE(view.saveButton()->isEnabled());
        chosen(answer.isEmpty() ? std::nullopt : std::optional<QString>(answer));
    });

    // Cancelled: nothing written, the button back.
    view.saveButton()->click();
    EXPECT_TRUE(view.saveButton()->isEnabled());

    // The chosen name is taken: the file goes beside it.
    answer = taken;
    // Saving over a taken name writes beside it with " 2" before the extension, leaves the old
    // file's bytes as they were, and says so in an Info toast.
    view.saveButton()->click();
    ASSERT_TRUE(Waits::until([&] { return !view.saving(); }));
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
    const QImage saved(folder.filePath(QStringLiteral("Tovalin 2.png")));
    EXPECT_EQ(saved.size(), QSize(1080, 1920));
    ASSERT_TRUE(m->toast().has_value());
    EXPECT_EQ(m->toast()->text, QStringLiteral("Saved as Tovalin 2.png: that name was taken."));
    EXPECT_EQ(m->toast()->tone, Toast::Tone::Info);
    EXPECT_TRUE(view.saveButton()->isEnabled());

    // A new name: written as is, nothing said.
    m->setToast(std::nullopt);
    answer = folder.filePath(QStringLiteral("card.png"));
    view.saveButton()->click();
    ASSERT_TRUE(Waits::until([&] { return !view.saving(); }));
    EXPECT_EQ(QImage(answer).size(), QSize(1080, 1920));
    EXPECT_FALSE(m->toast().has_value());
    EXPECT_FALSE(m->message().has_value());

    // A folder that can't take it: the user is told.
    answer = folder.filePath(QStringLiteral("gone/Tovalin.png"));
    view.saveButton()->click();
    ASSERT_TRUE(Waits::until([&] { return !view.saving(); }));
    ASSERT_TRUE(m->message().has_value());
    EXPECT_TRUE(m->message()->startsWith(QStringLiteral("Couldn't save the image: "))) << m->message()->toStdString();
    EXPECT_GT(m->message()->size(), QStringLiteral("Couldn't save the image: ").size());
    // Four clicks, four requests: the dialog is asked again after a cancel.
    EXPECT_EQ(asked.size(), 4);
}

TEST_F(ActivityTest, SaveStartsInPicturesWithAFreeName)
{
    // Runs in the real home folder. Without Pictures the request starts in home; once Pictures
    // holds the default name, the next free name is offered. Paths are compared canonically so a
    // home reached through a symbolic link still matches, and Pictures is removed afterwards.
    const QString pictures = QDir::homePath() + QStringLiteral("/Pictures");
    QDir(pictures).removeRecursively();
    EXPECT_EQ(CardExport::request().folder, QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(pictures));
    QFile(pictures + QStringLiteral("/Tovalin.png")).open(QIODevice::WriteOnly);
    const CardExport::SaveRequest request = CardExport::request();
    EXPECT_EQ(QDir(request.folder).canonicalPath(), QDir(pictures).canonicalPath());
    EXPECT_EQ(request.name, QStringLiteral("Tovalin 2.png"));
    QDir(pictures).removeRecursively();
}

class ActivityWorldTest : public UiTest {};

// FixtureWorld starts with bytes waiting in quarantine; purging them all must move the amount
// freed into the total tile and this week's bar, and leave the waiting tile at 0 KB.
TEST_F(ActivityWorldTest, PurgedBytesShowAsFreedThisWeek)
{
    FixtureWorld world;
    AppModel& m = world.model();
    const qint64 waiting = m.quarantined();
    ASSERT_GT(waiting, 0);
    ActivityView view(m);
    EXPECT_EQ(view.tileValues()[2], Text::bytes(waiting));
    const qint64 before = m.activity().total();
    const QFuture<void> purge = m.purgeAll();
    ASSERT_TRUE(Waits::until([&] { return purge.isFinished(); }, 20000));
    const qint64 freed = m.activity().total() - before;
    EXPECT_GT(freed, 0);
    EXPECT_EQ(view.tileValues()[0], Text::bytes(m.activity().total()));
    EXPECT_EQ(view.weeks().last().bytes, freed);
    EXPECT_EQ(view.tileValues()[2], QStringLiteral("0 KB"));
}

} // namespace
