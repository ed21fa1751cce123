/*
 * Lists loose files, either heavy videos or screenshots, inside a card. FileList keeps parallel
 * per-row lists: the files, their shown texts, their marks and their compression progress.
 * setFiles fills them from the AppModel, and refreshMarks and refreshCompressing patch them.
 * CardColumn is handed a factory that makes a RowWidget for a row and a callback that refreshes
 * one. Each RowWidget holds the row's focusable buttons, places them with geometry and hands its
 * painting back to paintRow, which reads the same geometry. Clicks, thumbnail releases and
 * assistive actions all end in activate with a row index and a Control.
 */
#include "screens/media/file_list.h"

#include "design/components/accessible_buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/kit_helpers.h"
#include "design/components/scan_cards.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/clutter/file_kind.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "platform/home_layout.h"
#include "screens/common/elided_label.h"
#include "screens/common/reveal_words.h"
#include "screens/media/media_rows.h"
#include "screens/media/media_thumb.h"
#include "screens/media/painted_button.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Side of the eye and magnifier symbols; the preview and reveal slots are 4 wider, 20 by 22.
constexpr double kSymbol = 16;

QFont nameFont() { return systemFont(13.5, QFont::Medium); }
QFont detailFont() { return systemFont(11.5); }
QFont actionFont() { return systemFont(12, QFont::DemiBold); }
QFont bytesFont() { return systemFont(13, QFont::DemiBold); }
QFont statusFont() { return systemFont(11, QFont::Medium); }

// The bar's width is also the least width geometry gives the action slot.
constexpr double kBarWidth = 90;
constexpr double kBarHeight = 6;
// Space between the status words and the bar below them.
constexpr double kStatusGap = 3;

// A row's compression: below 0 when none runs, else 0 to 1 (NaN as 0).
double progressOf(const QMap<QString, double>& compressing, const QString& path)
{
    // A path missing from the map gives -1; a present value goes through clampedProgress, so 1.7
    // becomes 1.0 and NaN becomes 0, and a cached progress is never NaN.
    const auto it = compressing.constFind(path);
    return it == compressing.cend() ? -1.0 : MediaRows::clampedProgress(*it);
}

// The target of a row's box: a little larger than the box.
QRectF checkTarget(const QRectF& check) { return check.adjusted(-8, -12, 6, 12); }

} // namespace

// One file's row: the list paints it; its controls are widgets of their own.
class FileList::RowWidget : public QWidget {
public:
    // The action button exists only when the list compresses, so m_action stays null otherwise and
    // every use checks it. `row` must index m_texts, which setFiles sizes to the files.
    RowWidget(FileList* list, int row, QWidget* parent) : QWidget(parent), m_list(list), m_row(row)
    {
        setObjectName(u"media-file-row"_s);
        AccessibleButtons::setRole(this, QAccessible::ListItem);
        setAttribute(Qt::WA_Hover);
        // Made in reading order: Tab goes from the box to the row's buttons.
        m_check = button(u"file-mark"_s, Control::Check);
        m_check->setCheckable(true);
        if (list->m_compress)
            m_action = button(u"file-compress"_s, Control::Action);
        m_preview = button(u"file-preview"_s, Control::Preview);
        m_preview->setToolTip(MediaRows::Texts::preview());
        m_reveal = button(u"file-reveal"_s, Control::Reveal);
        m_reveal->setToolTip(MediaRows::Texts::reveal());
        // Every row has these: each names the file it acts on.
        const QString name = list->m_texts.at(row).name;
        m_check->setAccessibleName(MediaRows::Texts::markFile(name));
        if (m_action)
            m_action->setAccessibleName(MediaRows::Texts::compressFile(name));
        m_preview->setAccessibleName(previewItemText(name));
        m_reveal->setAccessibleName(revealItemText(name));
        setAccessibleName(name);
        // Run once here so a new row shows the list's current mark, progress and description
        // before it is first painted.
        refresh();
    }

    [[nodiscard]] int row() const { return m_row; }

    // The thumbnail has no widget, and Action gives null on lists that do not compress.
    [[nodiscard]] QAbstractButton* control(Control control) const
    {
        switch (control) {
        case Control::Check:
            return m_check;
        case Control::Action:
            return m_action;
        case Control::Preview:
            return m_preview;
        case Control::Reveal:
            return m_reveal;
        case Control::Thumb:
            break;
        }
        return nullptr;
    }

