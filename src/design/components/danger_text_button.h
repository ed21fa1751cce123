#pragma once

#include <QtWidgets/QAbstractButton>

// A plain text button in the danger colour (system 13 semibold) for an action
// that destroys something after a confirmation: "Free now", "Erase…". Dimmed
// while pressed or disabled; a painted focus ring when tabbed to.
class DangerTextButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit DangerTextButton(const QString& text, QWidget* parent = nullptr);

    void setTitle(const QString& text);
    [[nodiscard]] QString title() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
