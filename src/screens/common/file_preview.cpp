/*
 * Shows a file in a sheet presented by the window's OverlayHost. The icon, name, size and folder
 * appear at once, and a decoded picture follows when the thumbnail pool returns one. The closed
 * callback given to open runs at most once, through the host's close, dismiss or a missing host;
 * std::exchange empties it before the call.
 */
#include "screens/common/file_preview.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/overlay_host.h"
#include "design/tokens/brand.h"
#include "engine/prefs/text.h"
#include "inspection/media/photo_thumbnail.h"
#include "model/tilde_path.h"
#include "screens/common/file_icons.h"
#include "screens/common/thumbnails.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QImage decodeForPreview(const QString& path)
{
    // Images are decoded at kLargest, kinds that Thumbnails::asks accepts come from the desktop
    // cache, and every other kind gets a null image.
    const FileKind kind = FileKind::of(path);
    if (kind == FileKind::Image)
        return PhotoThumbnail::load(path, FilePreview::kLargest);
    if (Thumbnails::asks(kind))
        return Thumbnails::fromDesktopCache(path, FilePreview::kPictureWidth);
    return {};
}

} // namespace

FilePreview* FilePreview::open(QWidget* from, const QString& path, std::function<void()> closed)
{
    OverlayHost* host = OverlayHost::of(from);
    // Without a host no sheet is shown; the callback runs right away, as if the sheet had closed.
    if (!host) {
        if (closed)
            closed();
        return nullptr;
    }
    auto* preview = new FilePreview(path);
    preview->m_closed = std::move(closed);
    // The host's close handler holds a QPointer, so nothing runs for a preview already deleted.
    host->present(u"preview"_s, preview, [preview = QPointer<FilePreview>(preview)] {
        if (preview && preview->m_closed)
            std::exchange(preview->m_closed, {})();
    });
    // A click on the scrim outside the card closes it.
    host->installEventFilter(preview);
    return preview;
}

FilePreview::FilePreview(const QString& path, QWidget* parent) : QWidget(parent), m_path(path)
{
    setObjectName(u"file-preview"_s);
    const QFileInfo info(path);
    // The sheet's dialog is named by the file it shows.
    setWindowTitle(Text::oneLine(Text::shownName(info.fileName())));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumSize(kPictureWidth, 200);
    m_image->setMaximumSize(kPictureWidth, kPictureHeight);
    // The icon shows until the decoded picture arrives, or for good when none does.
    m_image->setPixmap(FileIcons::icon(path, 128, devicePixelRatioF()));
    // A screen reader hears what the picture is of, the icon's or the file's own.
    m_image->setAccessibleName(Text::pick("Picture of %1", "Imagen de %1").arg(windowTitle()));
    layout->addWidget(m_image, 0, Qt::AlignHCenter);

    auto* name = plainLabel(Text::shownName(info.fileName()), systemFont(15, QFont::DemiBold), Adaptive::Ink);
    name->setWordWrap(false);
    name->setMaximumWidth(kPictureWidth);
    name->setText(name->fontMetrics().elidedText(Text::shownName(info.fileName()), Qt::ElideMiddle, kPictureWidth));
    layout->addWidget(name);
    // Only a regular file shows its size; otherwise the line is the folder alone.
    const QString size = info.isFile() ? Text::bytes(info.size()) : QString();
    const QString folder = TildePath::folderOf(path);
    auto* details = plainLabel(size.isEmpty() ? folder : size + u" · "_s + folder, systemFont(12.5),
                               Adaptive::InkSoft);
    details->setWordWrap(false);
    details->setText(details->fontMetrics().elidedText(details->text(), Qt::ElideMiddle, kPictureWidth));
    layout->addWidget(details);

    m_close = new GhostButton(Text::pick("Close", "Cerrar"), u"xmark.circle"_s, this);
    m_close->setObjectName(u"preview-close"_s);
    connect(m_close, &QAbstractButton::clicked, this, &FilePreview::dismiss);
    layout->addWidget(m_close, 0, Qt::AlignRight);

    // The answer comes back through the application object: the preview may
    // be closed before the decode ends.
    Thumbnails::instance().pool().start([path, self = QPointer<FilePreview>(this)] {
        const QImage image = decodeForPreview(path);
        QMetaObject::invokeMethod(
            qApp,
            [self, image] {
                // The QPointer is checked on the main thread; a null image keeps the icon.
                if (self && !image.isNull())
                    self->setPicture(image);
            },
            Qt::QueuedConnection);
    });
}

FilePreview::~FilePreview() = default;

void FilePreview::setPicture(const QImage& image)
{
    // Keeps the full decode and scales a copy at device pixels. At dpr 2 it fits twice
    // kPictureWidth by kPictureHeight, and the ratio tag brings it back to logical size.
    m_picture = image;
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(QSize(kPictureWidth, kPictureHeight) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(dpr);
    m_image->setPixmap(pixmap);
}

void FilePreview::dismiss()
{
    // Off any host, dismiss does nothing and the callback stays pending.
    if (OverlayHost* host = OverlayHost::of(this)) {
        host->finish(this);
        if (m_closed)
            std::exchange(m_closed, {})();
    }
}

void FilePreview::keyPressEvent(QKeyEvent* event)
{
    // Space is accepted so it closes the sheet and goes no further up.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FilePreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == OverlayHost::of(this)) {
        // The host itself gets only the clicks that miss every card.
        dismiss();
        // Returning true consumes the scrim click once the sheet is dismissed.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
