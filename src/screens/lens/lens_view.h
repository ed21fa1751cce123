#pragma once

#include "inspection/diskmap/disk_node.h"

#include "screens/common/screen_frame.h"

#include <memory>

class AppModel;
class CrumbButton;
class GhostButton;
class LensRow;
class SunburstChart;

// The disk map: measuring, the introduction, or the map of the model's
// drill-down stack (breadcrumbs, the chart and the current folder's
// children). The screen keeps only the node under the chart's pointer; it
// changes the stack by the open, back and crumb rules (Backspace and Escape
// go back), and leaves measuring to the model.
class LensView : public ScreenFrame {
    Q_OBJECT

public:
    explicit LensView(AppModel& model, QWidget* parent = nullptr);
    ~LensView() override;

    // Shared, so a new map replacing the stack under it leaves it valid.
    [[nodiscard]] const DiskNodePtr& hovered() const { return m_hovered; }

    void openNode(const DiskNodePtr& node);
    void goBack();
    void goToCrumb(qsizetype index);

    [[nodiscard]] SunburstChart* chart() const;
    [[nodiscard]] GhostButton* chooseButton() const;
    [[nodiscard]] QList<LensRow*> rows() const;
    [[nodiscard]] QList<CrumbButton*> crumbs() const;
    // The card shown in place of the map: measuring or the introduction.
    [[nodiscard]] QWidget* stateCard() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void refreshMap();
    void refreshTints();
    void changeStack(const QList<DiskNodePtr>& stack);

    struct Parts;
    AppModel& m_model;
    std::unique_ptr<Parts> m_parts;
    DiskNodePtr m_hovered;
};

[[nodiscard]] QWidget* makeLensScreen(AppModel& model, QWidget* parent);
