/*
 * Builds the security screen and keeps it in step with AppModel. One of three stacked widgets
 * (start card, scanning card, checked results) shows, chosen from the model's scanning and done
 * flags. refresh recomputes everything from the model whenever any of seven model signals fires,
 * using SecurityRows for lists, counts and texts and handing lists to the four groups. Between
 * refreshes the view keeps only m_state and m_wasDone, used to fade in a newly shown state and to
 * pop the shield once when a check finishes.
 */
#include "screens/security/security_view.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/painted.h"
#include "design/components/scan_cards.h"
#include "design/components/status_chip.h"
#include "design/components/world_header.h"
#include "design/motion/keyframes.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "model/app_model.h"
#include "screens/common/fade_veil.h"
#include "screens/common/own_paths.h"
#include "screens/common/symbol_line.h"
#include "screens/security/security_groups.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QColor toneColor(SecurityRows::Tone tone)
{
    switch (tone) {
    case SecurityRows::Tone::healthy:
        return Brand::success();
    case SecurityRows::Tone::warning:
        return Brand::warning();
    case SecurityRows::Tone::unknown:
        break;
    }
    // Unknown takes the colour StatusChip::color gives for no value, neither the success nor the
    // warning colour.
    return StatusChip::color(std::nullopt);
}

// Read fresh on each refresh; these paths feed every SecurityRows filter so the program never
// flags itself.
SecurityRows::Own own() { return {OwnPaths::app(), OwnPaths::autostartEntry()}; }

// The summary's shield, which pops once as a check comes to an end.
class Shield : public QWidget {
public:
    explicit Shield(QWidget* parent = nullptr) : QWidget(parent)
    {
        // Fixed at 44 by 44 and transparent to the mouse, so clicks reach the card beneath; each
        // step of the pop repaints.
        setFixedSize(44, 44);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pop.setOnStep([this] { update(); });
    }
    void setTone(SecurityRows::Tone tone)
    {
        m_tone = tone;
        update();
    }
    void pop()
    {
        // Under reduced motion the pop never plays, so paintEvent keeps drawing the symbol at
        // rest.
        if (!MotionGate::instance().reduceMotion())
            m_pop.play();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The symbol is inset 4 px on each side, leaving 36 px, and the pop's scale transform
        // applies only while it runs, computed around that rectangle.
        const QRectF symbol = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (m_pop.running())
            p.setTransform(PopEffect::transformFor(m_pop.scale(), symbol));
        Icons::paint(p, symbol, SecurityRows::shieldSymbol(m_tone), toneColor(m_tone));
    }

private:
    SecurityRows::Tone m_tone = SecurityRows::Tone::healthy;
    PopEffect m_pop;
};

// A rounded rectangle of the brand blue at 0.06 behind its content.
class NoteBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = Brand::blue();
        fill.setAlphaF(0.06F);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

//  (i)  Tovalin isn't an antivirus … (wraps)
QWidget* makeNote()
{
    auto* note = new NoteBox;
    note->setObjectName(u"notAntivirus"_s);
    auto* text = plainTextLabel(SecurityRows::note(), systemFont(12.5), Adaptive::InkSoft);
    text->setObjectName(u"notAntivirusText"_s);
    // NoteBox paints the fill; fillSymbolLine lays the 18 px info symbol and the wrapped text
    // inside it with 14 px margins and a 12 px gap, top-aligned so the symbol stays by the first
    // line.
    fillSymbolLine(note, u"info.circle.fill"_s, Accent::Blue, 18, text, QMargins(14, 14, 14, 14), 12, Qt::AlignTop);
    return note;
}

} // namespace

SecurityView::SecurityView(AppModel& model, QWidget* parent)
    : ScreenFrame(u"screen-security"_s,
                  Header{Module::Security, SecurityRows::title(), SecurityRows::subtitle(), std::nullopt}, parent),
      m_model(model)
{
    // build comes first because refresh, called below, writes into the widgets it creates.
    build();
    // Seeding m_wasDone from the model means a view opened after a finished check does not pop the
    // shield on its first refresh.
    m_wasDone = m_model.securityDone();
    // The first state shows at once; later changes fade in.
    m_state = m_model.securityScanning() ? State::checking
        : m_wasDone                      ? State::checked
                                         : State::notChecked;
    // Each of these signals runs the same full refresh; nothing is updated piecemeal.
    for (auto signal : {&AppModel::securityScanningChanged, &AppModel::securityDoneChanged,
                        &AppModel::protectionsChanged, &AppModel::launchItemsChanged, &AppModel::appSignaturesChanged,
                        &AppModel::downloadRisksChanged, &AppModel::movingChanged})
        connect(&m_model, signal, this, &SecurityView::refresh);
    // m_state already equals the state computed here, so this first refresh sets visibility
    // without a fade.
    refresh();
}

