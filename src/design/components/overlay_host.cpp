#include "design/components/overlay_host.h"

#include "design/components/accessible_buttons.h"
#include "design/components/buttons.h"
#include "design/components/focus_place.h"
#include "design/components/kit_helpers.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "engine/prefs/text.h"

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr double kCardRadius = 22;
constexpr int kCardPadding = 26;
// Space kept free around a card, so the scrim always shows it is a sheet.
constexpr int kOuterMargin = 40;
constexpr int kAlertWidth = 380;
constexpr int kAlertTextMaxHeight = 320;

//  ╭──────────────╮   a card: shadow, card colour, hairline; the content
//  │   content    │   sits inside a fixed padding.
//  ╰──────────────╯
//
// To assistive technology a card is what it stands for: a sheet is a modal
// dialog named by its question or title, the alert an alert named by its
// message. Showing it is what a screen reader hears.
class Card : public QWidget {
public:
    Card(QWidget* parent, QAccessible::Role role) : QWidget(parent)
    {
        AccessibleButtons::setRole(this, role);
        FocusPlace::markRegion(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
        layout->setSpacing(16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, kCardRadius, kCardRadius);
        painter.fillPath(path, Theme::color(Adaptive::Card));
        // A rim that the dimmed page under it cannot swallow, in either scheme.
        painter.setPen(QPen(Theme::color(Adaptive::SheetEdge), 1));
        painter.drawPath(path);
    }
};

} // namespace

OverlayHost::OverlayHost(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("overlayHost"));
    window->installEventFilter(this);
    setGeometry(window->rect());
    hide();
}

OverlayHost::~OverlayHost()
{
    // Closing the window resolves what is still open.
    resolveAll();
}

OverlayHost* OverlayHost::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QWidget* window = widget->window();
    return window->findChild<OverlayHost*>(QStringLiteral("overlayHost"), Qt::FindDirectChildrenOnly);
}

void OverlayHost::present(const QString& kind, QWidget* content, std::function<void()> unanswered)
{
    auto* card = new Card(this, QAccessible::Dialog);
    content->setParent(card);
    card->layout()->addWidget(content);
    // The sheet's question or title, which it keeps as its window title
    // (retold in the other language when it changes).
    card->setAccessibleName(content->windowTitle());
    connect(content, &QWidget::windowTitleChanged, card, &QWidget::setAccessibleName);
    card->hide();
    // A sheet whose content grows or shrinks (a list measured, a warning
    // shown) is sized again to fit it.
    card->installEventFilter(this);
    const Sheet sheet{kind, card, content, std::move(unanswered)};
    // The open sheet, or a waiting one, of the same kind gives way.
    for (qsizetype i = m_sheets.size() - 1; i >= 0; --i) {
        if (m_sheets.at(i).kind == kind) {
            const bool shown = i == 0;
            closeSheet(i, false);
            if (shown) {
                m_sheets.insert(0, sheet);
                refresh();
                return;
            }
        }
    }
    m_sheets.append(sheet);
    refresh();
}

void OverlayHost::finish(QWidget* content)
{
    const qsizetype index = indexOf(content);
    if (index >= 0) {
        closeSheet(index, true);
        refresh();
    }
}

void OverlayHost::dismiss(QWidget* content)
{
    const qsizetype index = indexOf(content);
    if (index >= 0) {
        closeSheet(index, false);
        refresh();
    }
}

void OverlayHost::dismissAll()
{
    resolveAll();
    refresh();
}

void OverlayHost::resolveAll()
{
    while (!m_sheets.isEmpty())
        closeSheet(0, false);
    closeAlert();
}

