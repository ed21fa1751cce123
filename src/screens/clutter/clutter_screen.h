#pragma once

#include "screens/clutter/clutter_rows.h"
#include "screens/common/screen_frame.h"

class AppModel;
class DuplicatesView;
class SegmentedControl;

// The clutter module: the user's own files that take space (duplicates,
// large files, forgotten downloads) in three tabs, ticked into the model's
// clutter selection and moved into the quarantine or to another disk through
// the model, which asks for the confirmation. It never scans by itself.
class ClutterScreen : public ScreenFrame {
    Q_OBJECT

public:
    explicit ClutterScreen(AppModel& model, QWidget* parent = nullptr);
    ~ClutterScreen() override;

    [[nodiscard]] ClutterRows::Tab tab() const { return m_tab; }
    void setTab(ClutterRows::Tab tab);
    [[nodiscard]] SegmentedControl* tabs() const;
    [[nodiscard]] DuplicatesView* duplicatesView() const;
    // The rows the large or forgotten tab shows (empty on the duplicates tab).
    [[nodiscard]] QList<QWidget*> fileRows() const;

private:
    void refreshState();
    void refreshBody();
    void refreshTab();
    void refreshTicks();
    void refreshBar();

    struct Parts;
    AppModel& m_model;
    ClutterRows::Tab m_tab = ClutterRows::Tab::Duplicates;
    Parts* m_parts;
};

[[nodiscard]] QWidget* makeClutterScreen(AppModel& model, QWidget* parent);
