/*
 * Draws the tray's small status panel and keeps its figures fresh only while it is visible.
 * showEvent takes one sample at once and starts the 2 s timer. Each tick calls sample(), which
 * replaces the snapshot from the monitor and repaints, and hideEvent stops the timer. paintEvent
 * draws everything but the two buttons by hand, from the top: header, a row of gauges built by
 * gaugesOf, the quarantine line and a hairline. The layout only places the buttons, pushed to the
 * bottom by a stretch, and the fixed height is the sum of the painted bands, so they must change
 * together.
 */
#include "shell/tray_panel.h"

#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/resources.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "shell/panel_figures.h"
#include "design/components/progress_ring.h"
#include "shell/shell_style.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kPad = 16;
constexpr int kHeaderHeight = 48;
// A gauge's band: 52 for the ring, 6 of gap, 15 for the title and 14 for the detail, matching the
// offsets ring.bottom() + 6 and + 21 in paintEvent.
constexpr int kGaugeHeight = 52 + 6 + 15 + 14;

struct Gauge {
    QString title;
    double value = 0;
    QString detail;
};

// Disk, memory and CPU always appear; battery is appended only when the snapshot has one, so there
// are three or four gauges, and paintEvent divides the width by that count.
QList<Gauge> gaugesOf(const SystemSnapshot& snap)
{
    QList<Gauge> gauges{
        {Text::pick("Disk", "Disco"), PanelFigures::usedFraction(snap.diskTotal, snap.diskFree),
         PanelFigures::diskDetail(snap.diskTotal, snap.diskFree)},
        {Text::pick("Memory", "Memoria"), snap.memoryUsed, PanelFigures::percentDetail(snap.memoryUsed)},
        {QStringLiteral("CPU"), snap.cpu, PanelFigures::percentDetail(snap.cpu)},
    };
    if (snap.battery)
        gauges.append({Text::pick("Battery", "Batería"), *snap.battery,
                       PanelFigures::percentDetail(*snap.battery, snap.charging)});
    return gauges;
}

} // namespace

TrayPanel::TrayPanel(AppModel& model, KernelMounts roots, bool popup, QWidget* parent)
    : QWidget(parent, popup ? Qt::Popup : (Qt::Tool | Qt::FramelessWindowHint)), m_model(model),
      m_monitor(std::move(roots)), m_timer(new QTimer(this)), m_open(new QPushButton), m_quit(new QPushButton)
{
    setObjectName(QStringLiteral("trayPanel"));
    // A translucent background lets the rounded corners painted in paintEvent show what lies
    // behind instead of a square fill.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(kWidth);
    m_timer->setInterval(kIntervalMs);
    // The timer is only configured here; showEvent starts it and hideEvent stops it.
    connect(m_timer, &QTimer::timeout, this, &TrayPanel::sample);

    m_open->setObjectName(QStringLiteral("panelOpen"));
    m_quit->setObjectName(QStringLiteral("panelQuit"));
    m_open->setText(Text::pick("Open Tovalin", "Abrir Tovalin"));
    m_quit->setText(Text::pick("Quit", "Salir"));
    for (QPushButton* button : {m_open, m_quit})
        button->setFont(ShellStyle::system(13));
    // The kit's style draws the default one as the call to action.
    m_open->setDefault(true);
    // Hides before emitting, so the panel is already gone when the window is presented.
    connect(m_open, &QPushButton::clicked, this, [this] {
        hide();
        emit openRequested();
    });
    connect(m_quit, &QPushButton::clicked, this, &TrayPanel::quitRequested);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPad, 0, kPad, kPad);
    // The stretch pushes the buttons to the bottom; everything above them is painted, not laid
    // out.
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    buttons->addWidget(m_quit);
    column->addLayout(buttons);
    // A change in the model's batches may change quarantined(), which the quarantine line reads on
    // every paint.
    connect(&m_model, &AppModel::batchesChanged, this, [this] {
        updateGeometry();
        update();
    });
    // 16 pad + 48 header + 14 + 87 gauges + 14 + 18 quarantine line + 14 + 1 hairline + 14 + 30
    // buttons + 16 pad = 272, following the y steps in paintEvent.
    setFixedHeight(kPad + kHeaderHeight + 14 + kGaugeHeight + 14 + 18 + 14 + 1 + 14 + 30 + kPad);
}

bool TrayPanel::sampling() const { return m_timer->isActive(); }

void TrayPanel::sample()
{
    m_snap = m_monitor.snapshot();
    // Every sample is counted, including the one taken on show, so tests can see each tick.
    ++m_samples;
    update();
}

QStringList TrayPanel::gaugeDetails() const
{
    QStringList details;
    for (const Gauge& gauge : gaugesOf(m_snap))
        details.append(gauge.detail);
    return details;
}

QString TrayPanel::quarantineLine() const
{
    const qint64 held = m_model.quarantined();
    // Nothing held gives an empty string, which paintEvent takes as a reason to draw no line.
    if (held <= 0)
        return {};
    return Text::pick("%1 in quarantine", "%1 en cuarentena").arg(Text::bytes(held));
}

