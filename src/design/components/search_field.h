#pragma once

#include <QtWidgets/QLineEdit>

class QAbstractButton;

// The kit's search field: a capsule in the card's colour with a hairline
// edge, a magnifying glass before the text, the placeholder in the soft ink,
// a clear button while there is text, and the blue ring while focused. Text,
// signals and keys are QLineEdit's own.
class SearchField : public QLineEdit {
public:
    static constexpr int kHeight = 30;

    explicit SearchField(const QString& placeholder, QWidget* parent = nullptr);

    [[nodiscard]] QAbstractButton* clearButton() const { return m_clear; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAbstractButton* m_clear = nullptr;
};
