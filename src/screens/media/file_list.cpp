#include "screens/media/file_list.h"

#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/scan_cards.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/clutter/file_kind.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "platform/home_layout.h"
#include "screens/common/elided_label.h"
#include "screens/media/media_rows.h"
#include "screens/media/media_thumb.h"

#include <QtCore/QFileInfo>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kSymbol = 16;

QFont nameFont() { return systemFont(13.5, QFont::Medium); }
QFont detailFont() { return systemFont(11.5); }
QFont actionFont() { return systemFont(12, QFont::DemiBold); }
QFont bytesFont() { return systemFont(13, QFont::DemiBold); }
QFont statusFont() { return systemFont(11, QFont::Medium); }

constexpr double kBarWidth = 90;
constexpr double kBarHeight = 6;
constexpr double kStatusGap = 3;

// A row's compression: below 0 when none runs, else 0 to 1 (NaN as 0).
double progressOf(const QMap<QString, double>& compressing, const QString& path)
{
    const auto it = compressing.constFind(path);
    return it == compressing.cend() ? -1.0 : MediaRows::clampedProgress(*it);
}

} // namespace

FileList::FileList(AppModel& model, bool compress, Actions actions, QWidget* parent)
    : LazyColumn(kRowHeight, {}, parent), m_model(model), m_compress(compress), m_actions(std::move(actions)),
      m_thumbs(viewport())
{
    setObjectName(compress ? u"media-videos"_s : u"media-screenshots"_s);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard and assistive technology reach every row: its box, its
    // compression, its preview and its place in the file manager.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(MediaRows::Texts::tabTitle(compress ? MediaRows::Tab::Videos : MediaRows::Tab::Screenshots));
    setRows({[this](int row) {
                 RowText text;
                 text.name = m_rows.at(row).name;
                 text.description = m_rows.at(row).detail + u", "_s + m_rows.at(row).bytes;
                 if (m_compress && m_progress.at(row) >= 0)
                     text.description += u", "_s + MediaRows::Texts::compressingStatus(m_progress.at(row));
                 text.ticked = m_marked.at(row);
                 if (m_compress && m_progress.at(row) < 0)
                     text.actions << MediaRows::Texts::compress();
                 text.actions << MediaRows::Texts::preview() << MediaRows::Texts::reveal();
                 return text;
             },
             [this](int row, const QString& action) {
                 if (action == QAccessibleActionInterface::toggleAction())
                     activate(row, Control::Check);
                 else if (action == MediaRows::Texts::compress())
                     activate(row, Control::Action);
                 else if (action == MediaRows::Texts::preview())
                     activate(row, Control::Preview);
                 else if (action == MediaRows::Texts::reveal())
                     activate(row, Control::Reveal);
             }});
}

void FileList::setFiles(const QList<LooseFile>& files)
{
    m_files = files.mid(0, MediaRows::kShownFiles);
    m_thumbs.clear();
    m_rows.clear();
    m_rows.reserve(m_files.size());
    const QString home = HomeLayout::home();
    for (const LooseFile& file : std::as_const(m_files))
        m_rows.append({Text::oneLine(QFileInfo(file.url).fileName()), MediaRows::Texts::detail(file, home),
                       Text::bytes(file.bytes)});
    m_marked = QList<bool>(m_files.size(), false);
    m_progress = QList<double>(m_files.size(), -1.0);
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        m_marked[i] = m_model.isMarked(m_files.at(i).url, true);
        if (m_compress)
            m_progress[i] = progressOf(m_model.compressing(), m_files.at(i).url);
    }
    setCount(int(m_files.size()));
    rowsChanged();
    setFixedHeight(int(std::ceil(m_files.size() * kRowHeight)));
    viewport()->update();
}

void FileList::refreshMarks()
{
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const bool marked = m_model.isMarked(m_files.at(i).url, true);
        if (marked != m_marked.at(i)) {
            m_marked[i] = marked;
            refreshRow(int(i));
            announceTick(int(i));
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
        if (progress != m_progress.at(i)) {
            m_progress[i] = progress;
            refreshRow(int(i));
        }
    }
}

int FileList::rowOf(const QString& path) const
{
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).url == path)
            return int(i);
    }
    return -1;
}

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
        g.action = QRectF(g.preview.left() - 12 - width, mid - 11, width, 22);
        textsRight = g.action.left() - 12;
    }
    g.texts = QRectF(g.thumb.right() + 12, row.top(), std::max(0.0, textsRight - g.thumb.right() - 12), row.height());
    return g;
}

std::optional<FileList::Control> FileList::controlAt(int row, const QPointF& inRow) const
{
    if (row < 0 || row >= m_files.size())
        return std::nullopt;
    const Geometry g = geometry(QRectF(0, 0, viewport()->width(), kRowHeight));
    // The checkbox's target is a little larger than its box.
    if (g.check.adjusted(-8, -12, 6, 12).contains(inRow))
        return Control::Check;
    if (g.thumb.contains(inRow))
        return Control::Thumb;
    if (m_compress && g.action.contains(inRow) && m_progress.at(row) < 0)
        return Control::Action;
    if (g.preview.contains(inRow))
        return Control::Preview;
    if (g.reveal.contains(inRow))
        return Control::Reveal;
    return std::nullopt;
}

