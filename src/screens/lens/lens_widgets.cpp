/*
 * Provides the widgets the disk-map screen builds: a LensRow for each child of the current folder,
 * a CrumbButton for each breadcrumb, and a FadeCover that fades a snapshot of the map after a
 * drill-down. A row calls the open callback it was given on a click, Return, Enter, Space or an
 * assistive press, and its magnifier button reveals the node in the file manager. Rows, crumbs and
 * the magnifier draw their focus ring with one shared helper, and LensRows decides which nodes can
 * be opened or revealed and how names read.
 */
#include "screens/lens/lens_widgets.h"

#include "design/components/accessible_buttons.h"
#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/junk/explainer.h"
#include "engine/prefs/text.h"
#include "platform/file_reveal.h"
#include "screens/common/reveal_words.h"
#include "screens/lens/lens_rows.h"
#include "screens/lens/sunburst.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Alpha of the brand-blue wash on the row whose node is hovered in the chart.
constexpr double kTintOpacity = 0.06;
constexpr int kDot = 10;
constexpr int kMagnifier = 14;

// Space counts as a press for rows; the two buttons below handle only Return and Enter themselves
// and leave Space to QAbstractButton.
bool isPress(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space;
}

void paintFocusRing(QPainter& painter, const QRectF& rect, double radius)
{
    painter.setPen(QPen(Theme::accent(Accent::Focus), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel so the 1.5-wide pen is not clipped at the widget's edge.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
}

// The row's colour dot.
class Dot : public QWidget {
public:
    Dot(QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color))
    {
        setFixedSize(kDot, kDot);
        // Mouse-transparent, so clicks on the dot reach the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// The plain magnifying glass that reveals a row's item.
class RevealButton : public QAbstractButton {
public:
    explicit RevealButton(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Tab focus only, so clicking the magnifier does not take focus away from where it was.
        setFocusPolicy(Qt::TabFocus);
        setToolTip(LensRows::Texts::reveal());
        setAccessibleName(LensRows::Texts::reveal());
    }
    // 8 pixels around the 14-pixel glyph give a 22 by 22 hint, room for the focus ring.
    [[nodiscard]] QSize sizeHint() const override { return {kMagnifier + 8, kMagnifier + 8}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF box = QRectF(rect());
        // The glyph is centred in whatever size the layout gives the button.
        const QRectF glyph(box.center().x() - kMagnifier / 2.0, box.center().y() - kMagnifier / 2.0, kMagnifier,
                           kMagnifier);
        Icons::paint(painter, glyph, u"magnifyingglass"_s, isDown() ? Theme::accent(Accent::Blue).darker(130) : Theme::accent(Accent::Blue));
        if (hasFocus())
            paintFocusRing(painter, box, 5);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and Enter click at once; other keys, Space included, go to QAbstractButton.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

QLabel* label(const QString& text, const QFont& font, Tone tone, bool wrap)
{
    QLabel* made = plainLabel(text, font, tone);
    made->setWordWrap(wrap);
    // Mouse-transparent, so clicks on the texts reach the row and open it.
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

} // namespace

// ---- LensRow ----

LensRow::LensRow(DiskNodePtr child, const DiskNode& folder, std::function<void(const DiskNodePtr&)> open,
                 QWidget* parent)
    : QWidget(parent), m_node(std::move(child)), m_open(std::move(open)), m_dot(Sunburst::color(*m_node, folder))
{
    setObjectName(u"lens-row"_s);
    // Rows take focus by Tab and by click, so arrow-free keyboard use can open them.
    setFocusPolicy(Qt::StrongFocus);
    // A trial open on an empty stack tells whether the node could be opened; only those rows get
    // the hand cursor and an assistive press. Other rows still call m_open on click or key, where
    // the view's rule refuses them.
    if (LensRows::open({}, m_node)) {
        setCursor(Qt::PointingHandCursor);
        // Assistive technology presses the row as the keyboard does (set
        // before the name: naming a widget makes and keeps its interface).
        AccessibleButtons::actAsButton(this, [this] {
            if (m_open)
                m_open(m_node);
        });
    }
    setAccessibleName(LensRows::shownName(*m_node));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 9, 16, 9);
    layout->setSpacing(10);
    // The dot's colour was worked out from the child and its folder in the initializer.
    layout->addWidget(new Dot(m_dot, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_name = new FitLabel(LensRows::shownName(*m_node), this);
    m_name->setFont(systemFont(13, QFont::Medium));
    m_name->setColor(Adaptive::Ink);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_name);
    // Explanations are looked up only for actionable nodes; a node with an invalid name gets the
    // warning line instead, and any other node, such as one with an empty path, gets no second
    // line.
    const std::optional<Explainer::Answer> answer =
        LensRows::actionable(*m_node) ? Explainer::explain(m_node->path()) : std::nullopt;
    if (answer) {
        m_explanation = label(answer->text, systemFont(11), Adaptive::InkSoft, true);
    } else if (m_node->invalidName()) {
        m_explanation = label(LensRows::Texts::unreadable(), systemFont(11), Accent::Warning, true);
    }
    if (m_explanation)
        texts->addWidget(m_explanation);
    layout->addLayout(texts, 1);

    if (answer) {
        // The safety chip appears only beside an explanation and passes clicks through to the row.
        m_chip = new SafetyChip(answer->safety, this);
        m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_chip, 0, Qt::AlignVCenter);
    }
    m_bytes = label(Text::bytes(m_node->bytes()), systemFont(12.5, QFont::DemiBold), Adaptive::Ink,
                    false);
    // A fixed horizontal policy keeps the size column at its full width, so the name takes
    // whatever space is left.
    m_bytes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(m_bytes, 0, Qt::AlignVCenter);
    if (LensRows::actionable(*m_node)) {
        auto* reveal = new RevealButton(this);
        // Every row has one: a screen reader hears which item it shows.
        reveal->setAccessibleName(revealItemText(LensRows::shownName(*m_node)));
        // The node's path is passed as a one-entry list.
        connect(reveal, &QAbstractButton::clicked, this, [this] { FileReveal::show({m_node->path()}); });
        m_reveal = reveal;
        layout->addWidget(reveal, 0, Qt::AlignVCenter);
    } else {
        // Keeps the sizes lined up with the rows that have the button.
        layout->addSpacing(kMagnifier + 8);
    }
}

void LensRow::setTinted(bool tinted)
{
    // An unchanged value skips the repaint, since tints are reset for every row on each hover
    // change.
    if (tinted == m_tinted)
        return;
    m_tinted = tinted;
    update();
}

void LensRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_tinted) {
        QColor tint = Brand::blue();
        tint.setAlphaF(static_cast<float>(kTintOpacity));
        painter.fillRect(rect(), tint);
    }
    // The divider under every row.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), Theme::color(Adaptive::Hairline));
    // The ring stops one pixel short of the bottom so the divider stays visible under it.
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocusRing(painter, QRectF(rect()).adjusted(0, 0, 0, -1), 6);
    }
}

void LensRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release only while the pointer is still inside the row, so dragging off it cancels
    // the open.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open)
        m_open(m_node);
}