    // Follows the list's values for this row: the box, the compression and what is heard.
    void refresh()
    {
        // The same text assistive technology gets for a row that has no widget.
        const AccessibleRows::Text text = m_list->describe(m_row);
        setAccessibleDescription(text.description);
        Kit::showChecked(m_check, m_list->m_marked.at(m_row));
        if (m_action) {
            const double progress = m_list->m_progress.at(m_row);
            // While it runs the button stands aside for its bar, telling how far it is.
            m_action->setEnabled(progress < 0);
            m_action->setToolTip(progress < 0 ? MediaRows::Texts::compressHelp()
                                              : MediaRows::Texts::compressingStatus(progress));
        }
        // paintRow reads the list's values, so a repaint is needed for the tint and bar to follow.
        update();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Row-local geometry: the box button gets the enlarged target from checkTarget while
        // painting uses g.check itself, and toAlignedRect rounds each rectangle outward to whole
        // pixels.
        const Geometry g = m_list->geometry(QRectF(rect()));
        m_check->setGeometry(checkTarget(g.check).toAlignedRect());
        if (m_action)
            m_action->setGeometry(g.action.toAlignedRect());
        m_preview->setGeometry(g.preview.toAlignedRect());
        m_reveal->setGeometry(g.reveal.toAlignedRect());
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The rows fill the card they sit in: a tint keeps inside its rounded
        // corners and its hairline.
        QPainterPath inside;
        // The list's rectangle, inset by one pixel for its hairline and moved by the row's
        // position, gives each row a clip whose corners round only on the first and last rows.
        inside.addRoundedRect(QRectF(m_list->rect()).adjusted(1, 1, -1, -1).translated(-QPointF(pos())),
                              Card::kRadius - 1, Card::kRadius - 1);
        painter.setClipPath(inside);
        // Records which of the row's buttons holds keyboard focus, if any, so paintRow can draw
        // the ring around that control's painted place.
        std::optional<Control> focused;
        for (const Control c : {Control::Check, Control::Action, Control::Preview, Control::Reveal}) {
            if (const QAbstractButton* b = control(c); b && b->hasFocus())
                focused = c;
        }
        m_list->paintRow(painter, QRectF(rect()), m_row, underMouse(), focused);
    }