void OverlayHost::alert(const QString& message, std::function<void()> closed)
{
    // Where the keyboard goes back to in the sheet under it; a new alert
    // takes the old one's place and keeps it.
    FocusPlace::Spot under = m_alert.under;
    if (!m_alert.card && !m_sheets.isEmpty() && m_sheets.first().card
        && m_sheets.first().card->isAncestorOf(QApplication::focusWidget()))
        under = FocusPlace::Spot(QApplication::focusWidget());
    closeAlert();
    m_afterAlert = {};
    auto* card = new Card(this, QAccessible::AlertMessage);
    card->setObjectName(QStringLiteral("alert"));
    card->setAccessibleName(message);
    auto* title = new QLabel(message);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = title->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    // A very long message scrolls inside the card instead of outgrowing it.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(title);
    scroll->setFixedWidth(kAlertWidth - 2 * kCardPadding);
    title->setFixedWidth(kAlertWidth - 2 * kCardPadding - 14);
    scroll->setMaximumHeight(kAlertTextMaxHeight);
    scroll->setMinimumHeight(qMin(kAlertTextMaxHeight, title->heightForWidth(title->width()) + 4));
    scroll->viewport()->setAutoFillBackground(false);
    title->setAutoFillBackground(false);
    // No Tab stop of its own unless the message scrolls: then the keyboard
    // can scroll it, and it is heard as the message.
    const bool scrolls = title->heightForWidth(title->width()) + 4 > kAlertTextMaxHeight;
    scroll->setFocusPolicy(scrolls ? Qt::TabFocus : Qt::NoFocus);
    if (scrolls)
        scroll->setAccessibleName(message);
    card->layout()->addWidget(scroll);
    auto* ok = new GhostButton(Text::pick("Got it", "Entendido"));
    ok->setObjectName(QStringLiteral("alertButton"));
    card->layout()->addWidget(ok);
    card->layout()->setAlignment(ok, Qt::AlignRight);
    connect(ok, &QAbstractButton::clicked, this, [this] {
        closeAlert();
        refresh();
    });
    m_alert = Alert{card, ok, std::move(closed), std::move(under)};
    refresh();
}

bool OverlayHost::blocking() const { return !m_sheets.isEmpty() || m_alert.card; }

QWidget* OverlayHost::currentSheet() const { return m_sheets.isEmpty() ? nullptr : m_sheets.first().content.data(); }

QString OverlayHost::currentKind() const { return m_sheets.isEmpty() ? QString() : m_sheets.first().kind; }

void OverlayHost::closeSheet(qsizetype index, bool answered)
{
    Sheet sheet = m_sheets.takeAt(index);
    retire(sheet.card);
    if (!answered && sheet.unanswered)
        sheet.unanswered();
}

void OverlayHost::closeAlert()
{
    Alert alert = std::exchange(m_alert, {});
    retire(alert.card);
    m_afterAlert = alert.under;
    if (alert.closed)
        alert.closed();
}

void OverlayHost::retire(QWidget* card)
{
    if (card)
        m_retired.append(card);
}

qsizetype OverlayHost::indexOf(const QWidget* content) const
{
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets.at(i).content == content)
            return i;
    }
    return -1;
}

QWidget* OverlayHost::top() const
{
    if (m_alert.card)
        return m_alert.card;
    return m_sheets.isEmpty() ? nullptr : m_sheets.first().card.data();
}

void OverlayHost::refresh()
{
    const bool was = m_blocking;
    m_blocking = blocking();
    if (!was && m_blocking) {
        QWidget* focused = QApplication::focusWidget();
        m_returnFocus = focused && focused != this && !isAncestorOf(focused) ? FocusPlace::Spot(focused)
                                                                            : FocusPlace::Spot();
    }
    // The layer on top shows, the keyboard moves, and only then do the
    // others hide: a card hidden with the keyboard in it would first hand it
    // down the window's chain, and that would be heard.
    QList<QWidget*> hiding;
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        if (QWidget* card = m_sheets.at(i).card) {
            if (i == 0 && !m_alert.card)
                card->show();
            else
                hiding.append(card);
        }
    }
    if (m_alert.card)
        m_alert.card->show();
    const QList<QPointer<QWidget>> retired = std::exchange(m_retired, {});
    for (const QPointer<QWidget>& card : retired) {
        if (card)
            hiding.append(card);
    }
    relayout();
    QWidget* shown = top();
    if (m_blocking) {
        show();
        raise();
        shown->raise();
    }
    if (QWidget* to = keyboardTarget(was, shown))
        to->setFocus(Qt::OtherFocusReason);
    for (QWidget* card : std::as_const(hiding))
        card->hide();
    // Deleted after the keyboard's way back is chosen: a control deleted
    // with the keyboard would be heard taking it once more.
    for (const QPointer<QWidget>& card : retired) {
        if (card)
            card->deleteLater();
    }
    if (!m_blocking)
        hide();
    if (was != m_blocking)
        emit blockingChanged(m_blocking);
}

