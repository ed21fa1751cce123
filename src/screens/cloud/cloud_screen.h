#pragma once

#include "screens/common/screen_frame.h"

class AppModel;

// The cloud module: the big cloud-drive files that also have a local copy,
// ticked into the model's cloud selection; the bar drops their local copies
// at once (nothing is deleted, so there is no confirmation).
class CloudScreen : public ScreenFrame {
    Q_OBJECT

public:
    explicit CloudScreen(AppModel& model, QWidget* parent = nullptr);
    ~CloudScreen() override;

    [[nodiscard]] QList<QWidget*> fileRows() const;

private:
    // `drive`: whether a cloud drive's folder is on this computer.
    CloudScreen(AppModel& model, bool drive, QWidget* parent);
    void refreshState();
    void refreshTicks();
    void refreshBar();

    struct Parts;
    AppModel& m_model;
    Parts* m_parts;
};

[[nodiscard]] QWidget* makeCloudScreen(AppModel& model, QWidget* parent);
