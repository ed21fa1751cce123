#pragma once

#include "engine/junk/finding.h"
#include "engine/junk/place.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>

class AppModel;
class FitLabel;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
template <typename Key> class KeyedColumn;

// One finding: box, name and place, mark, safety chip, reveal (while
// hovered), "?" and size. The divider under it is painted unless it is last.
class FindingRow : public QWidget {
    Q_OBJECT

public:
    FindingRow(AppModel& model, const Finding& finding, QWidget* parent = nullptr);
    void setFinding(const Finding& finding, bool last);
    void refreshTick(const QSet<QString>& selected);
    [[nodiscard]] QCheckBox* box() const { return m_box; }
    [[nodiscard]] QAbstractButton* revealButton() const { return m_reveal; }
    [[nodiscard]] QAbstractButton* infoButton() const { return m_info; }
    [[nodiscard]] bool last() const { return m_last; }
    // After the rows changed under a still pointer: the leave event may be lost.
    void recheckHover();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHover(bool hover);

    AppModel& m_model;
    Finding m_finding;
    QString m_nameLanguage;
    bool m_last = false;
    bool m_hover = false;
    QCheckBox* m_box;
    FitLabel* m_name;
    FitLabel* m_place;
    QLabel* m_mark;
    QWidget* m_chipSlot;
    QWidget* m_chip = nullptr;
    QAbstractButton* m_reveal;
    QAbstractButton* m_info;
    QLabel* m_size;
};

// One group: header (symbol, title, count, total, select-all, fold) and the
// first rows, then the more line.
class GroupCard : public QWidget {
    Q_OBJECT

public:
    GroupCard(AppModel& model, Place::Group group, QWidget* parent = nullptr);
    void setItems(const QList<Finding>& items);
    void refreshTicks(const QSet<QString>& selected);
    [[nodiscard]] QCheckBox* selectAll() const { return m_selectAll; }
    [[nodiscard]] QAbstractButton* foldButton() const { return m_fold; }
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] FindingRow* row(const QString& path) const;
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] QLabel* moreLabel() const { return m_more; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setOpen(bool open);

    AppModel& m_model;
    Place::Group m_group;
    QList<Finding> m_items;
    bool m_open = true;
    QLabel* m_title;
    QLabel* m_count;
    QLabel* m_total;
    QCheckBox* m_selectAll;
    QAbstractButton* m_fold;
    QWidget* m_divider;
    KeyedColumn<QString>* m_rows;
    QLabel* m_more;
};

// The explanation of a finding's place, in the window above its content,
// beside the "?" that opened it. Escape, a click outside or the same "?"
// closes it.
class PlaceExplanation : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 360;

    // Opens for `anchor` (closing any other); a second call for the same anchor closes it.
    static void toggle(QWidget* anchor, const Finding& finding);
    [[nodiscard]] static PlaceExplanation* current();
    [[nodiscard]] QPlainTextEdit* pathView() const { return m_path; }
    [[nodiscard]] bool flipped() const { return m_flipped; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlaceExplanation(QWidget* anchor, const Finding& finding, QWidget* window);
    void place();
    void close();

    QPointer<QWidget> m_anchor;
    QPlainTextEdit* m_path;
    bool m_flipped = false;
    int m_arrowY = 0;
};