    bool event(QEvent* event) override
    {
        // WA_Hover makes these events arrive, and repainting on them switches the hover tint on
        // and off.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        if (event->type() == QEvent::ToolTip) {
            // The controls show their own; the texts show the whole name.
            auto* help = static_cast<QHelpEvent*>(event);
            // The name is escaped and wrapped in <qt> so the tooltip is rich text and characters
            // such as < in a file name show literally. Returning true consumes the event, so other
            // places of the row hide any tooltip.
            if (m_list->geometry(QRectF(rect())).texts.contains(help->pos()))
                QToolTip::showText(help->globalPos(),
                                   u"<qt>%1</qt>"_s.arg(m_list->m_texts.at(m_row).name.toHtmlEscaped()), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A click on the thumbnail previews, as the eye does.
        if (event->button() == Qt::LeftButton && m_list->geometry(QRectF(rect())).thumb.contains(event->position())) {
            // Thumb takes the same branch as Preview in activate.
            m_list->activate(m_row, Control::Thumb);
            event->accept();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    QAbstractButton* button(const QString& name, Control what)
    {
        auto* made = new PaintedButton(this);
        made->setObjectName(name);
        // The guarded pointer makes a click arriving after the list is gone do nothing. The row
        // and control are captured by value at creation.
        connect(made, &QAbstractButton::clicked, this, [list = QPointer<FileList>(m_list), row = m_row, what] {
            if (list)
                list->activate(row, what);
        });
        return made;
    }

    FileList* m_list;
    int m_row;
    QAbstractButton* m_check = nullptr;
    QAbstractButton* m_action = nullptr;
    QAbstractButton* m_preview = nullptr;
    QAbstractButton* m_reveal = nullptr;
};

// The second callback casts, so every row widget must come from the factory beside it.
FileList::FileList(AppModel& model, bool compress, Actions actions, QWidget* parent)
    : CardColumn(
          kRowHeight, 0, [this](int row, QWidget* in) -> QWidget* { return new RowWidget(this, row, in); },
          [](QWidget* row, int) { static_cast<RowWidget*>(row)->refresh(); }, parent),
      m_model(model), m_compress(compress), m_actions(std::move(actions)), m_thumbs(this)
{
    setObjectName(compress ? u"media-videos"_s : u"media-screenshots"_s);
    // Before the name: naming a widget makes (and keeps) its interface.
    AccessibleRows::describe(
        this, {[this] { return int(m_files.size()); },
               [this](int row) -> QWidget* { return this->row(row); },
               [](const QWidget* widget) {
                   // Any widget may be asked about; only a RowWidget has a row, and others give
                   // -1.
                   const auto* made = dynamic_cast<const RowWidget*>(widget);
                   return made ? made->row() : -1;
               },
               [this](int row) { return describe(row); },
               [this](int row, const QString& action) {
                   // Actions arrive by name, compared with the same texts describe lists, so a
                   // renamed text must change in both places.
                   if (action == QAccessibleActionInterface::toggleAction())
                       activate(row, Control::Check);
                   else if (action == MediaRows::Texts::compress())
                       activate(row, Control::Action);
                   else if (action == MediaRows::Texts::preview())
                       activate(row, Control::Preview);
                   else if (action == MediaRows::Texts::reveal())
                       activate(row, Control::Reveal);
               }});
    setAccessibleName(MediaRows::Texts::tabTitle(compress ? MediaRows::Tab::Videos : MediaRows::Tab::Screenshots));
}

// An out-of-range row gives an empty Text. A running video is described like "folder · date, 2 GB,
// Compressing… 40 %", and it loses the compress action, matching its disabled button.
AccessibleRows::Text FileList::describe(int row) const
{
    AccessibleRows::Text text;
    if (row < 0 || row >= m_files.size())
        return text;
    text.name = m_texts.at(row).name;
    text.description = m_texts.at(row).detail + u", "_s + m_texts.at(row).bytes;
    if (m_compress && m_progress.at(row) >= 0)
        text.description += u", "_s + MediaRows::Texts::compressingStatus(m_progress.at(row));
    text.ticked = m_marked.at(row);
    if (m_compress && m_progress.at(row) < 0)
        text.actions << MediaRows::Texts::compress();
    text.actions << MediaRows::Texts::preview() << MediaRows::Texts::reveal();
    return text;
}

void FileList::setFiles(const QList<LooseFile>& files)
{
    // Only the first kShownFiles are kept; the texts are built once here so painting never
    // recomputes names, folders or sizes.
    m_files = files.mid(0, MediaRows::kShownFiles);
    m_thumbs.clear();
    m_texts.clear();
    m_texts.reserve(m_files.size());
    const QString home = HomeLayout::home();
    for (const LooseFile& file : std::as_const(m_files))
        m_texts.append({Text::shownName(QFileInfo(file.url).fileName()), MediaRows::Texts::detail(file, home),
                        Text::bytes(file.bytes)});
    // Marks and progress are sized to the files because paintRow, describe and refresh index all
    // four lists by the same row.
    m_marked = QList<bool>(m_files.size(), false);
    m_progress = QList<double>(m_files.size(), -1.0);
    QStringList keys;
    keys.reserve(m_files.size());
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        m_marked[i] = m_model.isMarked(m_files.at(i).url, true);
        if (m_compress)
            m_progress[i] = progressOf(m_model.compressing(), m_files.at(i).url);
        keys.append(m_files.at(i).url);
    }
    // The keys are the file paths, in row order.
    setKeys(keys);
    AccessibleRows::changed(this);
    update();
}

void FileList::refreshMarks()
{
    // The cached mark changes even for rows without a widget, so a row made later reads the new
    // value; only made rows whose mark changed are refreshed.
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const bool marked = m_model.isMarked(m_files.at(i).url, true);
        if (marked != m_marked.at(i)) {
            m_marked[i] = marked;
            if (auto* made = static_cast<RowWidget*>(row(int(i))))
                made->refresh();
        }
    }
}

void FileList::refreshCompressing()
{
    if (!m_compress)
        return;
    const QMap<QString, double>& compressing = m_model.compressing();
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const double progress = progressOf(compressing, m_files.at(i).url);
        // Exact comparison is sound because cached values are only -1 or clamped values between 0
        // and 1, never NaN.
        if (progress != m_progress.at(i)) {
            m_progress[i] = progress;
            if (auto* made = static_cast<RowWidget*>(row(int(i))))
                made->refresh();
        }
    }
}

