/*
 * Publishing, setters and shell actions of AppModel. markDirty() queues each change signal once.
 * flush() sends the queued signals when the outermost Transaction ends, so several assignments
 * made in one transaction reach slots together, followed by a fresh volume reading and one
 * changed(). The toast time-out, onboarding and the tour are built on these setters, and keep
 * Settings over the environment's defaults.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"
#include "model/error_text.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "platform/defaults.h"

#include <QtCore/QPointer>

namespace {

constexpr std::chrono::milliseconds kToastTime{3200};

} // namespace

// ---- Publishing ----

AppModel::Transaction::Transaction(AppModel& model) : m_model(model) { ++m_model.m_depth; }

AppModel::Transaction::~Transaction()
{
    // Only the outermost transaction flushes, with depth still 1, so a Transaction opened by a
    // slot during the flush adds to m_dirty instead of flushing again inside it.
    if (m_model.m_depth == 1)
        m_model.flush();
    --m_model.m_depth;
}

void AppModel::markDirty(Signal signal)
{
    // A repeated signal keeps its first place, so each goes out once per round in first-queued
    // order.
    if (!m_dirty.contains(signal))
        m_dirty.append(signal);
}

void AppModel::flush()
{
    // The depth stays raised while signals go out: what a slot sets gathers
    // into the next round instead of interleaving with this one.
    while (!m_dirty.isEmpty()) {
        // Emptying m_dirty before emitting lets signals queued by slots form the next round.
        const QList<Signal> round = std::exchange(m_dirty, {});
        bool state = false;
        for (const Signal signal : round) {
            (this->*signal)();
            // A round of only progress or volume signals skips readVolume() and changed(). The
            // volume signal that readVolume() queues therefore ends the loop instead of repeating
            // it.
            state = state || (signal != &AppModel::progressChanged && signal != &AppModel::volumeChanged);
        }
        if (!state)
            continue;
        // What changed may have freed or taken space: read before changed(),
        // so its slots see the volume the change left. A new reading alone
        // (the next round) reads nothing again.
        readVolume();
        emit changed();
    }
}

// ---- Setters ----

void AppModel::readVolume() { assign(m_volume, DiskUsage::volume(), &AppModel::volumeChanged); }

void AppModel::setModule(Module module)
{
    // An unchanged module returns early, so the world direction is left as it was.
    if (module == m_module)
        return;
    Transaction transaction(*this);
    const Module old = m_module;
    assign(m_module, module, &AppModel::moduleChanged);
    // Example: going from position 3 to position 1 gives -1; going to an equal or later position
    // gives 1.
    assign(m_worldDirection, module.position() < old.position() ? -1.0 : 1.0,
           &AppModel::worldDirectionChanged);
}

void AppModel::setToast(std::optional<Toast> toast)
{
    assign(m_toast, std::move(toast), &AppModel::toastChanged);
}

void AppModel::setAutoScan(bool autoScan) { assign(m_autoScan, autoScan, &AppModel::autoScanChanged); }

void AppModel::setArrivals(int arrivals) { assign(m_arrivals, arrivals, &AppModel::arrivalsChanged); }

void AppModel::setPendingMove(std::optional<PendingMove> pendingMove)
{
    assign(m_pendingMove, std::move(pendingMove), &AppModel::pendingMoveChanged);
}

void AppModel::setSelected(PathSet selected)
{
    assign(m_selected, std::move(selected), &AppModel::selectedChanged);
}

void AppModel::setClutterSelected(PathSet selected)
{
    assign(m_clutterSelected, std::move(selected), &AppModel::clutterSelectedChanged);
}

void AppModel::setMediaSelected(PathSet selected)
{
    assign(m_mediaSelected, std::move(selected), &AppModel::mediaSelectedChanged);
}

void AppModel::setCloudSelected(PathSet selected)
{
    assign(m_cloudSelected, std::move(selected), &AppModel::cloudSelectedChanged);
}

void AppModel::setCelebration(std::optional<Arrival> celebration)
{
    assign(m_celebration, std::move(celebration), &AppModel::celebrationChanged);
}

void AppModel::setMessage(std::optional<QString> message)
{
    assign(m_message, std::move(message), &AppModel::messageChanged);
}

void AppModel::revealFailed() { setMessage(revealFailedText()); }

void AppModel::setUserUnchecked(PathSet unchecked)
{
    assign(m_userUnchecked, std::move(unchecked), &AppModel::userUncheckedChanged);
}

void AppModel::setTicked(const QStringList& paths, bool on)
{
    // Works on copies and assigns both sets in one transaction, so slots never see one updated
    // without the other.
    PathSet selected = m_selected;
    PathSet unchecked = m_userUnchecked;
    for (const QString& path : paths) {
        if (on) {
            selected.insert(path);
            unchecked.remove(path);
        } else {
            selected.remove(path);
            unchecked.insert(path);
        }
    }
    Transaction transaction(*this);
    assign(m_selected, std::move(selected), &AppModel::selectedChanged);
    assign(m_userUnchecked, std::move(unchecked), &AppModel::userUncheckedChanged);
}

// ---- Shell actions ----

QDateTime AppModel::now() const { return m_env->clock(); }

Defaults& AppModel::defaults() const { return *m_env->defaults; }

Settings AppModel::settings() const { return Settings(defaults()); }

bool AppModel::tourSeen() const { return settings().tourSeen(); }

void AppModel::notify(const QString& text, Toast::Tone tone)
{
    Toast toast;
    toast.text = text;
    toast.tone = tone;
    setToast(std::move(toast));
    // Re-arming with the current held state starts the time-out for the new toast.
    holdToast(m_toastHeld);
}

void AppModel::holdToast(bool held)
{
    m_toastHeld = held;
    // Bumping the round disarms every timer armed earlier; a held toast, or no toast, arms none.
    const quint64 round = ++m_toastRound;
    if (held || !m_toast)
        return;
    // The timer belongs to the model: it never fires once the model is gone.
    m_env->after(kToastTime, this, [this, round, id = m_toast->id] {
        // Clears only if no later holdToast() ran and the same toast is still shown.
        if (round == m_toastRound && m_toast && m_toast->id == id)
            setToast(std::nullopt);
    });
}

qint64 AppModel::quarantined() const
{
    qint64 total = 0;
    // Sums every entry of every batch; no batches give 0.
    for (const Quarantine::Batch& batch : m_batches) {
        for (const Quarantine::Entry& entry : batch.entries)
            total += entry.bytes;
    }
    return total;
}

void AppModel::finishOnboarding(bool scan)
{
    Transaction transaction(*this);
    settings().setOnboarded(true);
    assign(m_onboarded, true, &AppModel::onboardedChanged);
    setModule(Module::OneTap);
    // A user who has already seen the tour gets the scan choice at once. Otherwise the tour starts
    // at step 0 and carries the choice, so the scan starts when the tour ends.
    if (settings().tourSeen()) {
        setAutoScan(scan);
        return;
    }
    settings().setTourSeen(true);
    assign(m_tour, TourProgress{scan, 0}, &AppModel::tourChanged);
}

void AppModel::startTour()
{
    Transaction transaction(*this);
    settings().setTourSeen(true);
    assign(m_tour, TourProgress{false, 0}, &AppModel::tourChanged);
}

void AppModel::nextTourStep()
{
    // Does nothing when no tour is running.
    if (!m_tour.step)
        return;
    Transaction transaction(*this);
    const int next = *m_tour.step + 1;
    // Steps run from 0 to kTourStepCount - 1; stepping on from the last one clears the tour and
    // starts any scan it carried.
    if (next < kTourStepCount) {
        assign(m_tour, TourProgress{m_tour.scanAfter, next}, &AppModel::tourChanged);
        return;
    }
    const bool scanAfter = m_tour.scanAfter;
    assign(m_tour, TourProgress{}, &AppModel::tourChanged);
    if (scanAfter)
        setAutoScan(true);
}

void AppModel::endTour()
{
    Transaction transaction(*this);
    const bool running = m_tour.step.has_value();
    const bool scanAfter = m_tour.scanAfter;
    assign(m_tour, TourProgress{}, &AppModel::tourChanged);
    // The scan starts only if a tour was running; scanAfter is read before the reset clears it.
    if (running && scanAfter)
        setAutoScan(true);
}
