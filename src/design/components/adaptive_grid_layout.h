#pragma once

#include <QtCore/QList>
#include <QtWidgets/QLayout>

// Columns of at least kMinimum wide, as many as fit with kSpacing between
// them, every column equally wide; rows as tall as their tallest item.
class AdaptiveGridLayout : public QLayout {
    Q_OBJECT

public:
    static constexpr double kMinimum = 175;
    static constexpr double kSpacing = 12;

    explicit AdaptiveGridLayout(QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    // max(1, ⌊(width + spacing) / (minimum + spacing)⌋)
    [[nodiscard]] static int columnsFor(double width);

    void addItem(QLayoutItem* item) override;
    [[nodiscard]] int count() const override { return int(m_items.size()); }
    [[nodiscard]] QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
};
