#pragma once

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractScrollArea;

// A column of equally tall widget rows inside a page that scrolls: as tall
// as all its rows, it makes the rows near the page's view and lets the others
// go, so hundreds of rows cost the widgets of a few. Rows are keyed: a row
// whose key changed is made again, one whose key stayed is only updated. The
// row holding the keyboard stays while it does; one row either side of the
// view is made, so Tab reaches the next row (and the page scrolls to it).
class CardColumn : public QWidget {
    Q_OBJECT

public:
    using Make = std::function<QWidget*(int index, QWidget* parent)>;
    using Update = std::function<void(QWidget* row, int index)>;

    CardColumn(int rowHeight, int spacing, Make make, Update update, QWidget* parent = nullptr);

    // Rows are laid out against this page's view (its viewport and scrolling).
    void follow(QAbstractScrollArea* page);
    void setKeys(const QStringList& keys);
    [[nodiscard]] const QStringList& keys() const { return m_keys; }
    // The live rows, top to bottom.
    [[nodiscard]] QList<QWidget*> rows() const;
    [[nodiscard]] QWidget* row(int index) const;
    // Makes and drops rows for the part of the page in view.
    void relayout();
    // Runs after rows were made or let go (their Tab stops came or went).
    void setOnRowsChanged(std::function<void()> changed) { m_rowsChanged = std::move(changed); }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] std::pair<int, int> wanted() const;
    // Lays the rows out; true (after telling) when rows were made or let go,
    // or `changed` says they were before.
    bool placeRows(bool changed);

    int m_rowHeight;
    int m_spacing;
    Make m_make;
    Update m_update;
    std::function<void()> m_rowsChanged;
    QStringList m_keys;
    QPointer<QAbstractScrollArea> m_page;
    struct Live {
        QString key;
        QPointer<QWidget> widget;
    };
    QMap<int, Live> m_live;
};