// Linear search by path; the first match wins.
int FileList::rowOf(const QString& path) const
{
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).url == path)
            return int(i);
    }
    return -1;
}

QAbstractButton* FileList::button(int row, Control control) const
{
    // Null while the row has no widget, and also for Thumb or for Action on a list that does not
    // compress.
    const auto* made = static_cast<const RowWidget*>(this->row(row));
    return made ? made->control(control) : nullptr;
}

// With a row 600 wide and 57 high from the origin, mid is 28.5. The box sits at x 16, the
// thumbnail spans 44 to 84, the size 504 to 584, reveal 472 to 492 and preview 444 to 464. Without
// compression the texts run from 96 to 432, 336 wide, and a narrow row clamps that width to 0.
FileList::Geometry FileList::geometry(const QRectF& row) const
{
    Geometry g;
    const double mid = row.center().y();
    g.check = QRectF(row.left() + 16, mid - 8, 16, 16);
    g.thumb = QRectF(g.check.right() + 12, mid - 20, 40, 40);
    g.bytes = QRectF(row.right() - 16 - 80, row.top(), 80, row.height());
    g.reveal = QRectF(g.bytes.left() - 12 - kSymbol - 4, mid - 11, kSymbol + 4, 22);
    g.preview = QRectF(g.reveal.left() - 8 - kSymbol - 4, mid - 11, kSymbol + 4, 22);
    double textsRight = g.preview.left() - 12;
    if (m_compress) {
        // Room for the button and for the words over a running bar at their widest.
        const double width = std::max({kBarWidth,
                                       QFontMetricsF(actionFont()).horizontalAdvance(MediaRows::Texts::compress()) + 4,
                                       QFontMetricsF(statusFont()).horizontalAdvance(
                                           MediaRows::Texts::compressingStatus(1.0)) + 2});
        // The action slot sits 12 to the left of preview, and the texts end 12 before it.
        g.action = QRectF(g.preview.left() - 12 - width, mid - 11, width, 22);
        textsRight = g.action.left() - 12;
    }
    g.texts = QRectF(g.thumb.right() + 12, row.top(), std::max(0.0, textsRight - g.thumb.right() - 12), row.height());
    return g;
}

void FileList::activate(int row, Control control)
{
    // Assistive technology can name any index, so out-of-range rows are ignored.
    if (row < 0 || row >= m_files.size())
        return;
    const LooseFile file = m_files.at(row);
    switch (control) {
    case Control::Check:
        // Toggles in the model only; m_marked keeps its old value until refreshMarks runs.
        m_model.mark(file.url, !m_model.isMarked(file.url, true), true);
        break;
    case Control::Thumb:
    case Control::Preview:
        if (m_actions.preview)
            m_actions.preview(file.url);
        break;
    case Control::Action:
        // Checks the model, not the cached progress, so a compression that just started is not
        // requested twice.
        if (m_compress && !m_model.compressing().contains(file.url) && m_actions.compress)
            m_actions.compress(file);
        break;
    case Control::Reveal:
        // A vanished file: the file manager is asked all the same, nothing is reported.
        FileReveal::show({file.url});
        break;
    }
}