void FileList::activate(int row, Control control)
{
    if (row < 0 || row >= m_files.size())
        return;
    const LooseFile file = m_files.at(row);
    switch (control) {
    case Control::Check:
        m_model.mark(file.url, !m_model.isMarked(file.url, true), true);
        break;
    case Control::Thumb:
    case Control::Preview:
        if (m_actions.preview)
            m_actions.preview(file.url);
        break;
    case Control::Action:
        if (m_compress && !m_model.compressing().contains(file.url) && m_actions.compress)
            m_actions.compress(file);
        break;
    case Control::Reveal:
        // A vanished file: the file manager is asked all the same, nothing is reported.
        FileReveal::show({file.url});
        break;
    }
}

void FileList::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at);
    if (event->button() == Qt::LeftButton && row >= 0) {
        const double top = row * kRowHeight - verticalScrollBar()->value();
        if (const auto control = controlAt(row, QPointF(at.x(), at.y() - top)))
            activate(row, *control);
    }
    LazyColumn::mouseReleaseEvent(event);
}

bool FileList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        QString tip;
        if (row >= 0) {
            const double top = row * kRowHeight - verticalScrollBar()->value();
            const QPointF inRow(help->pos().x(), help->pos().y() - top);
            const Geometry g = geometry(QRectF(0, 0, viewport()->width(), kRowHeight));
            if (m_compress && g.action.contains(inRow))
                tip = m_progress.at(row) >= 0 ? MediaRows::Texts::compressingStatus(m_progress.at(row))
                                              : MediaRows::Texts::compressHelp();
            else if (g.preview.contains(inRow))
                tip = MediaRows::Texts::preview();
            else if (g.reveal.contains(inRow))
                tip = MediaRows::Texts::reveal();
            else if (g.texts.contains(inRow))
                tip = m_rows.at(row).name;
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), u"<qt>%1</qt>"_s.arg(tip.toHtmlEscaped()), viewport());
        return true;
    }
    return LazyColumn::viewportEvent(event);
}

void FileList::paintEvent(QPaintEvent* event)
{
    // Only the rows the page shows: the column is as tall as all of them.
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The rows fill the card they sit in: a tint keeps inside its rounded
    // corners and its hairline.
    QPainterPath inside;
    inside.addRoundedRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), Card::kRadius - 1, Card::kRadius - 1);
    painter.setClipPath(inside);
    const QRect area = event->rect();
    const int top = verticalScrollBar()->value();
    if (m_files.isEmpty()) {
        m_painted = 0;
        return;
    }
    const int first = std::clamp(int(std::floor((area.top() + top) / kRowHeight)), 0, int(m_files.size()) - 1);
    const int last = std::clamp(int(std::ceil((area.bottom() + 1 + top) / kRowHeight)) - 1, first,
                                int(m_files.size()) - 1);
    const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
    const int hovered = viewport()->underMouse() ? rowAt(cursor) : -1;
    for (int row = first; row <= last; ++row) {
        painter.save();
        paintRow(painter, QRectF(0, row * kRowHeight - top, viewport()->width(), kRowHeight), row, row == hovered);
        painter.restore();
    }
    m_painted = last - first + 1;
    paintFocus(painter);
}

void FileList::paintRow(QPainter& p, const QRectF& rect, int row, bool hovered)
{
    const LooseFile& file = m_files.at(row);
    const Row& texts = m_rows.at(row);
    const bool marked = m_marked.at(row);
    const QRectF body = rect.adjusted(0, 0, 0, -1);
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
    box.initFrom(viewport());
    box.rect = g.check.toAlignedRect();
    box.state = QStyle::State_Enabled | (marked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, viewport());

    m_thumbs.paint(p, g.thumb, file.url, FileKind::of(file.url));

    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF detailMetrics(detailFont());
    const double blockHeight = nameMetrics.height() + 2 + detailMetrics.height();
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

    if (m_compress) {
        const double progress = m_progress.at(row);
        if (progress >= 0) {
            // The words over the bar, both right-aligned in the button's place.
            const QFontMetricsF status(statusFont());
            const double top = g.action.center().y() - (status.height() + kStatusGap + kBarHeight) / 2;
            p.setFont(statusFont());
            p.setPen(Theme::color(Adaptive::InkSoft));
            p.drawText(QRectF(g.action.left(), top, g.action.width(), status.height()),
                       Qt::AlignRight | Qt::AlignVCenter, MediaRows::Texts::compressingStatus(progress));
            const QRectF bar(g.action.right() - kBarWidth, top + status.height() + kStatusGap, kBarWidth, kBarHeight);
            ScanningCard::paintBar(p, bar, progress, 0);
        } else {
            p.setFont(actionFont());
            p.setPen(Theme::accent(Accent::Blue));
            p.drawText(g.action, Qt::AlignRight | Qt::AlignVCenter, MediaRows::Texts::compress());
        }
    }
    const auto symbol = [&](const QRectF& r, const QString& name) {
        Icons::paint(p, QRectF(r.center().x() - kSymbol / 2, r.center().y() - kSymbol / 2, kSymbol, kSymbol), name,
                     Theme::accent(Accent::Blue));
    };
    symbol(g.preview, u"eye"_s);
    symbol(g.reveal, u"magnifyingglass"_s);

    p.setFont(bytesFont());
    p.setPen(Theme::color(Adaptive::Ink));
    p.drawText(g.bytes, Qt::AlignRight | Qt::AlignVCenter, texts.bytes);
}
