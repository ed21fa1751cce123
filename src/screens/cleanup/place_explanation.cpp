/*
 * Builds the explanation bubble for a finding and places it beside the "?" that asked for it,
 * keeping one bubble tracked at a time through a guarded pointer. toggle closes the tracked bubble
 * and, unless it belonged to the same anchor, makes a new one as a child of the anchor's window.
 * The constructor lays out the robot, the title and chips, two sections and the path inside a
 * scroll area, then makes the reader and places the bubble. An application-wide event filter
 * closes it on Escape or on a press outside. close clears the anchor's expanded state, returns the
 * focus to the anchor and deletes the reader, and the bubble deletes itself later.
 */
#include "screens/cleanup/place_explanation.h"

#include "design/components/accessible_buttons.h"
#include "design/components/chips.h"
#include "design/components/decoration.h"
#include "design/components/path_text.h"
#include "design/mascot/robot_view.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "screens/cleanup/cleanup_rows.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The bubble toggle opened; being guarded, it reads null once that bubble is deleted, and close
// clears it as well.
QPointer<PlaceExplanation> g_open;
// The widget is this much wider than kWidth, and the body is inset by it on whichever side carries
// the arrow.
constexpr int kArrow = 8;
// The column margins subtract the bands, so text sits kPadding from the edge in total: 18 - 14 = 4
// inside the content, plus the 14-pixel band, gives 18.
constexpr int kPadding = 18;
// The bubble's own bands around its scrolling texts, so a scroll bar stays
// clear of the rounded corners.
constexpr int kBand = 14;
// The outer layout's side band; it leaves 18 - 4 = 14 of side margin for the content itself.
constexpr int kSide = 4;
// room() shrinks by this on every side.
constexpr int kMargin = 8;

// Over the bottom of the scrolling texts while more lies below them: the
// last line fades into the bubble over a chevron, so a cut line reads as
// "scroll on" even while the scroll bar rests hidden.
class MoreBelow : public QWidget {
public:
    // The strip covers the bottom 30 pixels of the viewport.
    static constexpr int kHeight = 30;

    // A child of the scroll area rather than of the viewport, so it stays put while the content
    // scrolls beneath it.
    explicit MoreBelow(QScrollArea* area) : QWidget(area), m_area(area)
    {
        setObjectName(QStringLiteral("place-explanation-more"));
        // Clicks pass through to the texts under the fade.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QScrollBar* bar = area->verticalScrollBar();
        // Following both the value and the range makes it hide at the bottom and come back when
        // the content grows taller.
        connect(bar, &QAbstractSlider::valueChanged, this, &MoreBelow::follow);
        connect(bar, &QAbstractSlider::rangeChanged, this, &MoreBelow::follow);
        // The viewport's resize and move events reposition the strip.
        area->viewport()->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            follow();
        // The base result is returned, so the viewport still gets every event.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor card = Theme::color(Adaptive::Card);
        // The colour is transparent at the top and full card colour from 60% of the height, which
        // leaves the bottom 12 of 30 pixels solid where the chevron is drawn.
        QLinearGradient fade(0, 0, 0, height());
        card.setAlphaF(0);
        fade.setColorAt(0, card);
        card.setAlphaF(1);
        fade.setColorAt(0.6, card);
        p.fillRect(rect(), fade);
        Icons::paint(p, QRectF(width() / 2.0 - 6, height() - 13, 12, 12), QStringLiteral("chevron.down"),
                     Theme::color(Adaptive::InkSoft));
    }

private:
    // Lays the strip over the viewport's bottom edge and shows it only while the value is under
    // the maximum, so with no scroll range (both 0) it stays hidden. raise keeps it above the
    // viewport, a sibling made before it.
    void follow()
    {
        const QWidget* viewport = m_area->viewport();
        const QScrollBar* bar = m_area->verticalScrollBar();
        setGeometry(viewport->x(), viewport->y() + viewport->height() - kHeight, viewport->width(), kHeight);
        setVisible(bar->value() < bar->maximum());
        raise();
    }

    QScrollArea* m_area;
};

