#include "screens/apps/app_icons.h"

#include "design/components/module_icon.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QIcon>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString keyOf(const QString& icon, int px) { return icon + u'\n' + QString::number(px); }

} // namespace

AppIcons& AppIcons::instance()
{
    // Made on first use on the main thread; it lives as long as the process.
    static auto* service = new AppIcons;
    return *service;
}

AppIcons::AppIcons() : m_cache(kCacheBytes)
{
    m_pool.setMaxThreadCount(1);
    // Decoding needs the application's image plugins: no read may run on
    // after the application is gone.
    qAddPostRoutine([] {
        QThreadPool& pool = instance().m_pool;
        pool.clear();
        pool.waitForDone();
    });
}

AppIcons::~AppIcons() = default;

void AppIcons::clear()
{
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this);
    m_cache.clear();
    m_failed.clear();
    lookUpThemed();
    m_pending.clear();
    m_reads = 0;
}

QImage AppIcons::image(const QString& icon, int px, QWidget* view)
{
    if (icon.isEmpty() || px < 1)
        return {};
    const QString key = keyOf(icon, px);
    if (const QImage* cached = m_cache.object(key))
        return *cached;
    if (m_failed.contains(key))
        return {};
    auto pending = m_pending.find(key);
    if (pending != m_pending.end()) {
        if (view && !pending->contains(view))
            pending->append(view);
        return {};
    }
    m_pending.insert(key, {QPointer<QWidget>(view)});
    if (!QDir::isAbsolutePath(icon)) {
        // The theme's lookup is the toolkit's and must stay on this thread,
        // but not inside a paint: it runs when the event loop comes back,
        // for every name asked for meanwhile.
        m_themed.append({key, icon, px});
        if (m_themed.size() == 1)
            QMetaObject::invokeMethod(this, &AppIcons::lookUpThemed, Qt::QueuedConnection);
        return {};
    }
    ++m_reads;
    m_pool.start([this, key, icon, px] {
        const QImage read = AppIcons::read(icon, px);
        QMetaObject::invokeMethod(this, [this, key, read] { answer(key, read); }, Qt::QueuedConnection);
    });
    return {};
}

void AppIcons::lookUpThemed()
{
    const QList<Themed> asked = std::exchange(m_themed, {});
    for (const Themed& one : asked)
        answer(one.key, fromTheme(one.name, one.px));
}

void AppIcons::answer(const QString& key, const QImage& image)
{
    if (image.isNull())
        m_failed.insert(key);
    else
        m_cache.insert(key, new QImage(image), qMax<qint64>(1, image.sizeInBytes()));
    const QList<QPointer<QWidget>> waiting = m_pending.take(key);
    for (const QPointer<QWidget>& view : waiting) {
        if (view)
            view->update();
    }
}

QImage AppIcons::fromTheme(const QString& name, int px)
{
    // A theme name is a bare name; one with a folder in it could reach
    // outside the theme's folders.
    if (name.contains(u'/') || name.startsWith(u'.'))
        return {};
    QString bare = name;
    // Older entries name the theme icon with its file's suffix.
    for (const QLatin1StringView suffix : {".png"_L1, ".svg"_L1, ".xpm"_L1}) {
        if (bare.endsWith(suffix, Qt::CaseInsensitive)) {
            bare.chop(suffix.size());
            break;
        }
    }
    const QIcon icon = QIcon::fromTheme(bare);
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(px, px), 1.0).toImage();
}

QImage AppIcons::read(const QString& path, int px)
{
    if (px < 1 || !QDir::isAbsolutePath(path))
        return {};
    // A link is followed; a folder, a device or a pipe is never opened.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file may have grown since it was looked at: read no more than the
    // bound, and give up when there is more.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxFileBytes)
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    const bool vector = reader.format().startsWith("svg");
    if (!vector && (stored.width() > kMaxSide || stored.height() > kMaxSide))
        return {};
    reader.setScaledSize(stored.scaled(px, px, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void AppIcons::paint(QPainter& painter, const QRectF& rect, const QString& icon, QWidget* view)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int px = static_cast<int>(std::ceil(qMax(rect.width(), rect.height()) * ratio));
    const QImage picture = instance().image(icon, px, view);
    if (picture.isNull()) {
        GlossyIcon::paintApp(painter, rect);
        return;
    }
    QSizeF size = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(rect.center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

AppIconView::AppIconView(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppIconView::setIcon(const QString& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

void AppIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    AppIcons::paint(p, QRectF(rect()), m_icon, this);
}
