/*
 * Shows the lines of a move request with their sizes, a headline, a summary and a note, and turns
 * every answer into a single run of the caller's confirm or cancel. As in the confirm dialog, the
 * answered flag and the Answers live in a shared State, so unanswered() still works after the
 * sheet is gone. answer() finishes the sheet in its overlay host and hides it before the chosen
 * callback runs. retext() rebuilds every string from the request and the settings: once at
 * construction, and again whenever the language or the quarantine days change. The list paints its
 * rows lazily from m_request.lines through paintRow, which is public.
 */
#include "design/components/confirm_move_sheet.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/lazy_column.h"
#include "design/components/overlay_host.h"
#include "design/components/painted.h"
#include "design/motion/bytes_ticker.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/resources.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The host's card pads its content by 26 on each side.
constexpr int kHostPadding = 26;
// 560 less 26 on each side leaves 508.
constexpr int kContentWidth = ConfirmMoveSheet::kWidth - 2 * kHostPadding;
constexpr int kPoseSide = 64;

// Negative byte counts add nothing: lines of 100, -5 and 20 bytes sum to 120.
qint64 total(const ConfirmMoveSheet::Request& request)
{
    qint64 sum = 0;
    for (const ConfirmMoveSheet::Line& line : request.lines)
        sum += std::max<qint64>(0, line.bytes);
    return sum;
}

bool isAnswerKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

} // namespace

