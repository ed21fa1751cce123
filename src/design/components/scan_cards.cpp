/*
 * Builds the scan cards and the bottom action bar from texts and callbacks, and paints the
 * progress bar they share. ScanningCard and BusyBar each run their own frame timer that repaints
 * while visible, and the time they paint comes from AmbientClock. The card's timer repaints only
 * its glass, and the bar's runs only while progress is unknown. paintBar and pulseAt are static,
 * so the drawing can be reused outside the widgets. ActionBar remembers its summary so that a
 * working message can replace it and then give way again.
 */
#include "design/components/scan_cards.h"

#include "design/components/accessible_buttons.h"
#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/components/painted.h"
#include "design/components/robot_slot.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"

#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <cmath>
#include <numbers>

namespace {

// Adds a margin-free horizontal row to the card's body and hands it back to be filled.
QHBoxLayout* row(Card* card, int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    card->body()->addLayout(layout);
    return layout;
}

void capsule(QPainter& p, const QRectF& r, const QBrush& brush)
{
    QPainterPath path;
    // A corner radius of half the height turns both ends into semicircles.
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, brush);
}

constexpr double kBarHeight = 6;
constexpr double kPulseSeconds = 1.2;
constexpr double kSweepSeconds = 1.4;

} // namespace

StartCard::StartCard(const QString& text, const QString& button, std::function<void()> action, QWidget* parent)
    : Card(18, parent)
{
    QHBoxLayout* layout = row(this, 18);
    layout->addWidget(new RobotSlot(Pose::Saludando, 90, 4), 0, Qt::AlignVCenter);
    layout->addWidget(plainLabel(text, systemFont(15), Adaptive::Ink), 1, Qt::AlignVCenter);
    m_button = new PrimaryButton(button, QStringLiteral("magnifyingglass"));
    // The callback is moved into the lambda, and an empty std::function is simply not called.
    connect(m_button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
}

ScanningCard::ScanningCard(std::optional<double> progress, const QString& text, QWidget* parent)
    : Card(18, parent), m_progress(progress)
{
    QHBoxLayout* layout = row(this, 16);
    m_symbol = new Painted(QSize(44, 44), [](QPainter& p, const QRectF& r) {
        // The glass pulses for as long as the card shows: a fade, so reduce
        // motion keeps it too.
        p.setOpacity(pulseAt(AmbientClock::instance().now()));
        paintSymbolDisc(p, r, QStringLiteral("magnifyingglass"), Theme::accent(Accent::Blue), 0.1, 22);
    });
    m_symbol->setFixedSize(44, 44);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(plainLabel(text, systemFont(15, QFont::Medium), Adaptive::Ink));
    m_bar = new BusyBar(progress);
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_bar);
    layout->addLayout(column, 1);
    // Its own frames, not the ambient clock's: a scan that looks still looks
    // stalled, so the glass pulses whatever the ambient setting or the window.
    m_frames.setInterval(AmbientClock::kFrameMs);
    m_frames.setTimerType(Qt::PreciseTimer);
    // Only the glass repaints on these frames; the bar runs its own timer.
    connect(&m_frames, &QTimer::timeout, m_symbol, qOverload<>(&QWidget::update));
}

double ScanningCard::pulseAt(double seconds)
{
    // Worked values: at 0 s this gives 0.675 + 0.325 = 1.0, at 0.6 s it gives 0.675 − 0.325 =
    // 0.35, and at 1.2 s it is back to 1.0.
    return 0.675 + 0.325 * std::cos(2 * std::numbers::pi * seconds / kPulseSeconds);
}