void TrayPanel::placeNear(const QRect& icon, const QRect& screen)
{
    // Centred under the icon and 6 below it, or 12 in from the screen's top-right corner when
    // there is no icon rectangle; an icon centred at x 1000 with width 340 gives x 830.
    QPoint at = icon.isValid() ? QPoint(icon.center().x() - width() / 2, icon.bottom() + 6)
                               : QPoint(screen.right() - width() - 12, screen.top() + 12);
    // A tray at the bottom of the screen: open upwards.
    if (icon.isValid() && at.y() + height() > screen.bottom())
        at.setY(icon.top() - 6 - height());
    // qMax keeps the upper bound from dropping below the lower one on a screen narrower or shorter
    // than the panel, so the range handed to std::clamp stays ordered and the panel sits at the
    // left or top edge.
    at.setX(std::clamp(at.x(), screen.left(), qMax(screen.left(), screen.right() - width())));
    at.setY(std::clamp(at.y(), screen.top(), qMax(screen.top(), screen.bottom() - height())));
    move(at);
}

void TrayPanel::showEvent(QShowEvent* event)
{
    // Sampling before the timer starts means the first paint already has figures instead of
    // waiting 2 s.
    sample();
    m_timer->start();
    QWidget::showEvent(event);
}

void TrayPanel::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

//  [robot] Tovalin            header
//          38 GB free
//  (disk) (memory) (cpu) (battery)
//  ◖ 1.2 GB in quarantine
//  ───────────────────────────
//  [Open Tovalin]      [Quit]
void TrayPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel rim on pixel centres, fully inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(box, 14, 14);
    painter.fillPath(card, Theme::color(Adaptive::Card));
    // It floats over whatever the desktop shows: a rim that stands out.
    painter.setPen(QPen(Theme::color(Adaptive::SheetEdge), 1));
    painter.drawPath(card);

    double y = kPad;
    const QPixmap robot = Resources::pixmap(QStringLiteral("principal"), QStringLiteral("Poses"), QSize(40, 49),
                                            devicePixelRatioF());
    // Without the pose image only the header text is drawn. The height 49 * 48 / 49 is 48, so the
    // 40×49 pixmap is drawn into a 40×48 rectangle.
    if (!robot.isNull())
        painter.drawPixmap(QRectF(kPad, y, 40, 49 * kHeaderHeight / 49.0), robot, robot.rect());
    const double textLeft = kPad + 40 + 10;
    painter.setFont(Font::geist(17, QFont::Bold));
    painter.setPen(Theme::color(Adaptive::Ink));
    painter.drawText(QRectF(textLeft, y + 4, 200, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tovalin"));
    painter.setFont(ShellStyle::system(12));
    painter.setPen(Theme::color(Adaptive::InkSoft));
    painter.drawText(QRectF(textLeft, y + 26, 240, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     Text::pick("%1 free", "%1 libres").arg(Text::bytes(m_snap.diskFree)));
    y += kHeaderHeight + 14;

    const QList<Gauge> gauges = gaugesOf(m_snap);
    // Width left for each gauge after padding and 12-pixel gaps: a box 339 wide with four gauges
    // gives (339 - 32 - 36) / 4 = 67.75, with three (339 - 32 - 24) / 3 ≈ 94.3.
    const double cell = (box.width() - 2 * kPad - 12 * double(gauges.size() - 1)) / double(gauges.size());
    for (qsizetype i = 0; i < gauges.size(); ++i) {
        const Gauge& gauge = gauges.at(i);
        const double x = kPad + double(i) * (cell + 12);
        // Each ring is 52 square, centred horizontally in its cell.
        const QRectF ring(x + (cell - 52) / 2, y, 52, 52);
        ProgressRing::paint(painter, ring, gauge.value, 6, {Brand::blue(), Brand::cyan(), Brand::blue()}, ShellStyle::withAlpha(Brand::blue(), 0.12));
        // The ring's digits in the system font, bold.
        painter.setFont(ShellStyle::system(12, QFont::Bold));
        painter.setPen(Theme::color(Adaptive::Ink));
        painter.drawText(ring, Qt::AlignCenter, QString::number(PanelFigures::percent(gauge.value)));
        painter.setFont(ShellStyle::system(11, QFont::DemiBold));
        painter.drawText(QRectF(x, ring.bottom() + 6, cell, 15), Qt::AlignCenter, gauge.title);
        const QFont small = ShellStyle::system(10);
        painter.setFont(small);
        painter.setPen(Theme::color(Adaptive::InkSoft));
        // The detail is elided to the cell's width so a long figure stays within its own gauge.
        painter.drawText(QRectF(x, ring.bottom() + 21, cell, 14), Qt::AlignCenter,
                         QFontMetrics(small).elidedText(gauge.detail, Qt::ElideRight, int(cell)));
    }
    y += kGaugeHeight + 14;

    const QString line = quarantineLine();
    if (!line.isEmpty()) {
        Icons::paint(painter, QRectF(kPad, y + 2, 13, 13), QStringLiteral("shield.lefthalf.filled"),
                     Theme::color(Adaptive::InkSoft));
        painter.setFont(ShellStyle::system(12));
        painter.setPen(Theme::color(Adaptive::InkSoft));
        painter.drawText(QRectF(kPad + 19, y, box.width() - 2 * kPad - 19, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
    }
    // The line's band is kept even when it is empty, so the hairline and the buttons never move.
    y += 18 + 14;
    painter.fillRect(QRectF(kPad, y, box.width() - 2 * kPad, 1), Theme::color(Adaptive::Hairline));
}