// The regrows tag: a blue capsule.
class TagPill : public Pill {
public:
    // A Pill whose text is fixed when it is made.
    TagPill(QString text, QWidget* parent) : Pill(parent), m_text(std::move(text)) {}
    [[nodiscard]] QString text() const override { return m_text; }
    [[nodiscard]] Style style() const override
    {
        QColor fill = Brand::blue();
        // The fill is the brand blue at 12% opacity, behind the blue accent text.
        fill.setAlphaF(0.12F);
        return {systemFont(11, QFont::DemiBold), Theme::accent(Accent::Blue), fill, 8, 3, {}};
    }

private:
    QString m_text;
};

// The bubble for the keyboard and assistive technology, in its "?"'s row
// right after the "?": it has no size of its own; the bubble shows its
// focus ring.
class Reader : public QWidget {
public:
    // Its parent is the row, so it sits in the row's child list. Zero size means it takes no room,
    // StrongFocus lets Tab reach it, and mouse transparency keeps it from catching clicks.
    Reader(QWidget* row, QWidget* bubble) : QWidget(row), m_bubble(bubble)
    {
        setObjectName(QStringLiteral("place-explanation-reader"));
        AccessibleButtons::setRole(this, QAccessible::StaticText);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(0, 0);
    }

protected:
    // Repaints the bubble so the focus ring drawn in paintEvent follows the reader; a bubble that
    // is already gone is skipped through the guarded pointer.
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        if (m_bubble)
            m_bubble->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        if (m_bubble)
            m_bubble->update();
    }

private:
    QPointer<QWidget> m_bubble;
};

} // namespace

// Null when no bubble is open or the last one has been deleted.
PlaceExplanation* PlaceExplanation::current() { return g_open.data(); }

// Gives four lines joined by newlines: the chips joined by ", " (the safety label, then the
// grows-back tag if the place regrows), "what it is: …", "if it goes: …", then the path.
QString PlaceExplanation::spoken(const Finding& finding)
{
    QStringList chips{SafetyChip::label(finding.place.safety)};
    if (finding.place.regrows)
        chips << CleanupRows::Texts::growsBack();
    const QString heading = QStringLiteral("%1: %2");
    return QStringList{chips.join(QStringLiteral(", ")),
                       heading.arg(CleanupRows::Texts::whatItIs(), finding.place.what),
                       heading.arg(CleanupRows::Texts::ifItGoes(), finding.place.ifDeleted), finding.path}
        .join(u'\n');
}

// Compares anchors before closing, because close may end the old bubble's ties to its anchor. For
// the same anchor it only closes; for another anchor it closes the old bubble and opens a new one.
void PlaceExplanation::toggle(QWidget* anchor, const Finding& finding)
{
    if (g_open) {
        const bool same = g_open->m_anchor == anchor;
        g_open->close();
        if (same)
            return;
    }
    // Parented to the anchor's window so it can float over the content beside the "?".
    g_open = new PlaceExplanation(anchor, finding, anchor->window());
    g_open->show();
    g_open->raise();
    // Only button anchors carry the expanded state.
    if (auto* button = qobject_cast<QAbstractButton*>(anchor))
        AccessibleButtons::setExpanded(button, true);
    // Heard as it opens: the keyboard goes to what it says.
    if (g_open->m_reader)
        g_open->m_reader->setFocus(Qt::OtherFocusReason);
}