ConfirmMoveSheet::ConfirmMoveSheet(Request request, Answers answers, QWidget* parent)
    : QWidget(parent), m_request(std::move(request)), m_state(std::make_shared<State>())
{
    m_state->answers = std::move(answers);
    setObjectName(QStringLiteral("confirmMoveSheet"));
    setFixedWidth(kContentWidth);
    // The lines stay as they came (shared with the caller, not copied): each
    // is put on one line when it is painted.

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    //  [pose]  Headline
    //          summary
    //          what was left out (when something was)
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    // The pixmap is fetched at each paint at the device's pixel ratio; if it comes back null the
    // pose stays blank.
    auto* pose = new Painted(QSize(kPoseSide, kPoseSide), [](QPainter& p, const QRectF& r) {
        const QPixmap image = Resources::pixmap(QStringLiteral("papelera"), QStringLiteral("Poses"), r.size().toSize(),
                                                p.device()->devicePixelRatioF());
        if (!image.isNull())
            p.drawPixmap(r.topLeft(), image);
    });
    pose->setFixedSize(kPoseSide, kPoseSide);
    header->addWidget(pose, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_headline = plainTextLabel({}, Font::geist(20, QFont::Bold), Adaptive::Ink);
    m_headline->setObjectName(QStringLiteral("confirmHeadline"));
    m_summary = plainTextLabel({}, systemFont(13), Adaptive::InkSoft);
    m_summary->setObjectName(QStringLiteral("confirmSummary"));
    // What the user chose that the list leaves out, said where the summary
    // asks to check the list.
    m_leftOut = plainTextLabel({}, systemFont(13), Adaptive::InkSoft);
    m_leftOut->setObjectName(QStringLiteral("confirmLeftOut"));
    // Visibility is set only here; retext() later changes the text but never shows or hides the
    // label.
    m_leftOut->setVisible(m_request.leftOut.has_value());
    titles->addWidget(m_headline);
    titles->addWidget(m_summary);
    titles->addWidget(m_leftOut);
    titles->addStretch(1);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // The row painter and the accessible rows both read the lines through this pointer into
    // m_request.
    const QList<Line>* lines = &m_request.lines;
    m_list = new LazyColumn(
        kRowHeight,
        [lines](QPainter& painter, const QRectF& rect, int row, bool) { paintRow(painter, rect, lines->at(row)); }, this);
    m_list->setObjectName(QStringLiteral("confirmList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // setCount takes an int, so a larger list is capped at int's maximum.
    m_list->setCount(int(std::min<qsizetype>(m_request.lines.size(), std::numeric_limits<int>::max())));
    // The list grows with its rows within limits: 1 line gives 46 and is raised to 60, 3 lines
    // give 138, and 10 lines give 460, which is cut to 260, with the rest reached by scrolling.
    m_list->setFixedHeight(listHeight(m_request.lines.size()));
    // The keyboard reads the list too: Up, Down, Home, End and the page keys
    // go from line to line (Return and Escape stay the sheet's answers).
    m_list->setFocusPolicy(Qt::StrongFocus);
    // Every line is in the accessibility tree, those out of view too.
    m_list->setRows({[lines](int row) {
                         const Line& line = lines->at(row);
                         // The accessible row is the name, then the detail and the size joined by
                         // a comma.
                         return LazyColumn::RowText{line.name,
                                                    line.detail + QStringLiteral(", ") + BytesTicker::text(double(line.bytes)),
                                                    std::nullopt,
                                                    {}};
                     },
                     {}});
    // The rounded hairline ground the rows lie on.
    m_list->viewport()->setAutoFillBackground(false);
    // Transparent so the rounded ground painted beneath shows through.
    m_list->setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    // The ground takes the list's fixed height, so both fill the same cell exactly.
    auto* ground = new Painted(QSize(kContentWidth, m_list->height()), [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::color(Adaptive::Hairline));
        p.drawRoundedRect(r, 12, 12);
    });
    auto* stack = new QWidget;
    stack->setFixedHeight(m_list->height());
    ground->setParent(stack);
    m_list->setParent(stack);
    // Ground and list share cell 0,0; the list was parented after the ground, so it lies on top.
    auto* stackLayout = new QGridLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->addWidget(ground, 0, 0);
    stackLayout->addWidget(m_list, 0, 0);
    column->addWidget(stack);

    auto* noteRow = new QHBoxLayout;
    noteRow->setSpacing(6);
    auto* shield = new Painted(QSize(14, 14), [](QPainter& p, const QRectF& r) {
        Icons::paint(p, r, QStringLiteral("shield.lefthalf.filled"), Theme::color(Adaptive::InkSoft));
    });
    shield->setFixedSize(14, 14);
    noteRow->addWidget(shield, 0, Qt::AlignTop);
    m_note = plainTextLabel({}, systemFont(12), Adaptive::InkSoft);
    m_note->setObjectName(QStringLiteral("confirmNote"));
    noteRow->addWidget(m_note, 1);
    column->addLayout(noteRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    // Both short buttons start empty; retext() gives them their titles so a language change
    // reaches them too.
    auto* cancel = new GhostButton(QString());
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    auto* review = new GhostButton(QString());
    review->setObjectName(QStringLiteral("confirmReview"));
    m_primary = new PrimaryButton(primaryText(m_request), primarySymbol(m_request));
    m_primary->setObjectName(QStringLiteral("confirmPrimary"));
    m_cancel = cancel;
    m_review = review;
    // The two short answers keep their whole words; the main button gives
    // way first (its title shrinks, then elides).
    for (QWidget* answer : {static_cast<QWidget*>(cancel), static_cast<QWidget*>(review)})
        answer->setSizePolicy(QSizePolicy::Fixed, answer->sizePolicy().verticalPolicy());
    buttons->addWidget(cancel);
    buttons->addWidget(review);
    buttons->addWidget(m_primary);
    column->addLayout(buttons);

    // Cancel and "Review again" decline in the same way; only the primary confirms.
    connect(cancel, &QAbstractButton::clicked, this, [this] { answer(false); });
    connect(review, &QAbstractButton::clicked, this, [this] { answer(false); });
    connect(m_primary, &QAbstractButton::clicked, this, [this] { answer(true); });
    // Return and Escape are the sheet's wherever focus is: no control of its
    // own may take Return for a move.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The sheet is the context object. Only the two keys that change what is drawn cause a
    // re-text.
    Settings::standard().onChange(this, [this](const QString& key) {
        if (key == Prefs::Key::language || key == Prefs::Key::quarantineDays)
            retext();
    });
    // The first retext() fills every label and the window title.
    retext();
}

QString ConfirmMoveSheet::countText(qsizetype lines)
{
    return Text::count(lines, {"1 item", "1 elemento"}, {"%1 items", "%1 elementos"});
}

QString ConfirmMoveSheet::headlineText(const Request& request)
{
    if (request.headline)
        return *request.headline;
    // With no headline given, the count goes in: 3 lines read "Move 3 items to quarantine?".
    return Text::pick("Move %1 to quarantine?", "¿Mover %1 a la cuarentena?").arg(countText(request.lines.size()));
}

QString ConfirmMoveSheet::summaryText(const Request& request)
{
    // The total comes from total(), so negative sizes do not lower it.
    return Text::pick("%1 in all. Check the list: only this moves.",
                      "%1 en total. Revisa la lista: solo se mueve esto.")
        .arg(BytesTicker::text(double(total(request))));
}

QString ConfirmMoveSheet::noteText(const Request& request)
{
    if (request.note)
        return *request.note;
    // The days are read from the settings on every call, which is why a change to quarantineDays
    // re-texts the sheet.
    return Text::pick("They stay %1 in quarantine: you can put any of them back.",
                      "Quedan %1 en la cuarentena: puedes devolver cualquiera a su lugar.")
        .arg(Prefs::days(Settings::standard().quarantineDays()));
}

QString ConfirmMoveSheet::primaryText(const Request& request)
{
    // A set action replaces the title, and primarySymbol switches the icon to match.
    return request.action.value_or(Text::pick("Move to quarantine", "Mover a la cuarentena"));
}

QString ConfirmMoveSheet::primarySymbol(const Request& request)
{
    return request.action ? QStringLiteral("externaldrive") : QStringLiteral("shield.lefthalf.filled");
}

int ConfirmMoveSheet::listHeight(qsizetype lines)
{
    // The product is worked out in double and then clamped to kListMin..kListMax before it becomes
    // an int.
    const double content = double(lines) * kRowHeight;
    return int(std::clamp(content, double(kListMin), double(kListMax)));
}

std::function<void()> ConfirmMoveSheet::unanswered() const
{
    // Shares the answered flag with answer(), so a host close after an answer does nothing.
    return [state = m_state] {
        if (std::exchange(state->answered, true))
            return;
        if (state->answers.cancel)
            state->answers.cancel();
    };
}

void ConfirmMoveSheet::paintRow(QPainter& painter, const QRectF& rect, const Line& line)
{
    //  name                        size
    //  detail…in the middle
    //  ───────────────────────────────── (half-opacity divider)
    const QRectF inner = rect.adjusted(12, 7, -12, -7);
    const QString size = BytesTicker::text(double(line.bytes));
    const QFont sizeFont = systemFont(12.5, QFont::DemiBold);
    const double sizeWidth = BytesTicker::textWidth(size, sizeFont);
    // The text gets what is left after the size and a 12 gap, never below zero: an inner width of
    // 484 with a 60-wide size leaves 412.
    const double textWidth = std::max(0.0, inner.width() - sizeWidth - 12);

    const QFont nameFont = systemFont(13, QFont::Medium);
    const QFont detailFont = systemFont(11);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    // Name, a 1 gap and detail form one block that is centred vertically in the row.
    const double block = nameMetrics.height() + 1 + detailMetrics.height();
    const double top = inner.center().y() - block / 2;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(nameFont);
    painter.setPen(Theme::color(Adaptive::Ink));
    painter.drawText(QRectF(inner.left(), top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(Text::oneLine(line.name), Qt::ElideRight, textWidth));
    painter.setFont(detailFont);
    painter.setPen(Theme::color(Adaptive::InkSoft));
    painter.drawText(QRectF(inner.left(), top + nameMetrics.height() + 1, textWidth, detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(Text::oneLine(line.detail), Qt::ElideMiddle, textWidth));
    BytesTicker::paintText(painter, QRectF(inner.right() - sizeWidth, inner.top(), sizeWidth, inner.height()), size,
                           sizeFont, Theme::color(Adaptive::Ink), Qt::AlignRight | Qt::AlignVCenter);
    // darker() with a factor under 100 gives a lighter colour, so in the dark scheme the divider
    // lightens the hairline; it is then drawn at half its alpha.
    QColor divider = Theme::color(Adaptive::Hairline).darker(Theme::isDark() ? 60 : 125);
    divider.setAlphaF(divider.alphaF() * 0.5f);
    painter.setPen(QPen(divider, 1));
    // Drawn half a pixel up so the 1-wide line lands on one pixel row inside the rect.
    painter.drawLine(QPointF(rect.left() + 12, rect.bottom() - 0.5), QPointF(rect.right() - 12, rect.bottom() - 0.5));
    painter.restore();
}

void ConfirmMoveSheet::answer(bool confirm)
{
    // Only the first answer gets past here; any later one returns.
    if (std::exchange(m_state->answered, true))
        return;
    // Close first: what the answer sets off (the move, its flight) happens
    // while the sheet is already gone.
    if (OverlayHost* host = OverlayHost::of(this))
        host->finish(this);
    hide();
    // Chosen by confirm: the primary runs confirm, every other answer runs cancel.
    const std::function<void()>& run = confirm ? m_state->answers.confirm : m_state->answers.cancel;
    if (run)
        run();
}

void ConfirmMoveSheet::retext()
{
    m_headline->setText(headlineText(m_request));
    // The sheet's dialog is named by its question.
    setWindowTitle(m_headline->text());
    m_summary->setText(summaryText(m_request));
    // The list is named by the summary text, which asks the user to check it.
    m_list->setAccessibleName(m_summary->text());
    m_leftOut->setText(m_request.leftOut.value_or(QString()));
    m_note->setText(noteText(m_request));
    // These are stored as QAbstractButton but were built as GhostButton, so the cast reaches
    // setTitle.
    static_cast<GhostButton*>(m_cancel)->setTitle(Text::pick("Cancel", "Cancelar"));
    static_cast<GhostButton*>(m_review)->setTitle(Text::pick("Review again", "Revisar otra vez"));
    m_primary->setTitle(primaryText(m_request));
    // The new texts can change the sheet's size.
    updateGeometry();
}

bool ConfirmMoveSheet::handleKey(const QKeyEvent* event)
{
    // Any other key passes on unchanged.
    if (!isAnswerKey(event->key()))
        return false;
    // Return is "Review again"; Escape is "Cancel". Both decline.
    answer(false);
    return true;
}

bool ConfirmMoveSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    // A button must not click on a Return it sees released.
    if (event->type() == QEvent::KeyRelease && isAnswerKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ConfirmMoveSheet::keyPressEvent(QKeyEvent* event)
{
    // This covers presses that reach the sheet itself rather than a filtered child.
    if (handleKey(event))
        return;
    QWidget::keyPressEvent(event);
}

