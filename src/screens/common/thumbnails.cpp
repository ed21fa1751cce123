#include "screens/common/thumbnails.h"

#include "inspection/media/embedded_preview.h"
#include "inspection/media/photo_thumbnail.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>

using namespace Qt::StringLiterals;

Thumbnails& Thumbnails::instance()
{
    // Made on first use on the main thread; it lives as long as the process.
    static auto* service = new Thumbnails;
    return *service;
}

Thumbnails::Thumbnails() : m_cache(kCacheBytes)
{
    m_pool.setMaxThreadCount(2);
    // Decoding needs the application's image plugins: no job may run on
    // after the application is gone, or it reads unloaded plugins.
    qAddPostRoutine([] {
        QThreadPool& pool = instance().pool();
        pool.clear();
        pool.waitForDone();
    });
}

Thumbnails::~Thumbnails() = default;

OverrideSlot<Thumbnails::Loader>& Thumbnails::loaderSlot()
{
    static OverrideSlot<Loader> slot;
    return slot;
}

bool Thumbnails::asks(FileKind kind)
{
    return kind == FileKind::Video || kind == FileKind::Image || kind == FileKind::Document;
}

QImage Thumbnails::cached(const QString& path) const
{
    const QImage* image = m_cache.object(path);
    return image ? *image : QImage();
}

void Thumbnails::clear()
{
    m_cache.clear();
}

std::shared_ptr<Thumbnails::Request> Thumbnails::request(const QString& path, FileKind kind, int px,
                                                         std::function<void(const QImage&)> done)
{
    if (!asks(kind) || path.isEmpty())
        return nullptr;
    auto found = m_pending.find(path);
    const bool running = found != m_pending.end();
    if (!running) {
        found = m_pending.insert(path, Pending{std::make_shared<std::atomic<int>>(0), kind, px, {}});
    }
    ++*found->wanted;
    auto request = std::make_shared<Request>(found->wanted);
    found->waiters.append({request, std::move(done)});
    found->px = qMax(found->px, px);
    if (!running)
        start(path);
    return request;
}

void Thumbnails::start(const QString& path)
{
    const Pending& pending = m_pending[path];
    const std::shared_ptr<std::atomic<int>> wanted = pending.wanted;
    const FileKind kind = pending.kind;
    const int px = pending.px;
    Loader loader = loaderSlot().get();
    if (!loader)
        loader = &Thumbnails::load;
    m_pool.start([this, path, kind, px, wanted, loader] {
        // The view went or showed another file before the job's turn came.
        const bool dropped = wanted->load() <= 0;
        const QImage image = dropped ? QImage() : loader(path, kind, px);
        // Scaled here, so the view's paint only copies pixels.
        const QImage fit = fitted(image, px);
        QMetaObject::invokeMethod(
            this, [this, path, image, fit, dropped] { answer(path, image, fit, dropped); }, Qt::QueuedConnection);
    });
}

void Thumbnails::answer(const QString& path, const QImage& image, const QImage& fitted, bool dropped)
{
    const auto found = m_pending.find(path);
    if (found == m_pending.end())
        return;
    if (dropped && found->wanted->load() > 0) {
        // Someone asked again while the drop was decided: ask once more.
        start(path);
        return;
    }
    const QList<Waiter> waiters = found->waiters;
    m_pending.erase(found);
    // Failures are not kept, so the next request asks again.
    if (image.isNull())
        return;
    m_cache.insert(path, new QImage(image), qMax<qint64>(1, image.sizeInBytes()));
    for (const Waiter& waiter : waiters) {
        const std::shared_ptr<Request> request = waiter.request.lock();
        if (request && !request->cancelled() && waiter.done) {
            request->m_fitted = fitted;
            waiter.done(image);
        }
    }
}

QImage Thumbnails::load(const QString& path, FileKind kind, int px)
{
    if (!asks(kind))
        return {};
    QImage image = fromDesktopCache(path, px);
    if (!image.isNull())
        return image;
    // Videos and documents are never decoded here: only the desktop's
    // thumbnailers, which made the cache, read them.
    if (kind != FileKind::Image)
        return {};
    // A camera's photo carries a small copy of itself: far cheaper to read
    // than decoding millions of pixels, when it is large enough.
    image = EmbeddedPreview::load(path, px, kImageSide);
    if (!image.isNull())
        return image;
    return PhotoThumbnail::load(path, kImageSide);
}

QImage Thumbnails::fitted(const QImage& image, int px)
{
    if (image.isNull() || px < 1)
        return image;
    const QSize need = image.size().scaled(QSize(px, px), Qt::KeepAspectRatioByExpanding);
    if (need.width() >= image.width())
        return image;
    return image.scaled(need, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Thumbnails::fromDesktopCache(const QString& path, int px)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cacheHome.isEmpty() || !QDir::isAbsolutePath(cacheHome))
        cacheHome = QDir::homePath() + u"/.cache"_s;
    const QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded();
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + u".png"_s;
    const QString mtime = QString::number(info.lastModified().toSecsSinceEpoch());

    struct Size {
        const char* folder;
        int side;
    };
    static constexpr Size kSizes[] = {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};
    // The smallest size not below the need first, then the larger ones, then
    // the smaller ones from the largest down.
    QList<Size> tried;
    for (const Size& size : kSizes) {
        if (size.side >= px)
            tried.append(size);
    }
    for (auto it = std::rbegin(kSizes); it != std::rend(kSizes); ++it) {
        if (it->side < px)
            tried.append(*it);
    }
    for (const Size& size : std::as_const(tried)) {
        const QString file = cacheHome + u"/thumbnails/"_s + QLatin1StringView(size.folder) + u'/' + name;
        QImageReader reader(file, "png");
        if (!reader.canRead())
            continue;
        const QSize stored = reader.size();
        if (!stored.isValid() || stored.width() > kLargestCached || stored.height() > kLargestCached)
            continue;
        // The keys hold "::", which the reader's own text lookup splits at:
        // read them from the decoded image.
        QImage image = reader.read();
        if (image.isNull())
            continue;
        // A thumbnail of another file, or of an older version of this one.
        if (image.text(u"Thumb::URI"_s) != QString::fromLatin1(uri) || image.text(u"Thumb::MTime"_s) != mtime)
            continue;
        return image;
    }
    return {};
}
