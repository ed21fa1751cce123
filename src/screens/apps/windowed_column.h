#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

// A column of equally tall row widgets, one per key, that places its rows
// itself (row i at y = i × row height) and makes or shows only those inside
// the scroll area's viewport, plus one either side so Tab reaches the next
// row. Its height is that of every row, so the scroll area scrolls as over
// a full column. A row keeps its key while it is not needed elsewhere, so a
// key that stays in view keeps its row (its hover and focus with it); a row
// that left the view is given to a key that came into it. The row holding
// the focus is never given away. Tab goes from row to row in order through
// each row's focus proxy.
class WindowedColumn : public QWidget {
public:
    // Makes an empty row; `bind` then shows a key's item in it.
    using Make = std::function<QWidget*(QWidget* parent)>;
    using Bind = std::function<void(QWidget* row, const QString& key)>;

    WindowedColumn(Make make, Bind bind, QWidget* parent = nullptr);
    ~WindowedColumn() override;

    // The keys listed, in order; a key shows once.
    void setKeys(const QStringList& keys);
    [[nodiscard]] const QStringList& keys() const { return m_keys; }
    // Binds every row in view again (its item changed).
    void rebind();

    // The row showing `key` now, if it is in view.
    [[nodiscard]] QWidget* row(const QString& key) const;
    // The index of the key `row` shows now, or -1 when it is out of view.
    [[nodiscard]] int indexOf(const QWidget* row) const;
    // The rows showing now, top to bottom.
    [[nodiscard]] QList<QWidget*> shownRows() const;
    // How many rows were ever made.
    [[nodiscard]] int made() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] int rowHeight() const { return m_rowHeight; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        QString key; // empty: free
        int index = -1; // where it is placed; -1: hidden
    };

    void place();
    void watchAncestors();
    void unwatch();
    [[nodiscard]] std::pair<int, int> window() const;
    Row& takeRow(const QString& key, const QSet<QString>& wanted);

    Make m_make;
    Bind m_bind;
    QStringList m_keys;
    QList<Row> m_rows;
    QHash<QString, qsizetype> m_rowOfKey;
    QList<QPointer<QWidget>> m_watched;
    int m_rowHeight = 0;
    int m_rowWidth = 0;
    int m_rowMinimumWidth = 0;
    bool m_placing = false;
};
