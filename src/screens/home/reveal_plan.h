#pragma once

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <optional>

// The stages of the home screen's result, in order: a later stage shows all
// an earlier one shows.
enum class Reveal { None = 0, Found = 1, Number = 2, Detail = 3, Cards = 4 };

[[nodiscard]] constexpr bool atLeast(Reveal stage, Reveal floor) { return int(stage) >= int(floor); }
[[nodiscard]] std::optional<Reveal> revealFromRaw(int raw);

// What the reveal changes on the screen.
struct RevealState {
    Reveal reveal = Reveal::None;
    bool surprised = false;
    bool justFinished = false;
    int pulse = 0;
    // The big figure: 0 at the start, the found total once counted.
    double shownBytes = 0;
    bool operator==(const RevealState&) const = default;
};

// One timed step: the changes it makes at `atMs` after the scan ended.
struct RevealCue {
    qint64 atMs = 0;
    std::optional<Reveal> reveal;
    std::optional<bool> surprised;
    std::optional<bool> justFinished;
    bool pulse = false;      // the pulse counter grows by one
    bool zeroFigure = false; // the figure drops to 0 at once
    bool countUp = false;    // the figure counts to the found total
    bool operator==(const RevealCue&) const = default;
};

namespace RevealPlan {

// More than this many bytes found surprises the robot.
inline constexpr qint64 kSurpriseAbove = 999'999'999;

// The reveal after a scan that found `found` bytes. The full plan stages the
// result over 3.95 s; under reduce motion all shows at once and only the
// button's "Analysis complete" waits 1.2 s.
[[nodiscard]] QList<RevealCue> plan(bool reduceMotion, qint64 found);

// A cue applied to a state (the figure takes `found` when counting).
[[nodiscard]] RevealState apply(RevealState state, const RevealCue& cue, qint64 found);

// The state `ms` after the start, every cue due by then applied in order.
[[nodiscard]] RevealState at(const QList<RevealCue>& cues, qint64 ms, qint64 found, RevealState from = {});

} // namespace RevealPlan