void LensRow::keyPressEvent(QKeyEvent* event)
{
    if (isPress(*event) && m_open) {
        m_open(m_node);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- CrumbButton ----

CrumbButton::CrumbButton(const QString& name, bool last, QWidget* parent)
    : QAbstractButton(parent), m_name(Text::oneLine(name)), m_last(last)
{
    setObjectName(u"lens-crumb"_s);
    setAccessibleName(m_name);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The last crumb, the current folder, is bold and painted in ink; the others are blue.
QFont CrumbButton::crumbFont() const { return systemFont(13, m_last ? QFont::DemiBold : QFont::Normal); }

QSize CrumbButton::sizeHint() const
{
    const QFontMetricsF metrics(crumbFont());
    // The name's advance plus 6, the 3-pixel inset on each side in paintEvent, capped at
    // kMaxWidth; longer names are elided when painted.
    const double width = std::min<double>(kMaxWidth, metrics.horizontalAdvance(m_name) + 6);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.height())) + 6};
}

void CrumbButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = crumbFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    QColor color = m_last ? Theme::color(Adaptive::Ink) : Theme::accent(Accent::Blue);
    if (isDown())
        color = color.darker(130);
    painter.setPen(color);
    const QRectF box = QRectF(rect()).adjusted(3, 0, -3, 0);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_name, Qt::ElideRight, box.width()));
    if (hasFocus())
        paintFocusRing(painter, QRectF(rect()), 5);
}

void CrumbButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// ---- FadeCover ----

FadeCover::FadeCover(QWidget* parent) : QWidget(parent)
{
    // Mouse-transparent, so the new map underneath takes clicks while the snapshot fades.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_fade.setClamped(true);
    m_fade.setOnStep([this] { update(); });
    // The snapshot is dropped at the end, so a finished cover holds no pixmap and paints nothing.
    m_fade.setOnFinished([this] {
        m_picture = QPixmap();
        hide();
    });
}

void FadeCover::play()
{
    QWidget* host = parentWidget();
    // With no visible map there is nothing to grab, as while a card replaces the map, so no fade
    // plays.
    if (!host || !host->isVisible())
        return;
    // Hidden first so the grab does not include a cover still fading from an earlier change.
    hide();
    m_picture = host->grab();
    setGeometry(host->rect());
    raise();
    show();
    // Jumping to 0 restarts the fade from fully covered even if one was running.
    m_fade.jump(0.0);
    // The drill-down keeps its movement under reduce motion too.
    m_fade.start(1.0, MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Kept));
}

void FadeCover::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // The snapshot's opacity is 1 minus the fade value: 0.25 through the fade it paints at 0.75,
    // and at 1 it is gone.
    painter.setOpacity(std::clamp(1.0 - m_fade.value(), 0.0, 1.0));
    painter.drawPixmap(0, 0, m_picture);
}
