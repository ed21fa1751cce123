#pragma once

#include <QtCore/QCache>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QPainter;

// The pictures of the apps' launcher icons, as their entries name them: a
// theme icon name (looked up in the desktop's icon theme) or an absolute
// path to a PNG, SVG or XPM file. A file is read on a thread of the
// service's own, only when it is a regular file of bounded size, and decoded
// at the size asked for; the pictures are cached by icon and size. Whatever
// cannot be shown draws the apps' glossy symbol instead.
class AppIcons : public QObject {
    Q_OBJECT

public:
    // Icon files are a few KB; anything larger than this is not read.
    static constexpr qint64 kMaxFileBytes = 2LL * 1024 * 1024;
    // A picture whose header claims a longer side than this is not decoded.
    static constexpr int kMaxSide = 4096;
    static constexpr qint64 kCacheBytes = 16LL * 1024 * 1024;

    static AppIcons& instance();

    // The picture of `icon` at `px` × `px` device pixels (aspect kept), when
    // there is one now. Anything not looked up yet is asked for (no file is
    // touched here, so a paint may ask), and `view` repaints when its picture
    // arrives; null until then, and for good when none can be had.
    [[nodiscard]] QImage image(const QString& icon, int px, QWidget* view);

    // Draws the app's icon fitted into `rect`, or the glossy app symbol.
    static void paint(QPainter& painter, const QRectF& rect, const QString& icon, QWidget* view);

    // Reads an icon file for `px` device pixels, bounded as above; null when
    // it is missing, not a regular file, too large, or undecodable.
    [[nodiscard]] static QImage read(const QString& path, int px);

    // How many icon files were read (tests count them).
    [[nodiscard]] int reads() const { return m_reads; }
    // Forgets every picture and failure (tests start from nothing).
    void clear();
    // Whether a picture asked for has not come back yet.
    [[nodiscard]] bool busy() const { return !m_pending.isEmpty(); }
    // Waits for the reads under way (tests and exit).
    void waitForReads() { m_pool.waitForDone(); }

private:
    AppIcons();
    ~AppIcons() override;

    [[nodiscard]] static QImage fromTheme(const QString& name, int px);
    void answer(const QString& key, const QImage& image);
    void lookUpThemed();

    struct Themed {
        QString key;
        QString name;
        int px = 0;
    };

    QThreadPool m_pool;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_failed;
    QHash<QString, QList<QPointer<QWidget>>> m_pending;
    QList<Themed> m_themed;
    int m_reads = 0;
};

// A launcher icon drawn at a fixed size; hidden from the pointer.
class AppIconView : public QWidget {
public:
    AppIconView(int side, QWidget* parent = nullptr);
    void setIcon(const QString& icon);
    [[nodiscard]] const QString& icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_icon;
};