void FileList::paintRow(QPainter& p, const QRectF& rect, int row, bool hovered, std::optional<Control> focused) const
{
    // `row` must be in range; every caller passes a row that has a widget or came through the
    // widget's own index.
    const LooseFile& file = m_files.at(row);
    const Texts& texts = m_texts.at(row);
    const bool marked = m_marked.at(row);
    // The body stops one pixel short so the tint never covers the hairline under the row, and the
    // last row draws no hairline.
    const QRectF body = rect.adjusted(0, 0, 0, -1);
    // A mark's tint takes precedence over the hover tint.
    if (marked) {
        QColor tint = Brand::warning();
        tint.setAlphaF(0.05F);
        p.fillRect(body, tint);
    } else if (hovered) {
        QColor tint = Brand::blue();
        tint.setAlphaF(0.03F);
        p.fillRect(body, tint);
    }
    if (row + 1 < m_files.size())
        p.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), Theme::color(Adaptive::Hairline));

    const Geometry g = geometry(rect);
    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = g.check.toAlignedRect();
    // The box is painted with the style's check indicator at g.check, its state taken from the
    // cached mark rather than from the button.
    box.state = QStyle::State_Enabled | (marked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);

    // m_thumbs is mutable, so thumbnails can be painted from this const method.
    m_thumbs.paint(p, g.thumb, file.url, FileKind::of(file.url));

    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF detailMetrics(detailFont());
    const double blockHeight = nameMetrics.height() + 2 + detailMetrics.height();
    // Name and detail form one block centred in the text area: the name's height, 2 pixels, then
    // the detail's height.
    const double y = g.texts.center().y() - blockHeight / 2;
    p.setFont(nameFont());
    p.setPen(Theme::color(Adaptive::Ink));
    const QString name = ElidedLabel::elided(texts.name, nameMetrics, g.texts.width());
    p.drawText(QRectF(g.texts.left(), y, g.texts.width(), nameMetrics.height()),
               (name.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name);
    p.setFont(detailFont());
    p.setPen(Theme::color(Adaptive::InkSoft));
    const QString detail = ElidedLabel::elided(texts.detail, detailMetrics, g.texts.width());
    p.drawText(QRectF(g.texts.left(), y + nameMetrics.height() + 2, g.texts.width(), detailMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, detail);

    const QAbstractButton* action = button(row, Control::Action);
    const QAbstractButton* preview = button(row, Control::Preview);
    const QAbstractButton* reveal = button(row, Control::Reveal);
    const auto blue = [](const QAbstractButton* b) {
        // A pressed control is drawn darker.
        return b && b->isDown() ? Theme::accent(Accent::Blue).darker(130) : Theme::accent(Accent::Blue);
    };
    QRectF actionText;
    if (m_compress) {
        const double progress = m_progress.at(row);
        if (progress >= 0) {
            // The words over the bar, both right-aligned in the button's place.
            const QFontMetricsF status(statusFont());
            // Centres the words, the gap and the bar as one stack; with a status height of 14 the
            // stack is 23 high and starts 11.5 above the slot's centre.
            const double top = g.action.center().y() - (status.height() + kStatusGap + kBarHeight) / 2;
            p.setFont(statusFont());
            p.setPen(Theme::color(Adaptive::InkSoft));
            p.drawText(QRectF(g.action.left(), top, g.action.width(), status.height()),
                       Qt::AlignRight | Qt::AlignVCenter, MediaRows::Texts::compressingStatus(progress));
            const QRectF bar(g.action.right() - kBarWidth, top + status.height() + kStatusGap, kBarWidth, kBarHeight);
            ScanningCard::paintBar(p, bar, progress, 0);
        } else {
            p.setFont(actionFont());
            p.setPen(blue(action));
            p.drawText(g.action, Qt::AlignRight | Qt::AlignVCenter, MediaRows::Texts::compress());
            const double w = QFontMetricsF(actionFont()).horizontalAdvance(MediaRows::Texts::compress());
            // Only the words' width plus 4, right-aligned, so the focus ring hugs the text instead
            // of the whole slot; while compressing it stays empty.
            actionText = QRectF(g.action.right() - w - 4, g.action.top(), w + 4, g.action.height());
        }
    }
    const auto symbol = [&](const QRectF& r, const QString& name, const QAbstractButton* b) {
        Icons::paint(p, QRectF(r.center().x() - kSymbol / 2, r.center().y() - kSymbol / 2, kSymbol, kSymbol), name,
                     blue(b));
    };
    symbol(g.preview, u"eye"_s, preview);
    symbol(g.reveal, u"magnifyingglass"_s, reveal);

    p.setFont(bytesFont());
    p.setPen(Theme::color(Adaptive::Ink));
    p.drawText(g.bytes, Qt::AlignRight | Qt::AlignVCenter, texts.bytes);

    if (focused) {
        // The ring around the control the keyboard is on.
        QRectF ring;
        switch (*focused) {
        case Control::Check:
            ring = g.check.adjusted(-3, -3, 3, 3);
            break;
        case Control::Action:
            ring = actionText;
            break;
        case Control::Preview:
            ring = g.preview;
            break;
        case Control::Reveal:
            ring = g.reveal;
            break;
        case Control::Thumb:
            break;
        }
        if (!ring.isEmpty()) {
            // Clipping is turned off so a ring near the card's rounded corners is not cut by the
            // row's clip path.
            p.setClipping(false);
            p.setPen(QPen(Theme::accent(Accent::Focus), 1.5));
            p.setBrush(Qt::NoBrush);
            // Inset by half the 1.5 pen so the stroke stays inside the control's rectangle.
            p.drawRoundedRect(ring.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
        }
    }
}
