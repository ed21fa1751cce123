#include "shell/celebration_sheet.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/confirm_dialog.h"
#include "design/components/glow_burst.h"
#include "design/components/overlay_host.h"
#include "design/mascot/robot_view.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// The host's card pads its content by 26 on each side.
constexpr int kHostPadding = 26;
constexpr int kBurstWidth = 520;
constexpr int kBurstHeight = 300;
constexpr int kNoteWidth = 420;
constexpr int kMargin = 6;
constexpr int kSpacing = 16;
// Clear space between the burst's ring and the sheet's top edge: with the
// card's own padding, the ring keeps as far from the card's edge as the
// stage would without it.
constexpr int kRingAir = 6;

QString daysText() { return Prefs::days(Settings::standard().quarantineDays()); }

// Where `size` lies when centred on a stage whose top left is `stage`.
QRect centredOnStage(const QPoint& stage, int stageWidth, const QSize& size)
{
    return {QPoint(stage.x() + (stageWidth - size.width()) / 2,
                   stage.y() + (CelebrationSheet::kStageHeight - size.height()) / 2),
            size};
}

// Veils the sheet and holds the confirmation on a small card of its own.
class DialogLayer : public QWidget {
public:
    DialogLayer(ConfirmDialog* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
    {
        dialog->setParent(this);
        setGeometry(parent->rect());
        place();
    }

    void place()
    {
        m_dialog->ensurePolished();
        const QSize want(ConfirmDialog::kWidth, m_dialog->heightForWidth(ConfirmDialog::kWidth) > 0
                                                    ? m_dialog->heightForWidth(ConfirmDialog::kWidth)
                                                    : m_dialog->sizeHint().height());
        m_dialog->setGeometry(QRect(QPoint((width() - want.width()) / 2, (height() - want.height()) / 2), want));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor veil = Theme::color(Adaptive::Card);
        veil.setAlphaF(0.78f);
        p.fillRect(rect(), veil);
        const QRectF card = QRectF(m_dialog->geometry()).adjusted(-20, -20, 20, 20);
        QPainterPath path;
        path.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p.fillPath(path, Theme::color(Adaptive::Card));
        p.setPen(QPen(Theme::color(Adaptive::SheetEdge), 1));
        p.drawPath(path);
    }
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override
    {
        m_dialog->adjustSize();
        place();
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    ConfirmDialog* m_dialog;
};

} // namespace

CelebrationSheet::CelebrationSheet(AppModel& model, qint64 bytes, std::optional<QString> batchID, QWidget* parent)
    : QWidget(parent), m_model(model), m_bytes(bytes), m_batchID(std::move(batchID))
{
    setObjectName(QStringLiteral("celebrationSheet"));
    // The sheet's dialog is named by what was freed.
    setWindowTitle(accessibleText(bytes));
    setFixedWidth(kWidth - 2 * kHostPadding);
    const bool reduce = MotionGate::instance().reduceMotion();

    auto* column = new QVBoxLayout(this);
    column->setSpacing(kSpacing);

    // The stage: the burst (behind, wider than the sheet) and the robot, both
    // centred on it and both taller than it: they lie on the sheet itself,
    // which leaves room above and below the stage for what overflows it.
    m_stage = new QWidget;
    m_stage->setFixedHeight(kStageHeight);
    if (!reduce) {
        m_burst = new GlowBurst(this);
        m_burst->resize(kBurstWidth, kBurstHeight);
        m_burst->lower();
    }
    m_robot = new RobotView(Pose::Celebrando, 150, 5, this);
    m_robot->setObjectName(QStringLiteral("celebrationRobot"));
    m_robot->resize(m_robot->sizeHint());
    const Overflow room = overflow();
    column->setContentsMargins(0, std::max(kMargin, room.above), 0, kMargin);
    column->addWidget(m_stage);
    // A spacing item takes the column's spacing on one side only.
    if (room.below > kSpacing)
        column->addSpacing(room.below - kSpacing);

    // One element for assistive technologies: the final figure and its words.
    m_counter = new QWidget;
    m_counter->setObjectName(QStringLiteral("celebrationCounter"));
    m_counter->setAccessibleName(accessibleText(bytes));
    auto* counter = new QVBoxLayout(m_counter);
    counter->setContentsMargins(0, 0, 0, 0);
    counter->setSpacing(2);
    m_ticker = new BytesTicker;
    m_ticker->setFont(Font::geist(44, QFont::Bold));
    m_ticker->setAlignment(Qt::AlignCenter);
    // The brand's deep blue reads on the light card; on the dark one the
    // figure takes the scheme's light blue into cyan.
    m_ticker->setFill([](const QRectF& box) {
        if (!Theme::isDark())
            return QBrush(Brand::cta(box));
        QLinearGradient light(box.topLeft(), box.bottomRight());
        light.setColorAt(0, Theme::accent(Accent::Blue));
        light.setColorAt(1, Theme::accent(Accent::Cyan));
        return QBrush(light);
    });
    m_ticker->setValue(0, Anim::Instant);
    counter->addWidget(m_ticker);
    auto* words = plainTextLabel(Text::pick("out of your way", "fuera de tu camino"), Font::geist(20, QFont::DemiBold),
                        Adaptive::Ink);
    words->setAlignment(Qt::AlignCenter);
    counter->addWidget(words);
    column->addWidget(m_counter);

    auto* note = plainTextLabel(noteText(), systemFont(14), Adaptive::InkSoft);
    note->setObjectName(QStringLiteral("celebrationNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    // Narrower than the sheet by its margins, not by a fixed width: the
    // sheet then asks the note's height at the width it really wraps at.
    const int inset = (kWidth - 2 * kHostPadding - kNoteWidth) / 2;
    note->setContentsMargins(inset, 0, inset, 0);
    column->addWidget(note);

    column->addSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_keep = new GhostButton(keepText());
    m_keep->setObjectName(QStringLiteral("celebrationKeep"));
    m_free = new PrimaryButton(Text::pick("Free it now", "Liberar ya"), QStringLiteral("sparkles"));
    m_free->setObjectName(QStringLiteral("celebrationFree"));
    buttons->addWidget(m_keep);
    buttons->addWidget(m_free);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(m_keep, &QAbstractButton::clicked, this, &CelebrationSheet::close);
    connect(m_free, &QAbstractButton::clicked, this, &CelebrationSheet::askToFree);
}

QString CelebrationSheet::accessibleText(qint64 bytes)
{
    return Text::pick("%1 out of your way", "%1 fuera de tu camino").arg(BytesTicker::text(double(bytes)));
}

QString CelebrationSheet::keepText() { return Text::pick("Keep it %1", "Dejarlo %1").arg(daysText()); }

QString CelebrationSheet::noteText()
{
    return Text::pick("It's all in quarantine for %1, in case something is missed. The space comes back to your "
                      "computer when it's freed.",
                      "Todo está en la cuarentena por %1, por si algo hace falta. El espacio vuelve a tu equipo "
                      "cuando se libera.")
        .arg(daysText());
}

QString CelebrationSheet::freeTitle(qint64 bytes)
{
    return Text::pick("Free %1 for good?", "¿Liberar %1 para siempre?").arg(BytesTicker::text(double(bytes)));
}

void CelebrationSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeStage();
    // Once per sheet: the dialog's coming and going shows nothing again.
    if (std::exchange(m_started, true))
        return;
    if (MotionGate::instance().reduceMotion()) {
        m_ticker->setValue(double(m_bytes), Anim::Instant);
        return;
    }
    m_ticker->setValue(double(m_bytes));
    const Curve count = MotionGate::instance().gate(Motion::count(), MotionGate::Change::Fade);
    m_timeline.play({{qint64(std::lround(count.seconds * 1000)), [this] { m_robot->cheer(); }}});
}

void CelebrationSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeStage();
    if (m_scrim)
        m_scrim->setGeometry(rect());
}

CelebrationSheet::Overflow CelebrationSheet::overflow() const
{
    // Above and below a stage at the origin, while motion runs: the robot's
    // whole widget (room for its hop), and the ring at its widest with some
    // air above it; below, the figure's own leading keeps the ring off its
    // digits. Under reduce motion the robot stays still, its picture inside
    // the stage, and there is no ring.
    if (!m_burst)
        return {};
    const QRect robot = centredOnStage({}, width(), m_robot->sizeHint());
    const QRect burst = centredOnStage({}, width(), m_burst->size());
    const QRectF ring = GlowBurst::ringArea(QSizeF(m_burst->size())).translated(burst.topLeft());
    return {std::max(-robot.top(), int(std::ceil(-ring.top())) + kRingAir),
            std::max(robot.bottom() + 1, int(std::ceil(ring.bottom()))) - kStageHeight};
}

void CelebrationSheet::placeStage()
{
    const QRect stage = m_stage->geometry();
    m_robot->setGeometry(centredOnStage(stage.topLeft(), stage.width(), m_robot->sizeHint()));
    if (!m_burst)
        return;
    // Centred on the stage, under the robot.
    m_burst->move(centredOnStage(stage.topLeft(), stage.width(), m_burst->size()).topLeft());
    m_burst->lower();
}

void CelebrationSheet::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the dialog first, the sheet when none shows.
    if (event->key() == Qt::Key_Escape && !m_dialog) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CelebrationSheet::close()
{
    if (OverlayHost* host = OverlayHost::of(this))
        host->dismiss(this);
    else
        hide();
}

void CelebrationSheet::askToFree()
{
    if (!m_batchID) {
        close();
        return;
    }
    if (m_dialog)
        return;
    const QString batchID = *m_batchID;
    auto* dialog = new ConfirmDialog(
        freeTitle(m_bytes), Text::pick("It can't be put back after this.", "Ya no se podrá devolver."),
        Text::pick("Free", "Liberar"),
        [this, batchID] {
            closeDialog();
            // A batch gone meanwhile makes the purge do nothing; the sheet closes.
            FutureReply::published(m_model.purge(batchID));
            close();
        },
        [this] { closeDialog(); });
    m_dialog = dialog;
    m_keep->setEnabled(false);
    m_free->setEnabled(false);
    m_scrim = new DialogLayer(dialog, this);
    m_scrim->show();
    m_scrim->raise();
    dialog->show();
}

void CelebrationSheet::closeDialog()
{
    if (m_scrim) {
        m_scrim->hide();
        m_scrim->deleteLater();
    }
    m_dialog = nullptr;
    m_keep->setEnabled(true);
    m_free->setEnabled(true);
    m_free->setFocus(Qt::OtherFocusReason);
}
