#pragma once

#include "engine/junk/finding.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class PathText;
class QScrollArea;

// The explanation of a finding's place, in the window above its content,
// beside the "?" that opened it. Escape, a click outside or the same "?"
// closes it. It is as tall as what it says, and stays inside the scrolling
// part of the screen (never over the action bar below it): when that is too
// short, its texts scroll. The keyboard and assistive technology read it in
// place: the "?" is expanded while it is open, and right after the "?" (in
// the tree and in Tab order) stands its reader, named by the place and
// described by everything the bubble says, which takes the focus as it
// opens, so a screen reader says it then.
class PlaceExplanation : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 360;

    // Opens for `anchor` (closing any other); a second call for the same anchor closes it.
    static void toggle(QWidget* anchor, const Finding& finding);
    [[nodiscard]] static PlaceExplanation* current();
    [[nodiscard]] PathText* pathView() const { return m_path; }
    // What the keyboard and assistive technology meet in place of the bubble.
    [[nodiscard]] QWidget* reader() const { return m_reader; }
    // Everything the bubble says, as one text a screen reader reads.
    [[nodiscard]] static QString spoken(const Finding& finding);
    [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
    [[nodiscard]] bool flipped() const { return m_flipped; }
    // Where it may lie, in its window's coordinates.
    [[nodiscard]] QRect room() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlaceExplanation(QWidget* anchor, const Finding& finding, QWidget* window);
    void place();
    void close();
    void makeReader(const Finding& finding);

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_reader;
    QScrollArea* m_scroll;
    QWidget* m_content;
    PathText* m_path;
    bool m_flipped = false;
    int m_arrowY = 0;
};