void ScanningCard::paintBar(QPainter& p, const QRectF& rect, std::optional<double> progress, double phase, Sweep sweep)
{
    // The bar is always kBarHeight tall and centred vertically, whatever height the rect has.
    const QRectF r(rect.left(), rect.center().y() - kBarHeight / 2, rect.width(), kBarHeight);
    QColor track = Brand::blue();
    track.setAlphaF(0.15f);
    capsule(p, r, track);
    if (progress) {
        // NaN counts as 0 and anything else is clamped to 0–1, so at 0 only the track shows.
        const double f = std::isnan(*progress) ? 0.0 : std::clamp(*progress, 0.0, 1.0);
        // The fill is at least as wide as it is tall, so a tiny share still shows as a round dot:
        // on a 200-wide bar, 0.01 would be 2 px, so it is drawn 6 px wide.
        if (f > 0)
            capsule(p, QRectF(r.left(), r.top(), std::max(r.height(), r.width() * f), r.height()), Brand::blue());
        return;
    }
    if (sweep == Sweep::Fade) {
        // Nothing moves: the whole bar breathes in and out once a sweep.
        p.save();
        // Opacity follows 0.5 − 0.5·cos: phase 0 gives 0, phase 0.5 gives full, and phase 1 gives
        // 0 again.
        p.setOpacity(p.opacity() * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * std::clamp(phase, 0.0, 1.0))));
        capsule(p, r, Brand::blue());
        p.restore();
        return;
    }
    // A band a third of the width sweeping in from the left and out at the right.
    const double band = r.width() / 3;
    // Phase 0 puts the band fully off the left edge, and phase 1 puts it just past the right. On a
    // 300-wide bar the band is 100 wide and x runs from −100 to 300.
    const double x = r.left() - band + std::clamp(phase, 0.0, 1.0) * (r.width() + band);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // Clipping to the track's capsule rounds the band off wherever it crosses either end.
    p.setClipPath(clip);
    capsule(p, QRectF(x, r.top(), band, r.height()), Brand::blue());
    p.restore();
}


void ScanningCard::setProgress(std::optional<double> progress)
{
    // An unchanged value skips the bar update and its accessible-name rebuild.
    if (progress == m_progress)
        return;
    m_progress = progress;
    m_bar->setProgress(progress);
}

BusyBar::BusyBar(std::optional<double> progress, QWidget* parent) : QWidget(parent), m_progress(progress)
{
    // Drawn across the middle of whatever height it is given.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_frames.setInterval(AmbientClock::kFrameMs);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Heard as a progress bar, with its share when it has one.
    AccessibleButtons::setRole(this, QAccessible::ProgressBar);
    // Sets the accessible name and decides on the timer; since the bar is not visible yet, the
    // timer stays stopped until showEvent.
    setProgress(progress);
}

void BusyBar::setProgress(std::optional<double> progress)
{
    m_progress = progress;
    // For example, 0.426 is read out as "43 %", while an absent progress clears the name.
    setAccessibleName(progress ? QStringLiteral("%1 %").arg(std::lround(
                                     std::clamp(std::isnan(*progress) ? 0.0 : *progress, 0.0, 1.0) * 100))
                               : QString());
    reconsider();
    update();
}

void BusyBar::reconsider()
{
    // A determinate bar is still and repaints only through setProgress; only a visible,
    // indeterminate bar ticks.
    if (isVisible() && !m_progress)
        m_frames.start();
    else
        m_frames.stop();
}

void BusyBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The sweep's time is the ambient clock's, so tests and the gallery pin
    // it; a whole number of seconds finds the band across the middle.
    const double phase = std::fmod(AmbientClock::instance().now() / kSweepSeconds + 0.5, 1.0);
    ScanningCard::paintBar(p, QRectF(rect()), m_progress, phase,
                           MotionGate::instance().reduceMotion() ? ScanningCard::Sweep::Fade
                                                                 : ScanningCard::Sweep::Move);
}

void BusyBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reconsider();
}

void BusyBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    reconsider();
}

void ScanningCard::showEvent(QShowEvent* event)
{
    Card::showEvent(event);
    // Unlike BusyBar, the card ticks whenever it shows, because the glass pulses even when
    // progress is known.
    m_frames.start();
}

void ScanningCard::hideEvent(QHideEvent* event)
{
    Card::hideEvent(event);
    m_frames.stop();
}

