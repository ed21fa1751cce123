#pragma once

#include "engine/junk/finding.h"
#include "engine/junk/place.h"
#include "design/motion/animated_value.h"
#include "screens/cleanup/place_explanation.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

class AppModel;
class FitLabel;
class QAbstractButton;
class QAbstractScrollArea;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class Pill;
template <typename Key> class KeyedColumn;

// One finding: box, name and place, mark, safety chip, reveal (while
// hovered or while the keyboard is on the row), "?" and size. The divider
// under it is painted unless it is last.
class FindingRow : public QWidget {
    Q_OBJECT

public:
    FindingRow(AppModel& model, const Finding& finding, QWidget* parent = nullptr);
    void setFinding(const Finding& finding, bool last);
    void refreshTick(const QSet<QString>& selected);
    [[nodiscard]] QCheckBox* box() const { return m_box; }
    [[nodiscard]] QAbstractButton* revealButton() const { return m_reveal; }
    [[nodiscard]] QAbstractButton* infoButton() const { return m_info; }
    [[nodiscard]] Pill* markView() const { return m_mark; }
    [[nodiscard]] bool last() const { return m_last; }
    // After the rows changed under a still pointer: the leave event may be lost.
    void recheckHover();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHover(bool hover);
    void showReveal();

    AppModel& m_model;
    Finding m_finding;
    QString m_nameLanguage;
    bool m_last = false;
    bool m_hover = false;
    bool m_keyboard = false; // Tab brought the focus into the row
    QCheckBox* m_box;
    FitLabel* m_name;
    FitLabel* m_place;
    Pill* m_mark;
    QWidget* m_chipSlot;
    QWidget* m_chip = nullptr;
    QAbstractButton* m_reveal;
    QAbstractButton* m_info;
    QLabel* m_size;
};

// One group: header (symbol, title, count, total, select-all, fold) and the
// first rows, then the more line. Past its first row, a card makes its rows
// as the scroll area comes near them; until then one blank of their height
// stands in, and taking the keyboard focus makes them all.
class GroupCard : public QWidget {
    Q_OBJECT

public:
    GroupCard(AppModel& model, Place::Group group, QWidget* parent = nullptr);
    void setItems(const QList<Finding>& items);
    void refreshTicks(const QSet<QString>& selected);
    [[nodiscard]] QCheckBox* selectAll() const { return m_selectAll; }
    [[nodiscard]] QAbstractButton* foldButton() const { return m_fold; }
    [[nodiscard]] bool isOpen() const { return m_open; }
    // The shown row of `path`, made now if it was not yet; null when not shown.
    [[nodiscard]] FindingRow* row(const QString& path);
    // The rows the card shows, made or still to be made.
    [[nodiscard]] int rowCount() const;
    // The rows made so far.
    [[nodiscard]] int madeRows() const;
    [[nodiscard]] QLabel* moreLabel() const { return m_more; }
    // While the fold or unfold plays.
    [[nodiscard]] bool folding() const;
    [[nodiscard]] QWidget* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the shown rows up to `count` (in order), each ticked, flagged and
    // placed in the focus chain after the one before it. False when none was new.
    bool makeRows(qsizetype count);
    // Makes the rows in the scroll area's view and a few rows below it.
    void makeNearRows();
    // The stand-in's height and place in the focus chain, after the last row made.
    void placeRest();
    void refreshFoldName();
    // makeNearRows once the events at hand are through (layouts placed).
    void askNearRows();
    void setOpen(bool open);
    void stepFold();
    void endFold();

    AppModel& m_model;
    Place::Group m_group;
    QList<Finding> m_items;
    bool m_open = true;
    QLabel* m_title;
    QLabel* m_count;
    QLabel* m_total;
    QCheckBox* m_selectAll;
    QAbstractButton* m_fold;
    QHBoxLayout* m_header;
    QWidget* m_body;
    KeyedColumn<QString>* m_rows;
    QStringList m_shown; // every shown row's path; the first ones are made
    QWidget* m_rest;     // stands in for the rows not made yet
    int m_rowHeight = 0;
    QPointer<QAbstractScrollArea> m_page;
    bool m_nearAsked = false;
    QLabel* m_more;
    AnimatedValue m_angle{0.0};
    AnimatedValue m_unfolded{1.0};
    QPixmap m_picture; // the body, while it folds or unfolds
    int m_foldedHeight = 0;
    int m_openHeight = 0;
};