QWidget* OverlayHost::keyboardTarget(bool was, QWidget* shown)
{
    QWidget* focused = QApplication::focusWidget();
    if (shown) {
        if (shown->isAncestorOf(focused))
            return nullptr;
        if (shown == m_alert.card && m_alert.button)
            return m_alert.button;
        // A sheet: where the keyboard was in it before an alert covered it,
        // else its first named control.
        if (QWidget* back = std::exchange(m_afterAlert, {}).place(); back && shown->isAncestorOf(back))
            return back;
        if (QWidget* first = FocusPlace::entry(shown))
            return first;
        const QList<QWidget*> chain = Kit::focusChain(shown);
        return chain.isEmpty() ? shown : chain.first();
    }
    if (!was)
        return nullptr;
    // The closing card holds the keyboard unseen, and it goes back once what
    // the answer does this turn (its row turned off or gone) is done: only
    // where it lands is heard, never the opener first.
    QTimer::singleShot(0, this, [this, back = std::exchange(m_returnFocus, {})] { giveBack(back); });
    m_afterAlert = {};
    return nullptr;
}

void OverlayHost::giveBack(const FocusPlace::Spot& back)
{
    QWidget* window = parentWidget();
    // A window on its way out (closing, or its children going) takes no
    // focus, nor one where a new layer or the person moved it meanwhile.
    if (!window || !window->isVisible() || m_blocking)
        return;
    if (const QWidget* focused = window->focusWidget(); focused && focused->isVisible() && focused->isEnabled())
        return;
    // While a layer was open, nothing outside it took the keyboard by choice:
    // where it was before is where it goes back, or where that control stood.
    // Nothing may stand there yet (its page is being replaced, and the page
    // gives the keyboard to its own first control).
    if (QWidget* place = back.place(); place && window->isAncestorOf(place) && !isAncestorOf(place))
        FocusPlace::give(place);
}

void OverlayHost::relayout()
{
    if (QWidget* window = parentWidget())
        setGeometry(window->rect());
    const QSize room = size() - QSize(2 * kOuterMargin, 2 * kOuterMargin);
    for (QWidget* card : {currentSheet() ? m_sheets.first().card.data() : nullptr, m_alert.card.data()}) {
        if (!card)
            continue;
        QSize want = card->sizeHint().expandedTo(card->minimumSizeHint());
        if (card == m_alert.card)
            want.setWidth(kAlertWidth);
        want.setWidth(std::min(want.width(), std::max(1, room.width())));
        // Wrapped text is as tall as the width it gets: the size hint guesses
        // a width of its own and cuts lines off at the top and bottom.
        if (card->hasHeightForWidth())
            want.setHeight(std::max(card->heightForWidth(want.width()), card->minimumSizeHint().height()));
        want = want.boundedTo(room.expandedTo(QSize(1, 1)));
        card->setGeometry(QRect(QPoint((width() - want.width()) / 2, (height() - want.height()) / 2), want));
    }
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            relayout();
        else if (event->type() == QEvent::ChildAdded && isVisible())
            raise(); // stays above whatever the window adds later
    } else if (event->type() == QEvent::LayoutRequest && watched != this) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(Adaptive::Scrim));
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shade = Brand::navy();
    shade.setAlphaF(0.28f);
    if (QWidget* card = top())
        Shadow::paintRoundedRect(painter, QRectF(card->geometry()).translated(0, 12), kCardRadius, shade, 28);
}

void OverlayHost::mousePressEvent(QMouseEvent* event)
{
    // The scrim takes the click: nothing behind a sheet can be reached.
    event->accept();
}

void OverlayHost::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        event->accept(); // no key reaches the window behind
        return;
    }
    if (m_alert.card)
        closeAlert();
    else if (!m_sheets.isEmpty())
        closeSheet(0, false);
    refresh();
}

bool OverlayHost::focusNextPrevChild(bool next)
{
    QWidget* card = top();
    QWidget* focused = QApplication::focusWidget();
    if (!card) {
        // A card closing with the keyboard: it holds it until giveBack().
        if (focused && isAncestorOf(focused)) {
            FocusPlace::hold(focused);
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }
    // A control in the sheet hidden or turned off with the keyboard on it
    // hands it to the place it stood there, if any.
    if (focused && card->isAncestorOf(focused) && (!focused->isVisible() || !focused->isEnabled())) {
        if (QWidget* place = FocusPlace::Spot(focused).place(); place && place != focused)
            place->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (Kit::focusChain(card).isEmpty())
        return true;
    return Kit::cycleFocus(card, next);
}