// The width is fixed at kWidth plus the arrow so the arrow fits on either side; place() sets the
// height.
PlaceExplanation::PlaceExplanation(QWidget* anchor, const Finding& finding, QWidget* window)
    : QWidget(window), m_anchor(anchor)
{
    setObjectName(QStringLiteral("place-explanation"));
    setFixedWidth(kWidth + kArrow);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The reader says all it shows, in place: the bubble itself stays out of
    // the tree and of Tab.
    Decoration::hideFromAccessibility(this);
    m_scroll = new QScrollArea(this);
    // The scroll area never takes focus; the reader carries the keyboard.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Resizing the content to the viewport width, with no horizontal bar, makes the labels wrap at
    // the bubble's width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    // The bands and the side band of the outer layout make up the rest of kPadding, so the content
    // margins are smaller by those amounts.
    column->setContentsMargins(kPadding - kSide, kPadding - kBand, kPadding - kSide, kPadding - kBand);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(new RobotView(Pose::Idea, 54, 2, m_content), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(plainLabel(finding.place.title, Font::geist(17, QFont::DemiBold), Adaptive::Ink));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(new SafetyChip(finding.place.safety, m_content));
    if (finding.place.regrows)
        chips->addWidget(new TagPill(CleanupRows::Texts::growsBack(), m_content));
    chips->addStretch(1);
    titles->addLayout(chips);
    top->addLayout(titles, 1);
    top->setAlignment(titles, Qt::AlignVCenter);
    column->addLayout(top);

    // Each section is a small bold heading above its 13-point text.
    const auto section = [&](const QString& heading, const QString& text) {
        column->addWidget(plainLabel(heading, systemFont(11, QFont::Bold), Adaptive::InkSoft));
        column->addWidget(plainLabel(text, systemFont(13), Adaptive::Ink));
    };
    section(CleanupRows::Texts::whatItIs(), finding.place.what);
    section(CleanupRows::Texts::ifItGoes(), finding.place.ifDeleted);

    // The path on at most two lines, the file's name always whole; a click
    // selects it all for copying.
    m_path = new PathText(finding.path, 2, Adaptive::InkSoft, m_content);
    m_path->setFont(systemFont(11));
    column->addWidget(m_path);

    m_scroll->setWidget(m_content);
    // The bubble shows through (setWidget turned filling on).
    m_scroll->viewport()->setAutoFillBackground(false);
    new MoreBelow(m_scroll);
    // Like the viewport, the content stays unfilled so the painted card shows through.
    m_content->setAutoFillBackground(false);
    // Application-wide, so Escape and presses anywhere in the program reach eventFilter; close
    // removes it again.
    qApp->installEventFilter(this);
    makeReader(finding);
    place();
}

// With no anchor, or an anchor without a parent widget, no reader is made. Then toggle gives the
// focus to nothing and paintEvent draws no focus ring.
void PlaceExplanation::makeReader(const Finding& finding)
{
    QWidget* row = m_anchor ? m_anchor->parentWidget() : nullptr;
    if (!row)
        return;
    auto* reader = new Reader(row, this);
    reader->setAccessibleName(finding.place.title);
    reader->setAccessibleDescription(spoken(finding));
    // Right after the "?" among the row's children (the order assistive
    // technology reads them in) and in Tab order.
    const QObjectList& siblings = row->children();
    // indexOf gives -1 when the anchor is not among the children; the loop then does nothing and
    // the reader stays last, where it was appended. Otherwise stackUnder moves it just before the
    // first widget after the anchor, which puts it right behind the "?".
    const qsizetype at = siblings.indexOf(m_anchor.data());
    for (qsizetype i = at + 1; at >= 0 && i < siblings.size(); ++i) {
        if (auto* next = qobject_cast<QWidget*>(siblings.at(i)); next && next != reader) {
            reader->stackUnder(next);
            break;
        }
    }
    // In row coordinates, at the anchor's bottom-left corner; it has zero size there.
    reader->move(m_anchor->geometry().bottomLeft());
    QWidget::setTabOrder(m_anchor, reader);
    reader->show();
    m_reader = reader;
}

// Takes the window's rect with its full width, but limits top and bottom to the viewport of the
// nearest scroll area above the anchor, then shrinks 8 pixels on every side. With no parent window
// it gives an empty rect.
QRect PlaceExplanation::room() const
{
    QWidget* window = parentWidget();
    if (!window)
        return {};
    QRect room = window->rect();
    // The scrolling part of the screen the "?" lies in: the action bar below it stays clear.
    if (m_anchor) {
        // Only the first scroll area upward counts; the walk stops at the window.
        for (QWidget* up = m_anchor->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                const QWidget* viewport = area->viewport();
                const QRect shown(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
                room.setTop(shown.top());
                room.setBottom(shown.bottom());
                break;
            }
        }
    }
    return room.adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

// Puts the bubble right of the anchor with a 2-pixel gap and flips it to the left when its right
// edge would pass the room. For example, with the room's right at 792, the anchor's right at 600
// and a width of 368: x = 602, and 602 + 368 = 970 > 793, so x becomes anchor left - 2 - 368. x is
// then kept no smaller than the room's left.
void PlaceExplanation::place()
{
    QWidget* window = parentWidget();
    if (!m_anchor || !window)
        return;
    const QRect room = this->room();
    const QRect anchor(m_anchor->mapTo(window, QPoint(0, 0)), m_anchor->size());
    int x = anchor.right() + 2;
    m_flipped = x + width() > room.right() + 1;
    if (m_flipped)
        x = anchor.left() - 2 - width();
    x = std::max(room.left(), x);
    // The arrow side gets kArrow + kSide and the other side kSide, so the scroll area fills only
    // the body.
    layout()->setContentsMargins((m_flipped ? 0 : kArrow) + kSide, kBand, (m_flipped ? kArrow : 0) + kSide, kBand);

    // As tall as its texts at the bubble's width, and no taller than the room.
    const int wanted = m_content->layout()->totalHeightForWidth(kWidth - 2 * kSide) + 2 * kBand;
    // At least 1, so an empty room never sets a zero height.
    const int height = std::max(std::min(wanted, room.height()), 1);
    setFixedHeight(height);
    // The top starts 40 pixels above the anchor's centre, which brings the arrow near the top.
    // Taking the max keeps clamp's upper bound from falling below its lower bound.
    int y = anchor.center().y() - 40;
    y = std::clamp(y, room.top(), std::max(room.top(), room.bottom() + 1 - height));
    // Measured from the bubble's top; paintEvent keeps it 24 pixels from either end.
    m_arrowY = anchor.center().y() - y;
    move(x, y);
}

// Clears the tracked pointer only if it still points here. The focus returns to the anchor only if
// the reader held it, and this happens before the reader is deleted. deleteLater is needed because
// close runs from inside this object's own eventFilter.
void PlaceExplanation::close()
{
    if (g_open == this)
        g_open = nullptr;
    qApp->removeEventFilter(this);
    if (auto* button = qobject_cast<QAbstractButton*>(m_anchor.data()))
        AccessibleButtons::setExpanded(button, false);
    if (m_reader) {
        // The keyboard goes back to the "?" it came from.
        if (m_reader->hasFocus() && m_anchor)
            m_anchor->setFocus(Qt::OtherFocusReason);
        delete m_reader.data();
    }
    hide();
    deleteLater();
}

// Escape anywhere closes the bubble and is consumed. A press on the bubble or any widget inside it
// passes through. Any other press closes it and is consumed only when it lands on the anchor
// itself, so toggle does not open the bubble again.
bool PlaceExplanation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target == this || isAncestorOf(target))
            return false;
        const bool onAnchor = target == m_anchor.data();
        close();
        // The same "?" closes it: its click must not open it again.
        return onAnchor;
    }
    return false;
}