void SecurityView::build()
{
    QVBoxLayout* column = this->column();
    m_note = makeNote();
    column->addWidget(m_note);

    // The start card, the scanning card and the checked results share the column; refresh keeps
    // exactly one of them visible.
    m_start = new StartCard(SecurityRows::startText(), SecurityRows::startButton(), [this] { check(); });
    m_start->setObjectName(u"securityStart"_s);
    column->addWidget(m_start);
    m_scanning = new ScanningCard(std::nullopt, SecurityRows::checking());
    m_scanning->setObjectName(u"securityChecking"_s);
    column->addWidget(m_scanning);

    m_checked = new QWidget;
    m_checked->setObjectName(u"securityChecked"_s);
    auto* checked = new QVBoxLayout(m_checked);
    checked->setContentsMargins(0, 0, 0, 0);
    checked->setSpacing(20);

    auto* summary = new Card(18);
    summary->setObjectName(u"securitySummary"_s);
    auto* line = new QHBoxLayout;
    line->setSpacing(16);
    summary->body()->addLayout(line);
    auto* shield = new Shield;
    m_shield = shield;
    line->addWidget(shield, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_headline = plainTextLabel({}, Font::geist(20, QFont::Bold), Adaptive::Ink);
    m_headline->setObjectName(u"securityHeadline"_s);
    m_counts = plainTextLabel({}, systemFont(12.5), Adaptive::InkSoft);
    m_counts->setObjectName(u"securityCounts"_s);
    texts->addWidget(m_headline);
    texts->addWidget(m_counts);
    line->addLayout(texts, 1);
    auto* again = new GhostButton(SecurityRows::checkAgain(), u"arrow.clockwise"_s);
    again->setObjectName(u"checkAgain"_s);
    line->addWidget(again, 0, Qt::AlignVCenter);
    // "Check again" and the start card's button both run check.
    connect(again, &QAbstractButton::clicked, this, &SecurityView::check);
    checked->addWidget(summary);

    m_protections = new ProtectionsGroup;
    m_startGroup = new StartGroup(m_model);
    m_apps = new AppsGroup;
    m_installers = new InstallersGroup(m_model);
    checked->addWidget(m_protections);
    checked->addWidget(m_startGroup);
    checked->addWidget(m_apps);
    checked->addWidget(m_installers);
    column->addWidget(m_checked);
}

// Starts the model's scan and hands its result to FutureReply::published; the screen itself
// changes only through the model's signals.
void SecurityView::check() { FutureReply::published(m_model.scanSecurity()); }

void SecurityView::refresh()
{
    const bool scanning = m_model.securityScanning();
    const bool done = m_model.securityDone();
    const SecurityRows::Own self = own();
    const SecurityRows::Summary summary =
        SecurityRows::summarize(m_model.protections(), m_model.launchItems(), m_model.appSignatures(), self);

    // scanning outranks done, so a rescan after a finished check shows the scanning card, matching
    // the pose.
    const State state = scanning ? State::checking : done ? State::checked : State::notChecked;
    m_start->setVisible(state == State::notChecked);
    m_scanning->setVisible(state == State::checking);
    m_checked->setVisible(state == State::checked);
    // The fade runs only when the state changes, over the widget now shown.
    if (state != m_state) {
        m_state = state;
        FadeVeil::fadeIn(stateWidget(), Adaptive::Ground);
    }

    header()->setPose(SecurityRows::pose(scanning, done, summary));
    // The pill stays empty until a check is done.
    setPill(done ? SecurityRows::pill(summary.findings) : QString());

    m_tone = SecurityRows::tone(summary);
    // m_shield always holds the Shield made in build, so the cast matches.
    static_cast<Shield*>(m_shield)->setTone(m_tone);
    m_headline->setText(SecurityRows::headline(summary));
    m_counts->setText(SecurityRows::counts(summary));
    // Pops only when done goes from false to true; m_pops counts those pops, and m_wasDone is
    // updated after, so further refreshes while still done do not pop again.
    if (done && !m_wasDone) {
        ++m_pops;
        static_cast<Shield*>(m_shield)->pop();
    }
    m_wasDone = done;

    m_protections->set(m_model.protections());
    // The items are split into the two complementary lists on every refresh, so each appears in
    // exactly one part of StartGroup.
    m_startGroup->set(SecurityRows::flaggedItems(m_model.launchItems(), self),
                      SecurityRows::okItems(m_model.launchItems(), self));
    const QList<SignedThing> flaggedApps = SecurityRows::flaggedApps(m_model.appSignatures(), self);
    m_apps->set(flaggedApps);
    // The apps and installers groups hide when they have no rows.
    m_apps->setVisible(!flaggedApps.isEmpty());
    m_installers->set(m_model.downloadRisks(), m_model.moving());
    m_installers->setVisible(!m_model.downloadRisks().isEmpty());
}

QWidget* SecurityView::stateWidget() const
{
    // Maps the current state to its widget, the one refresh fades in.
    switch (m_state) {
    case State::notChecked:
        return m_start;
    case State::checking:
        return m_scanning;
    case State::checked:
        break;
    }
    return m_checked;
}

QWidget* makeSecurityScreen(AppModel& model, QWidget* parent) { return new SecurityView(model, parent); }
