#include "design/tokens/resources.h"

#include <QtCore/QCache>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QThreadPool>
#include <QtCore/QWaitCondition>
#include <QtGui/QImageReader>
#include <QtGui/QPixmapCache>

#include <algorithm>
#include <atomic>

// Outside any namespace: the resource file's initialiser must be reachable
// from a static library.
static void initAssets()
{
    Q_INIT_RESOURCE(tovalin);
    Q_INIT_RESOURCE(mascot);
}

namespace {

// Decoded pictures kept, in KiB: a pose is 1.7 MiB decoded, and a screen
// shows two at most at once (a change of pose cross-fades), beside the live
// robot's visor. The scaled copies painted on screen live in the pixmap
// cache; a pose is decoded again only for a size not painted lately.
constexpr int kKeptKiB = 6 * 1024;

struct Store {
    QMutex mutex;
    QWaitCondition decoded; // woken when a decode under way ends
    QString root = QStringLiteral(":");
    QCache<QString, QImage> images{kKeptKiB};
    QHash<QString, QSize> sizes; // of pictures met, read from their headers or decoded
    QSet<QString> decoding; // keys being decoded now
    QSet<QString> ahead; // keys whose decode size() sent to a worker, until it is done
    int generation = 0; // bumped with the root, so old scaled pixmaps are never served
};

Store& store()
{
    static Store s;
    static const bool ready = (initAssets(), true);
    Q_UNUSED(ready);
    return s;
}

std::atomic<int> g_decodes{0};

// `name`.png in `folder` under `root`, else at the root; empty when neither is.
QString locate(const QString& root, const QString& name, const QString& folder)
{
    const QString file = name + QStringLiteral(".png");
    QString path = root + QLatin1Char('/') + folder + QLatin1Char('/') + file;
    if (!QFile::exists(path))
        path = root + QLatin1Char('/') + file;
    if (!QFile::exists(path))
        return {};
    return path;
}

// The format is known: without the guess, the reader loads none of the
// image plug-ins (tens of milliseconds at start-up).
void readPng(QImageReader& reader)
{
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

} // namespace

std::optional<QImage> Resources::image(const QString& name, const QString& folder)
{
    Store& s = store();
    const QString key = folder + QLatin1Char('/') + name;
    QString root;
    {
        QMutexLocker lock(&s.mutex);
        // A decode of the same picture under way (a prefetch) ends sooner
        // than a second one would.
        while (s.decoding.contains(key))
            s.decoded.wait(&s.mutex);
        if (const QImage* kept = s.images.object(key))
            return *kept;
        root = s.root;
        s.decoding.insert(key);
    }
    const auto done = qScopeGuard([&s, &key] {
        QMutexLocker lock(&s.mutex);
        s.decoding.remove(key);
        s.decoded.wakeAll();
    });
    const QString path = locate(root, name, folder);
    if (path.isEmpty())
        return std::nullopt;
    QImageReader reader(path);
    readPng(reader);
    QImage loaded = reader.read();
    ++g_decodes;
    if (loaded.isNull())
        return std::nullopt;
    // In place: no second picture-sized buffer.
    loaded.convertTo(QImage::Format_ARGB32_Premultiplied);
    QMutexLocker lock(&s.mutex);
    s.sizes.insert(key, loaded.size());
    // Decoded: once let go, the next size() sends it ahead again.
    s.ahead.remove(key);
    s.images.insert(key, new QImage(loaded), int(std::max<qsizetype>(1, loaded.sizeInBytes() / 1024)));
    return loaded;
}

QSize Resources::size(const QString& name, const QString& folder)
{
    Store& s = store();
    const QString key = folder + QLatin1Char('/') + name;
    QString root;
    bool decode = false;
    std::optional<QSize> known;
    {
        QMutexLocker lock(&s.mutex);
        if (const QImage* kept = s.images.object(key))
            return kept->size();
        if (const auto it = s.sizes.constFind(key); it != s.sizes.constEnd())
            known = *it;
        root = s.root;
        decode = !s.decoding.contains(key) && !s.ahead.contains(key);
        if (decode)
            s.ahead.insert(key);
    }
    // Whoever asks the size paints the picture soon: it is decoded on a
    // worker meanwhile (a paint that comes first waits for that decode).
    if (decode)
        prefetch({name}, folder);
    if (known)
        return *known;
    const QString path = locate(root, name, folder);
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    readPng(reader);
    const QSize read = reader.size();
    if (!read.isValid())
        return {};
    QMutexLocker lock(&s.mutex);
    s.sizes.insert(key, read);
    return read;
}

QPixmap Resources::pixmap(const QString& name, const QString& folder, QSize logicalSize, qreal dpr)
{
    Store& s = store();
    int generation = 0;
    {
        QMutexLocker lock(&s.mutex);
        generation = s.generation;
    }
    const QString key = QStringLiteral("res|%1|%2/%3@%4x%5@%6")
                            .arg(generation)
                            .arg(folder, name)
                            .arg(logicalSize.width())
                            .arg(logicalSize.height())
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const std::optional<QImage> source = image(name, folder);
    if (!source || logicalSize.isEmpty())
        return {};
    const QSize pixels = (QSizeF(logicalSize) * dpr).toSize();
    QPixmap scaled = QPixmap::fromImage(
        source->scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, scaled);
    return scaled;
}

void Resources::prefetch(const QStringList& names, const QString& folder)
{
    initialise();
    QThreadPool::globalInstance()->start([names, folder] {
        for (const QString& name : names)
            (void)image(name, folder);
    });
}

void Resources::setRoot(const QString& root)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.root = root.isEmpty() ? QStringLiteral(":") : root;
    s.images.clear();
    s.sizes.clear();
    s.ahead.clear();
    ++s.generation;
}

void Resources::initialise()
{
    (void)store();
}

int Resources::decodeCount()
{
    return g_decodes.load();
}
