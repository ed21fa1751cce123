#pragma once

#include "engine/clutter/file_kind.h"
#include "platform/override_slot.h"

#include <QtCore/QCache>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>

#include <atomic>
#include <functional>
#include <memory>

// The thumbnails of files, made once per run and shared by every view that
// shows the file (the cache key is the path alone, not the size): a valid
// thumbnail from the desktop's thumbnail cache, else, for an image, a small
// decode of it. Reading and decoding run on two threads of the service's own;
// the cache and the answers live on the main thread.
class Thumbnails : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kCacheBytes = 64LL * 1024 * 1024;
    // The longest side of an image decoded for a thumbnail (sharp up to 120 px at 2×).
    static constexpr int kImageSide = 384;
    // A cached thumbnail larger than this on either side is not one.
    static constexpr int kLargestCached = 1024;

    // Makes the thumbnail of one file, off the main thread; null when none.
    using Loader = std::function<QImage(const QString& path, FileKind kind, int px)>;

    // A view's wish for one path; dropping or cancelling it tells a job that
    // has not started yet that nobody waits for it.
    class Request {
    public:
        explicit Request(std::shared_ptr<std::atomic<int>> wanted) : m_wanted(std::move(wanted)) {}
        ~Request() { cancel(); }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        void cancel()
        {
            if (!m_cancelled.exchange(true))
                --*m_wanted;
        }
        [[nodiscard]] bool cancelled() const { return m_cancelled; }
        // The answer already scaled to fill the largest square asked for,
        // made on the service's thread; set before the answer is handed on.
        [[nodiscard]] const QImage& fitted() const { return m_fitted; }

    private:
        friend class Thumbnails;
        QImage m_fitted;
        std::shared_ptr<std::atomic<int>> m_wanted;
        std::atomic<bool> m_cancelled{false};
    };

    static Thumbnails& instance();

    // Only these kinds ever ask for a thumbnail; the others keep their icon.
    [[nodiscard]] static bool asks(FileKind kind);

    // The thumbnail already made for `path`; null when none.
    [[nodiscard]] QImage cached(const QString& path) const;
    [[nodiscard]] qint64 cachedBytes() const { return m_cache.totalCost(); }

    // Asks for the thumbnail of `path` at `px` device pixels. `done` runs on
    // the main thread with a non-null image, unless the request was dropped
    // or cancelled first; nothing runs for a failure. One job per path runs
    // at a time: a second request for it waits for the same answer. Null (and
    // nothing asked) for a kind that gets no thumbnail.
    [[nodiscard]] std::shared_ptr<Request> request(const QString& path, FileKind kind, int px,
                                                   std::function<void(const QImage&)> done);

    // What the default loader does: the desktop's cached thumbnail when one is
    // valid for the file, else for an image the preview the camera stored in
    // it when that fills the need, else a decode at kImageSide.
    [[nodiscard]] static QImage load(const QString& path, FileKind kind, int px);
    // The freedesktop thumbnail of `path` for a need of `px` pixels: the
    // smallest size not below it, used only when its Thumb::URI and
    // Thumb::MTime match the file. Null when there is none.
    [[nodiscard]] static QImage fromDesktopCache(const QString& path, int px);

    // `image` scaled down to fill a `px` × `px` square (the middle shown),
    // never enlarged.
    [[nodiscard]] static QImage fitted(const QImage& image, int px);

    // Runs jobs of the service's own kind (the preview's large decode).
    [[nodiscard]] QThreadPool& pool() { return m_pool; }

    // Whether an answer is still to come for some path asked for, or a job
    // of the service's pool (a preview's decode) still runs.
    [[nodiscard]] bool busy() const { return !m_pending.isEmpty() || m_pool.activeThreadCount() > 0; }

    // Empties the cache (tests start from nothing).
    void clear();

    [[nodiscard]] static OverrideSlot<Loader>& loaderSlot();
    using ScopedLoader = ScopedOverride<Loader, &loaderSlot>;

private:
    Thumbnails();
    ~Thumbnails() override;

    struct Waiter {
        std::weak_ptr<Request> request;
        std::function<void(const QImage&)> done;
    };
    struct Pending {
        std::shared_ptr<std::atomic<int>> wanted;
        FileKind kind;
        int px = 0;
        QList<Waiter> waiters;
    };

    void start(const QString& path);
    void answer(const QString& path, const QImage& image, const QImage& fitted, bool dropped);

    QThreadPool m_pool;
    QCache<QString, QImage> m_cache;
    QHash<QString, Pending> m_pending;
};
