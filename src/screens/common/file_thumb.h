#pragma once

#include "design/motion/animated_value.h"
#include "engine/clutter/file_kind.h"
#include "screens/common/thumbnails.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

// A small square picture of one file on a tinted tile: its thumbnail, faded
// in when it is ready, and the desktop's icon for the file until then (for
// good when none comes). A click runs the callback the owner set.
class FileThumb : public QWidget {
    Q_OBJECT

public:
    FileThumb(const QString& path, FileKind kind, int size, QWidget* parent = nullptr);
    ~FileThumb() override;

    // Another file: the picture shown stays until the new one's is ready.
    void setPath(const QString& path, FileKind kind);
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] bool waiting() const { return m_request != nullptr; }
    void setOnClicked(std::function<void()> onClicked);

    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }

    // The tile, picture or icon, and outline, into `rect`.
    static void paint(QPainter& painter, const QRectF& rect, const QImage& image, double imageOpacity,
                      const QPixmap& icon);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void load();
    // The picture scaled once to fill this tile at the screen's density, so
    // a paint only copies pixels.
    [[nodiscard]] const QImage& fitted();

    QString m_path;
    FileKind m_kind;
    int m_size;
    QImage m_image;
    QImage m_fitted;
    qint64 m_fittedFrom = 0; // the cache key of the picture m_fitted was made from
    QSize m_fittedNeed;
    // The finished tile, picture or icon, drawn once per look and density:
    // a paint while scrolling copies it.
    struct TileKey {
        QString path;
        qint64 image = 0;
        qreal dpr = 0;
        bool dark = false;
        bool operator==(const TileKey&) const = default;
    };
    QPixmap m_tile;
    TileKey m_tileKey;
    AnimatedValue m_fade{1.0};
    std::shared_ptr<Thumbnails::Request> m_request;
    QString m_loaded; // the path last asked for
    std::function<void()> m_onClicked;
};
