#pragma once

#include "engine/clutter/file_kind.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class GhostButton;

// A look at one file over the window, in the window's sheet host: an image
// decoded up to kLargest pixels (off the main thread), for other kinds a
// valid cached thumbnail or the kind's icon; then its name, size and folder.
// Escape, Space, a click outside it or its button close it. The file is
// never opened in another application: a script among the files would run.
class FilePreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLargest = 2048;
    static constexpr int kPictureWidth = 520;
    static constexpr int kPictureHeight = 380;

    // Opens over the window that holds `from`; `closed` runs once when it
    // closes by any way. Null (and `closed` runs at once) without a host.
    static FilePreview* open(QWidget* from, const QString& path, std::function<void()> closed);

    explicit FilePreview(const QString& path, QWidget* parent = nullptr);
    ~FilePreview() override;

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const QImage& picture() const { return m_picture; }
    [[nodiscard]] GhostButton* closeButton() const { return m_close; }
    // Closes it as its button does.
    void dismiss();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPicture(const QImage& image);

    QString m_path;
    QImage m_picture;
    QLabel* m_image;
    GhostButton* m_close;
    std::function<void()> m_closed;
};
