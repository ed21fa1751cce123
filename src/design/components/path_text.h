#pragma once

#include "design/tokens/tone.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QFontMetricsF;

// A file's path on a few lines, broken only after a "/" so every folder's
// name stays whole on its line (a name wider than a whole line breaks
// anywhere). When the path needs more than its lines, folders from its
// middle give way to "…/", never its first folders' start nor the file's own
// name, which is always there in full. The text, the accessible name and
// what Copy puts on the clipboard are the path as it stands; a click selects
// it whole. Drawn in `tone` as the scheme of the moment paints it.
class PathText : public QWidget {
public:
    PathText(QString path, int maxLines, Tone tone, QWidget* parent = nullptr);

    [[nodiscard]] const QString& text() const { return m_path; }
    // The lines shown at `width`, as drawn.
    [[nodiscard]] QStringList lines(int width) const;
    [[nodiscard]] QStringList shownLines() const { return lines(width()); }
    [[nodiscard]] bool isSelected() const { return m_selected; }

    // The path's lines at `width` in `metrics`, at most `maxLines` of them
    // unless the file's name alone needs more.
    [[nodiscard]] static QStringList layOut(const QString& path, const QFontMetricsF& metrics, double width,
                                            int maxLines);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void copy() const;
    void select(bool selected);

    QString m_path;
    int m_maxLines;
    Tone m_tone;
    bool m_selected = false;
    mutable int m_cachedWidth = -1;
    mutable QStringList m_cachedLines;
};
