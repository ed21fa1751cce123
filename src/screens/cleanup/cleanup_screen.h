#pragma once

#include "screens/common/screen_frame.h"

class AppModel;

// The cleanup module: the junk scan's findings by group, ticked one by one or
// a group at once, and the move of what is ticked into the quarantine (the
// model asks for the confirmation). Everything shown follows the model.
class CleanupScreen : public ScreenFrame {
    Q_OBJECT

public:
    explicit CleanupScreen(AppModel& model, QWidget* parent = nullptr);
    ~CleanupScreen() override;

private:
    void refreshState();
    void refreshGroups();
    void refreshTicks();
    void refreshBar();

    struct Parts;
    AppModel& m_model;
    Parts* m_parts;
};

[[nodiscard]] QWidget* makeCleanupScreen(AppModel& model, QWidget* parent);