void PlaceExplanation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by the arrow on its side and by half a pixel elsewhere, so the 1-pixel hairline falls
    // on whole pixels.
    const QRectF body = QRectF(rect()).adjusted(m_flipped ? 0.5 : kArrow + 0.5, 0.5, m_flipped ? -kArrow - 0.5 : -0.5,
                                                -0.5);
    QPainterPath path;
    path.addRoundedRect(body, 16, 16);
    // Keeping the arrow 24 pixels from either end holds it clear of the 16-pixel corners.
    const double ay = std::clamp<double>(m_arrowY, 24, height() - 24);
    QPainterPath arrow;
    if (m_flipped) {
        // The arrow starts 1 pixel inside the body, so the union leaves no seam between the two
        // shapes.
        arrow.moveTo(body.right() - 1, ay - kArrow);
        arrow.lineTo(body.right() + kArrow, ay);
        arrow.lineTo(body.right() - 1, ay + kArrow);
    } else {
        arrow.moveTo(body.left() + 1, ay - kArrow);
        arrow.lineTo(body.left() - kArrow, ay);
        arrow.lineTo(body.left() + 1, ay + kArrow);
    }
    arrow.closeSubpath();
    path = path.united(arrow);
    // The shadow is the same outline shifted down 3 pixels, darker in the dark theme (alpha 90
    // against 40).
    QColor shadow(0, 0, 0, Theme::isDark() ? 90 : 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawPath(path.translated(0, 3));
    painter.setBrush(Theme::color(Adaptive::Card));
    painter.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    painter.drawPath(path);
    // The keyboard is on what it says: the bubble wears the focus ring.
    if (m_reader && m_reader->hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::accent(Accent::Focus), 1.5));
        // The ring is inset 1.5 pixels with a radius of 15, so it follows inside the 16-pixel body
        // outline.
        painter.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), 15, 15);
    }
}
