/*
 * Builds the timed cues of the reveal that follows a scan and folds them into a RevealState. The
 * view plays the list on a timeline, one cue at a time. at() replays the same list up to a given
 * moment, so the live and the computed state come from one plan.
 */
#include "screens/home/reveal_plan.h"

std::optional<Reveal> revealFromRaw(int raw)
{
    // Only 0 through 4 map to a Reveal; any other raw value yields no value instead of a cast.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return Reveal(raw);
}

namespace {

RevealCue cueAt(qint64 ms)
{
    RevealCue cue;
    cue.atMs = ms;
    return cue;
}

} // namespace

QList<RevealCue> RevealPlan::plan(bool reduceMotion, qint64 found)
{
    RevealCue start = cueAt(0);
    start.justFinished = true;
    start.zeroFigure = true;
    if (reduceMotion) {
        // All at once; neither the mascot's surprise nor the pulse, since
        // highlights draw nothing under reduce motion.
        start.reveal = Reveal::Cards;
        start.countUp = true;
        RevealCue done = cueAt(1200);
        done.justFinished = false;
        return {start, done};
    }
    // The mascot is surprised only for findings strictly above kSurpriseAbove. The calm cue at
    // 2750 ms clears it again.
    start.surprised = found > kSurpriseAbove;
    RevealCue foundCue = cueAt(250);
    foundCue.pulse = true;
    foundCue.reveal = Reveal::Found;
    RevealCue number = cueAt(470);
    number.reveal = Reveal::Number;
    number.countUp = true;
    RevealCue detail = cueAt(1170);
    detail.reveal = Reveal::Detail;
    RevealCue cards = cueAt(1350);
    cards.reveal = Reveal::Cards;
    RevealCue calm = cueAt(2750);
    calm.surprised = false;
    RevealCue done = cueAt(3950);
    done.justFinished = false;
    return {start, foundCue, number, detail, cards, calm, done};
}

RevealState RevealPlan::apply(RevealState state, const RevealCue& cue, qint64 found)
{
    // Fields a cue leaves empty keep the state's value. countUp is applied after zeroFigure, so a
    // cue carrying both, like the reduce-motion start, ends at the found figure.
    if (cue.zeroFigure)
        state.shownBytes = 0;
    if (cue.surprised)
        state.surprised = *cue.surprised;
    if (cue.justFinished)
        state.justFinished = *cue.justFinished;
    if (cue.pulse)
        ++state.pulse;
    if (cue.reveal)
        state.reveal = *cue.reveal;
    if (cue.countUp)
        state.shownBytes = double(found);
    return state;
}

RevealState RevealPlan::at(const QList<RevealCue>& cues, qint64 ms, qint64 found, RevealState from)
{
    for (const RevealCue& cue : cues) {
        // Cues are taken in list order and the loop stops at the first one later than ms, so a cue
        // exactly at ms is applied. plan() lists them in ascending time.
        if (cue.atMs > ms)
            break;
        from = apply(from, cue, found);
    }
    return from;
}
