#pragma once

#include <QtWidgets/QWidget>

class AppModel;
class ActionBar;

// The cloud module: the big cloud-drive files that also have a local copy,
// ticked into the model's cloud selection; the bar drops their local copies
// at once (nothing is deleted, so there is no confirmation).
class CloudScreen : public QWidget {
    Q_OBJECT

public:
    explicit CloudScreen(AppModel& model, QWidget* parent = nullptr);
    ~CloudScreen() override;

    [[nodiscard]] ActionBar* bar() const;
    [[nodiscard]] QString pillText() const;
    [[nodiscard]] QList<QWidget*> fileRows() const;

private:
    void refreshState();
    void refreshTicks();
    void refreshBar();

    struct Parts;
    AppModel& m_model;
    Parts* m_parts;
};

[[nodiscard]] QWidget* makeCloudScreen(AppModel& model, QWidget* parent);
