#pragma once

#include "design/components/accessible_rows.h"
#include "engine/clutter/loose_file.h"
#include "screens/media/card_column.h"
#include "screens/media/media_thumb.h"

#include <QtCore/QList>
#include <QtCore/QMap>

#include <functional>
#include <optional>

class AppModel;
class QAbstractButton;

// The heavy-video and screenshot rows: box, thumbnail, name and folder
// (elided in the middle), the compress button or its progress on videos,
// preview, reveal and size. Rows are widgets made only near the page's view
// (hundreds of files cost the widgets of a few); each control of a row is a
// stop of its own for Tab, in reading order, named for what it does to its
// file. Assistive technology hears every row, made or not, as an item of
// the list, with the same actions. A mark or a progress step repaints its
// own row.
class FileList : public CardColumn {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 57;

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
    // Runs a row's control as a click would.
    void activate(int row, Control control);
    // The row of `path`, or -1.
    [[nodiscard]] int rowOf(const QString& path) const;
    // A row as assistive technology hears it, made or not.
    [[nodiscard]] AccessibleRows::Text describe(int row) const;
    // The widget of `row`'s control while the row is made; none for the thumbnail.
    [[nodiscard]] QAbstractButton* button(int row, Control control) const;

private:
    class RowWidget;
    struct Texts {
        QString name;
        QString detail;
        QString bytes;
    };
    void paintRow(QPainter& painter, const QRectF& rect, int row, bool hovered,
                  std::optional<Control> focused) const;

    AppModel& m_model;
    bool m_compress;
    Actions m_actions;
    QList<LooseFile> m_files;
    QList<Texts> m_texts;
    QList<bool> m_marked;
    QList<double> m_progress; // below 0: not compressing
    mutable ThumbSlots m_thumbs;
};