EmptyCard::EmptyCard(Pose pose, const QString& text, QWidget* parent) : Card(18, parent)
{
    QHBoxLayout* layout = row(this, 18);
    layout->addWidget(new RobotSlot(pose, 100, 4), 0, Qt::AlignVCenter);
    layout->addWidget(plainLabel(text, Font::geist(18, QFont::DemiBold), Adaptive::Ink), 1,
                      Qt::AlignVCenter);
}

ActionBar::ActionBar(const QString& text, const QString& button, bool enabled, std::optional<Secondary> secondary,
                     std::function<void()> action, QWidget* parent)
    : ShadowHost(parent)
{
    auto* layout = new QHBoxLayout(this);
    // The buttons' own margin for growth is part of the 14 and 28.
    layout->setContentsMargins(28, 14 - 3, 28 - 3, 14 - 3);
    layout->setSpacing(8);
    auto* shield = new Painted(QSize(16, 16), [](QPainter& p, const QRectF& r) {
        Icons::paint(p, r, QStringLiteral("shield.lefthalf.filled"), Theme::accent(Accent::Blue));
    });
    shield->setFixedSize(16, 16);
    layout->addWidget(shield);
    // The summary often carries a warning ("moving it also removes it…"):
    // it wraps onto more lines rather than lose its end.
    m_summary = plainTextLabel(text, systemFont(13), Adaptive::InkSoft);
    m_summary->setObjectName(QStringLiteral("actionBarSummary"));
    m_summary->setMinimumWidth(120);
    // Ignored width keeps long text from widening the bar, and height-for-width lets the label
    // grow into more lines.
    QSizePolicy summaryPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summaryPolicy.setHeightForWidth(true);
    m_summary->setSizePolicy(summaryPolicy);
    layout->addWidget(m_summary, 1);
    // Kept so that setState and setWorking can restore the summary once the working words are
    // cleared.
    m_text = text;
    m_busy = new BusyBar;
    m_busy->setObjectName(QStringLiteral("actionBarBusy"));
    m_busy->setFixedWidth(120);
    // Stays hidden until setWorking gets non-empty words.
    m_busy->hide();
    layout->addWidget(m_busy);
    if (secondary) {
        m_secondary = new GhostButton(secondary->title, QStringLiteral("externaldrive"));
        // The secondary button is always enabled and disabled together with the primary one.
        m_secondary->setEnabled(enabled);
        connect(m_secondary, &QAbstractButton::clicked, this, [run = std::move(secondary->action)] {
            if (run)
                run();
        });
        layout->addWidget(m_secondary);
    }
    m_button = new PrimaryButton(button, QStringLiteral("sparkles"));
    m_button->setEnabled(enabled);
    connect(m_button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    layout->addWidget(m_button);
}

// The bar's material: the card colour at 0.85 over what scrolls beneath, a
// hairline on top.
void ActionBar::setState(const QString& text, const QString& button, bool enabled)
{
    m_text = text;
    // While work is under way, the working words stay on screen; the new summary is only stored.
    m_summary->setText(m_working.isEmpty() ? text : m_working);
    // The title is only reset when it actually differs.
    if (button != m_button->title())
        m_button->setTitle(button);
    m_button->setEnabled(enabled);
    if (m_secondary)
        m_secondary->setEnabled(enabled);
}

void ActionBar::setWorking(const QString& words)
{
    m_working = words;
    m_summary->setText(words.isEmpty() ? m_text : words);
    // Showing the bar triggers its showEvent, which starts the sweep when its progress is unknown.
    m_busy->setVisible(!words.isEmpty());
}

void ActionBar::paintEvent(QPaintEvent* event)
{
    {
        // The painter is scoped so it ends before ShadowHost paints on the same widget.
        QPainter p(this);
        QColor material = Theme::color(Adaptive::Card);
        material.setAlphaF(0.85f);
        p.fillRect(rect(), material);
        // A 1 px hairline runs along the top edge.
        p.fillRect(QRectF(0, 0, width(), 1), Theme::color(Adaptive::Hairline));
    }
    ShadowHost::paintEvent(event);
}
