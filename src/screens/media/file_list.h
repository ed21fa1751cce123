#pragma once

#include "design/components/lazy_column.h"
#include "engine/clutter/loose_file.h"
#include "screens/media/media_thumb.h"

#include <QtCore/QList>
#include <QtCore/QMap>

#include <functional>

class AppModel;

// The heavy-video and screenshot rows, painted: checkbox, thumbnail, name
// and folder (elided in the middle), the compress button or its progress on
// videos, preview, reveal and size. The column is as tall as its rows and
// paints only those in view of the page; a mark or a progress step repaints
// its own row.
class FileList : public LazyColumn {
    Q_OBJECT

public:
    static constexpr double kRowHeight = 57;

    struct Actions {
        std::function<void(const QString& path)> preview;
        std::function<void(const LooseFile& file)> compress;
    };
    enum class Control { Check, Thumb, Action, Preview, Reveal };
    struct Geometry {
        QRectF check;
        QRectF thumb;
        QRectF texts;
        QRectF action; // empty without compression
        QRectF preview;
        QRectF reveal;
        QRectF bytes;
    };

    FileList(AppModel& model, bool compress, Actions actions, QWidget* parent = nullptr);

    // Shows the first MediaRows::kShownFiles of `files`.
    void setFiles(const QList<LooseFile>& files);
    [[nodiscard]] const QList<LooseFile>& files() const { return m_files; }
    // Repaints the rows whose mark changed.
    void refreshMarks();
    // Repaints the rows whose compression started, moved or ended.
    void refreshCompressing();

    [[nodiscard]] Geometry geometry(const QRectF& row) const;
    [[nodiscard]] std::optional<Control> controlAt(int row, const QPointF& inRow) const;
    // Runs a row's control as a click would.
    void activate(int row, Control control);
    // The row of `path`, or -1.
    [[nodiscard]] int rowOf(const QString& path) const;
    // Rows painted by the last paint.
    [[nodiscard]] int paintedRows() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Row {
        QString name;
        QString detail;
        QString bytes;
    };
    void paintRow(QPainter& painter, const QRectF& rect, int row, bool hovered);

    AppModel& m_model;
    bool m_compress;
    Actions m_actions;
    QList<LooseFile> m_files;
    QList<Row> m_rows;
    QList<bool> m_marked;
    QList<double> m_progress; // below 0: not compressing
    int m_painted = 0;
    ThumbSlots m_thumbs;
};
