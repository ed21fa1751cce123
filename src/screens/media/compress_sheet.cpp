/*
 * Builds a fixed-width confirmation sheet for compressing one video: a header with thumbnail,
 * title, file and folder lines, four numbered step labels, a note, and Cancel and Compress
 * buttons. retext fills every text, and runs again when the language or the quarantine-days
 * setting changes. Both buttons go through answer, which acts only once: it closes the sheet
 * through its overlay host, with finish for Compress and dismiss for Cancel, and then runs start
 * only for Compress. An event filter on the child widgets swallows Return and Enter.
 */
#include "screens/media/compress_sheet.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/overlay_host.h"
#include "design/components/painted.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/pretty_path.h"
#include "engine/prefs/settings.h"
#include "platform/home_layout.h"
#include "screens/common/file_thumb.h"
#include "screens/common/elided_label.h"
#include "screens/media/media_rows.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

QWidget* numberDisc(int number)
{
    // Paints a blue circle with the white step number centred in it.
    auto* disc = new Painted(QSize(20, 20), [number](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Brand::blue());
        p.drawEllipse(r);
        p.setPen(Qt::white);
        p.setFont(systemFont(11, QFont::Bold));
        p.drawText(r, Qt::AlignCenter, QString::number(number));
    });
    disc->setFixedSize(20, 20);
    return disc;
}

} // namespace

CompressSheet::CompressSheet(const LooseFile& file, std::function<void()> start, QWidget* parent)
    : QWidget(parent), m_video(file), m_start(std::move(start))
{
    setObjectName(u"compress-sheet"_s);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* thumb = new FileThumb(file.url, FileKind::Video, 64);
    thumb->setFixedSize(64, 64);
    header->addWidget(thumb, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    m_title = plainTextLabel({}, Font::geist(20, QFont::Bold), Adaptive::Ink);
    lines->addWidget(m_title);
    m_file = new ElidedLabel(systemFont(13), Adaptive::InkSoft, Qt::ElideMiddle, this);
    m_file->setObjectName(u"compress-file"_s);
    lines->addWidget(m_file);
    m_folder = new ElidedLabel(systemFont(12), Adaptive::InkSoft, Qt::ElideMiddle, this);
    m_folder->setObjectName(u"compress-folder"_s);
    m_folder->setText(PrettyPath::folder(file.url, HomeLayout::home()));
    lines->addWidget(m_folder);
    header->addLayout(lines, 1);
    column->addLayout(header);

    auto* steps = new QVBoxLayout;
    steps->setSpacing(8);
    // Makes four labels in order; retext fills them from the step texts.
    for (int number = 1; number <= 4; ++number) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(numberDisc(number), 0, Qt::AlignTop);
        // Wraps onto as many lines as it needs; never cut.
        QLabel* text = plainTextLabel({}, systemFont(13), Adaptive::Ink);
        text->setObjectName(u"compress-step-%1"_s.arg(number));
        row->addWidget(text, 1);
        m_steps.append(text);
        steps->addLayout(row);
    }
    column->addLayout(steps);

    m_note = plainTextLabel({}, systemFont(12), Adaptive::InkSoft);
    column->addWidget(m_note);

    auto* answers = new QHBoxLayout;
    answers->setSpacing(8);
    answers->addStretch(1);
    m_cancel = new GhostButton(MediaRows::Texts::cancel());
    m_cancel->setObjectName(u"compress-cancel"_s);
    m_compress = new PrimaryButton(MediaRows::Texts::compressButton(), u"film"_s);
    m_compress->setObjectName(u"compress-start"_s);
    // A fixed horizontal policy keeps both buttons at their natural width, pushed to the right by
    // the stretch.
    for (QWidget* answer : {static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_compress)})
        answer->setSizePolicy(QSizePolicy::Fixed, answer->sizePolicy().verticalPolicy());
    answers->addWidget(m_cancel);
    answers->addWidget(m_compress);
    column->addLayout(answers);

    connect(m_cancel, &QAbstractButton::clicked, this, [this] { answer(false); });
    connect(m_compress, &QAbstractButton::clicked, this, [this] { answer(true); });
    // No answer is the default: Return reaches no button, wherever focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    Settings::standard().onChange(this, [this](const QString& key) {
        if (key == Prefs::Key::language || key == Prefs::Key::quarantineDays)
            retext();
    });
    retext();
}

bool CompressSheet::present(QWidget* from, const LooseFile& file, std::function<void()> start)
{
    OverlayHost* host = OverlayHost::of(from);
    // Without a host, no sheet is built and the caller gets false.
    if (!host)
        return false;
    host->present(u"compress"_s, new CompressSheet(file, std::move(start)));
    return true;
}

void CompressSheet::retext()
{
    m_title->setText(MediaRows::Texts::sheetTitle());
    // The sheet's dialog is named by its question.
    setWindowTitle(m_title->text());
    m_file->setText(MediaRows::Texts::sheetFile(QFileInfo(m_video.url).fileName(), m_video.bytes));
    const QStringList texts = MediaRows::Texts::steps(Settings::standard().quarantineDays());
    // Bounded by both lengths, so a step list longer or shorter than four never indexes out of
    // range.
    for (qsizetype i = 0; i < m_steps.size() && i < texts.size(); ++i)
        m_steps.at(i)->setText(texts.at(i));
    m_note->setText(MediaRows::Texts::sheetNote());
    m_cancel->setTitle(MediaRows::Texts::cancel());
    m_compress->setTitle(MediaRows::Texts::compressButton());
}

void CompressSheet::answer(bool compress)
{
    // A second click, or a click on the other button, after the first answer does nothing.
    if (m_answered)
        return;
    m_answered = true;
    // The sheet goes first; the compression starts once it is closed.
    std::function<void()> start = m_start;
    if (OverlayHost* host = OverlayHost::of(this)) {
        if (compress)
            host->finish(this);
        else
            host->dismiss(this);
    } else {
        // With no overlay host, the sheet just hides.
        hide();
    }
    if (compress && start)
        start();
}

bool CompressSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Consumes presses and releases of Return and Enter for every filtered widget; all other
    // events go on to the default handling.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && isReturn(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}
