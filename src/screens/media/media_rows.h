#pragma once

#include "design/tokens/pose.h"
#include "engine/clutter/loose_file.h"
#include "inspection/media/media_report.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

// What the media screen shows, as pure functions of the model's values, so
// tests pin every rule without a widget.
namespace MediaRows {

// The look-alike tab shows this many cards, a file tab this many rows; the
// rest are counted in one overflow line.
inline constexpr int kShownGroups = 150;
inline constexpr int kShownFiles = 300;

enum class Tab { Similar, Duplicates, Videos, Screenshots };
inline constexpr std::array<Tab, 4> kTabs{Tab::Similar, Tab::Duplicates, Tab::Videos, Tab::Screenshots};

[[nodiscard]] QString rawValue(Tab tab);
[[nodiscard]] std::optional<Tab> tabFromRaw(const QString& raw);
// Groups, duplicate sets or files, as the tab lists them.
[[nodiscard]] int count(const MediaReport& report, Tab tab);

// Each path's size, for summing a selection: heavy videos, then screenshots,
// then look-alike photos, then duplicate copies at their set's bytesEach; a
// later list wins for a path in two.
using Sizes = QHash<QString, qint64>;
[[nodiscard]] Sizes sizes(const MediaReport& report);
// The selection's bytes, each path once; a path no list holds adds 0. Held at
// the largest amount instead of overflowing.
[[nodiscard]] qint64 selectedBytes(const Sizes& sizes, const QSet<QString>& selected);
[[nodiscard]] qint64 selectedBytes(const MediaReport& report, const QSet<QString>& selected);

struct BarInput {
    bool anyMarked = false;
    bool handingOff = false;
    bool scanning = false;
    bool moving = false;
    // A marked path is being compressed.
    bool markedCompressing = false;
};
// The move and hand-off buttons act only on a stable selection: something
// marked, no copy to another disk, no move, no scan (its older lists would
// bring moved files back) and no marked video being compressed (its original
// is about to leave on its own).
[[nodiscard]] bool barEnabled(const BarInput& input);
[[nodiscard]] bool anyCompressing(const QSet<QString>& selected, const QMap<QString, double>& compressing);

enum class Body { Scanning, Start, Tabs };
[[nodiscard]] Body body(bool scanning, bool done);
// The header's robot: searching, waiting, an idea when something was found,
// celebrating when a finished scan found nothing.
[[nodiscard]] std::optional<Pose> pose(bool scanning, bool done, const MediaReport& report);
// The folder notice stands while not scanning, whatever the main area shows.
[[nodiscard]] bool folderNotice(bool scanning, const QStringList& blocked);

// A compression's progress as the bar draws it: 0 to 1, NaN as 0.
[[nodiscard]] double clampedProgress(double progress);

// A look-alike photo's tile.
enum class Badge { KeptByYou, KeptBest, Marked, LookAlike };
[[nodiscard]] Badge badge(bool kept, bool chosenByYou, bool marked);
// The other photos of the group that are marked; the kept one never counts.
[[nodiscard]] int markedInGroup(const SimilarGroup& group, const QSet<QString>& selected);

// Texts, in the current language.
namespace Texts {
[[nodiscard]] QString title();
[[nodiscard]] QString subtitle();
// "P photo(s) · V video(s)"
[[nodiscard]] QString pill(int photos, int videos);
[[nodiscard]] QString scanning();
[[nodiscard]] QString start();
[[nodiscard]] QString search();
[[nodiscard]] QString tabTitle(Tab tab);
// "Look-alike (12)"
[[nodiscard]] QString segment(Tab tab, int count);

[[nodiscard]] QString similarEmpty();
[[nodiscard]] QString groups(int count);
[[nodiscard]] QString groupsNote();
// Empty up to kShownGroups groups.
[[nodiscard]] QString groupsOverflow(int count);
// Empty up to kShownFiles files.
[[nodiscard]] QString filesOverflow(qsizetype count);
[[nodiscard]] QString videosNote();
[[nodiscard]] QString videosEmpty();
[[nodiscard]] QString screenshotsNote();
[[nodiscard]] QString screenshotsEmpty();

[[nodiscard]] QString compressing();
// Beside a running compression's bar: "Compressing… 34 %", the progress
// (0 to 1) rounded down to a whole percent, so it reads 100 % only at the end.
[[nodiscard]] QString compressingStatus(double progress);
[[nodiscard]] QString compress();
[[nodiscard]] QString compressHelp();
[[nodiscard]] QString preview();
[[nodiscard]] QString reveal();
// What a screen reader hears for a file's controls: every file has them, so
// each names the file it acts on (`name` as shown).
[[nodiscard]] QString markFile(const QString& name);
[[nodiscard]] QString compressFile(const QString& name);
[[nodiscard]] QString keepFile(const QString& name);
// The row's second line: the folder below home, then the date added in the
// system's locale when the file system kept one.
[[nodiscard]] QString detail(const LooseFile& file, const QString& home);

[[nodiscard]] QString barText(int days);
[[nodiscard]] QString barButton(qint64 bytes);
[[nodiscard]] QString moveToDisk();

// The look-alike card.
[[nodiscard]] QString alike(qsizetype count);
[[nodiscard]] QString marked(int count);
[[nodiscard]] QString upTo(qint64 saving);
[[nodiscard]] QString badge(Badge badge);
// "12.2 MP · 3.1 MB", or the size alone without a pixel count.
[[nodiscard]] QString photoDetail(qint64 pixels, qint64 bytes);
[[nodiscard]] QString keepThis();
[[nodiscard]] QString keepThisHelp();

// The compression sheet.
[[nodiscard]] QString sheetTitle();
[[nodiscard]] QString sheetFile(const QString& name, qint64 bytes);
[[nodiscard]] QStringList steps(int days);
[[nodiscard]] QString sheetNote();
[[nodiscard]] QString cancel();
[[nodiscard]] QString compressButton();
} // namespace Texts

} // namespace MediaRows
