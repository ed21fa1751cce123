#include "design/components/scan_cards.h"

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
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, brush);
}

constexpr double kBarHeight = 6;
constexpr double kPulseSeconds = 1.2;

} // namespace

StartCard::StartCard(const QString& text, const QString& button, std::function<void()> action, QWidget* parent)
    : Card(18, parent)
{
    QHBoxLayout* layout = row(this, 18);
    layout->addWidget(new RobotSlot(Pose::Saludando, 90, 4), 0, Qt::AlignVCenter);
    layout->addWidget(plainLabel(text, systemFont(15), Adaptive::Ink), 1, Qt::AlignVCenter);
    m_button = new PrimaryButton(button, QStringLiteral("magnifyingglass"));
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
    m_symbol = new Painted(QSize(44, 44), [this](QPainter& p, const QRectF& r) {
        // The pulse runs only while ambient motion does; at rest it is full.
        p.setOpacity(MotionGate::instance().ambient() ? pulseAt(m_time) : 1.0);
        paintSymbolDisc(p, r, QStringLiteral("magnifyingglass"), Brand::blue(), 0.1, 22);
    });
    m_symbol->setFixedSize(44, 44);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(plainLabel(text, systemFont(15, QFont::Medium), Adaptive::Ink));
    m_bar = new Painted(QSize(200, int(kBarHeight)), [this](QPainter& p, const QRectF& r) {
        paintBar(p, r, m_progress, std::fmod(m_time / 1.4, 1.0));
    });
    m_bar->setFixedHeight(int(kBarHeight));
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bar->setAccessibleName(progress ? QStringLiteral("%1 %").arg(std::lround(std::clamp(std::isnan(*progress) ? 0.0 : *progress, 0.0, 1.0) * 100))
                                      : QString());
    column->addWidget(m_bar);
    layout->addLayout(column, 1);
    m_lease.setFast(true); // the symbol pulses and the band sweeps every frame
    connect(&AmbientClock::instance(), &AmbientClock::tick, this, [this](double seconds) {
        if (!m_lease.held())
            return;
        m_time = seconds;
        m_symbol->update();
        if (!m_progress)
            m_bar->update();
    });
}

double ScanningCard::pulseAt(double seconds)
{
    return 0.675 + 0.325 * std::cos(2 * std::numbers::pi * seconds / kPulseSeconds);
}

void ScanningCard::paintBar(QPainter& p, const QRectF& rect, std::optional<double> progress, double phase)
{
    const QRectF r(rect.left(), rect.center().y() - kBarHeight / 2, rect.width(), kBarHeight);
    QColor track = Brand::blue();
    track.setAlphaF(0.15f);
    capsule(p, r, track);
    if (progress) {
        const double f = std::isnan(*progress) ? 0.0 : std::clamp(*progress, 0.0, 1.0);
        if (f > 0)
            capsule(p, QRectF(r.left(), r.top(), std::max(r.height(), r.width() * f), r.height()), Brand::blue());
        return;
    }
    // A band a third of the width sweeping in from the left and out at the right.
    const double band = r.width() / 3;
    const double x = r.left() - band + std::clamp(phase, 0.0, 1.0) * (r.width() + band);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setClipPath(clip);
    capsule(p, QRectF(x, r.top(), band, r.height()), Brand::blue());
    p.restore();
}


void ScanningCard::showEvent(QShowEvent* event)
{
    Card::showEvent(event);
    if (m_lease.hold(true))
        m_time = AmbientClock::instance().now();
}

void ScanningCard::hideEvent(QHideEvent* event)
{
    Card::hideEvent(event);
    m_lease.hold(false);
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
        Icons::paint(p, r, QStringLiteral("shield.lefthalf.filled"), Brand::blue());
    });
    shield->setFixedSize(16, 16);
    layout->addWidget(shield);
    m_summary = new FitLabel(text);
    m_summary->setFont(systemFont(13));
    m_summary->setColor(Adaptive::InkSoft);
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_summary, 1);
    if (secondary) {
        m_secondary = new GhostButton(secondary->title, QStringLiteral("externaldrive"));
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
    m_summary->setText(text);
    if (button != m_button->title())
        m_button->setTitle(button);
    m_button->setEnabled(enabled);
    if (m_secondary)
        m_secondary->setEnabled(enabled);
}

void ActionBar::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        QColor material = Theme::color(Adaptive::Card);
        material.setAlphaF(0.85f);
        p.fillRect(rect(), material);
        p.fillRect(QRectF(0, 0, width(), 1), Theme::color(Adaptive::Hairline));
    }
    ShadowHost::paintEvent(event);
}
