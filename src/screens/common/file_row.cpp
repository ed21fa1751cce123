/*
 * Builds one row of a file list: a check box whose clicks go to the owner's callback, a painted
 * file icon, a name over a detail line, an optional reveal button and mark, and a right-aligned
 * size. The row starts with empty texts; the owner fills them with setTexts and pushes the model's
 * selection back with setTicked or tickAll, which write the box with its signals blocked.
 * paintEvent draws only the bottom hairline, and the children paint themselves.
 */
#include "screens/common/file_row.h"

#include "design/components/accessible_buttons.h"
#include "design/components/chips.h"
#include "design/components/painted.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"
#include "platform/file_reveal.h"
#include "screens/common/duplicate_card.h"
#include "screens/common/file_icons.h"
#include "screens/common/reveal_words.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

FileRow::FileRow(const QString& path, Options options, std::function<void(bool)> onTicked, QWidget* parent)
    : QWidget(parent), m_path(path)
{
    setObjectName(u"file-row"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 9);
    layout->setSpacing(12);

    m_box = new QCheckBox(this);
    // The box is named after the file so a screen reader tells the rows apart; the bare file name
    // goes through shownName, as the visible name does in setTexts.
    AccessibleButtons::nameAfterFile(m_box, path, Text::shownName(QFileInfo(path).fileName()));
    // Written only from a click: a refresh never writes.
    connect(m_box, &QCheckBox::clicked, this, [onTicked](bool on) {
        // A row built with an empty callback still ticks on screen but tells no one.
        if (onTicked)
            onTicked(on);
    });
    layout->addWidget(m_box);

    // Told again at each paint: the fallback symbol follows the scheme.
    auto* icon = new Painted(QSize(28, 28), [path](QPainter& p, const QRectF& rect) {
        // The pixmap is asked for at the painter's device pixel ratio and drawn into the 28 by 28
        // rect, so it stays sharp on a dense screen and follows the scheme at each paint.
        const QPixmap pixmap = FileIcons::icon(path, 28, p.device()->devicePixelRatioF());
        p.drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
    }, this);
    icon->setFixedSize(28, 28);
    layout->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new MiddleLabel(systemFont(13.5, QFont::Medium), Adaptive::Ink, this);
    texts->addWidget(m_name);
    m_detail = new MiddleLabel(systemFont(11.5), Adaptive::InkSoft, this);
    texts->addWidget(m_detail);
    // Stretch 1 gives the text column all the spare width, so the buttons, the mark and the size
    // keep their natural widths at the right.
    layout->addLayout(texts, 1);

    if (options.reveal) {
        m_reveal = new TextButton(QString(), u"magnifyingglass"_s, 14, this);
        m_reveal->setObjectName(u"reveal"_s);
        m_reveal->setToolTip(Text::pick("Show in the file manager", "Mostrar en el gestor de archivos"));
        // Every row has one: a screen reader hears which file it shows.
        m_reveal->setAccessibleName(revealItemText(Text::shownName(QFileInfo(path).fileName())));
        // The lambda reads m_path, which setTexts never changes, so the button always reveals the
        // file the row was built for.
        connect(m_reveal, &QAbstractButton::clicked, this, [this] { FileReveal::show({m_path}); });
        layout->addWidget(m_reveal);
    }
    if (!options.symbol.isEmpty()) {
        auto* mark = new QLabel(this);
        mark->setPixmap(Icons::pixmap(options.symbol, QSize(16, 16), Brand::cyan(), devicePixelRatioF()));
        layout->addWidget(mark);
    }
    m_size = plainLabel(QString(), systemFont(13, QFont::DemiBold), Adaptive::Ink);
    m_size->setWordWrap(false);
    // A fixed width of 80 keeps the sizes of all rows in one right-aligned column, whatever their
    // digits.
    m_size->setFixedWidth(80);
    m_size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_size);
}

void FileRow::setTexts(const QString& name, const QString& detail, const QString& size)
{
    // The name is passed raw and shaped here, the same way the box's accessible name was.
    m_name->setText(Text::shownName(name));
    m_detail->setText(detail);
    m_size->setText(size);
}

void FileRow::tickAll(const KeyedColumn<QString>& rows, const QSet<QString>& selected)
{
    // Rows are looked up by key, and a key whose row is null is skipped; the cast takes every row
    // of the column to be a FileRow.
    for (const QString& key : rows.keys()) {
        if (auto* row = static_cast<FileRow*>(rows.row(key)))
            row->setTicked(selected.contains(key));
    }
}

void FileRow::setTicked(bool ticked)
{
    // Signals are blocked while the model's state is written back, so anything listening to the
    // box's state signals doesn't take a refresh for a change.
    const QSignalBlocker blocker(m_box);
    m_box->setChecked(ticked);
}

QWidget* FileRow::revealButton() const { return m_reveal; }
QString FileRow::name() const { return m_name->text(); }
QString FileRow::detail() const { return m_detail->text(); }
QString FileRow::size() const { return m_size->text(); }

void FileRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A one-pixel strip at y = height - 1 across the full width, in the theme's hairline colour,
    // read again at each paint.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), Theme::color(Adaptive::Hairline));
}
