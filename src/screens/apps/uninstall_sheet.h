#pragma once

#include "engine/apps/app_removal.h"
#include "engine/apps/installed_app.h"
#include "model/measured_leftover.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class AppModel;
class GhostButton;
class PrimaryButton;
class QCheckBox;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The last look before an app goes: the app and its size, what it left in
// the home folder (each measured, nothing ticked), how it is removed (to the
// Trash, or by the system's tools, with what stops them), and the choice. It is its own confirmation. "Uninstall" hands the app and the
// ticked leftovers to the model and closes the sheet when the model is done;
// "Cancel" and Escape close it at any time (an uninstall already asked for
// still runs to its end). A measuring that ends after the sheet closed is
// dropped.
class UninstallSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 620;
    static constexpr int kListMax = 260;

    UninstallSheet(AppModel& model, InstalledApp app, QWidget* parent = nullptr);

    [[nodiscard]] const InstalledApp& app() const { return m_app; }
    [[nodiscard]] bool measured() const { return m_measured; }
    // How the app is removed is known.
    [[nodiscard]] bool planned() const { return m_plan.has_value(); }
    [[nodiscard]] const QList<MeasuredLeftover>& leftovers() const { return m_leftovers; }
    [[nodiscard]] const QSet<QString>& picked() const { return m_picked; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] PrimaryButton* uninstallButton() const { return m_uninstall; }
    [[nodiscard]] GhostButton* cancelButton() const { return m_cancel; }
    // One per leftover, in order; its accessible name is the leftover's name,
    // its description the folder it is in.
    [[nodiscard]] QList<QCheckBox*> checkBoxes() const { return m_boxes; }
    // The rows' texts as drawn: the shortened path and the size.
    [[nodiscard]] QStringList pathTexts() const;
    [[nodiscard]] QStringList sizeTexts() const;
    [[nodiscard]] bool showsNoLeftovers() const;
    [[nodiscard]] bool showsAppleWarning() const;
    // What keeps a package from being removed here, once the plan is in.
    [[nodiscard]] bool showsRemovalWarning() const;
    [[nodiscard]] QString removalWarningText() const;
    // The footer's word on what happens to the app.
    [[nodiscard]] QString noteText() const;

    // The footer's text for a way of removal, and the warning a plan calls
    // for ("" for none).
    [[nodiscard]] static QString footNote(AppRemoval::Way way);
    // The footer's text for an app: the base system's keeps everything.
    [[nodiscard]] static QString footNote(const InstalledApp& app);
    // The same once its plan is in: a removal the plan can't carry out
    // (no PackageKit or tool, other software needing it) removes nothing.
    [[nodiscard]] static QString footNote(const InstalledApp& app, const AppRemoval::Plan& plan);
    [[nodiscard]] static QString planWarning(const AppRemoval::Plan& plan);

    // The leftovers' paths as the rows show them: a leading home folder
    // written "~".
    [[nodiscard]] static QString shownPath(const QString& path, const QString& home);

    // The ticked leftovers, in the list's order.
    [[nodiscard]] QStringList pickedInOrder() const;

private:
    void setMeasured(const QList<MeasuredLeftover>& measured);
    void fitList();
    void setPlan(const AppRemoval::Plan& plan);
    void uninstallNow();
    void closeSheet();
    void updateButton();

    AppModel& m_model;
    InstalledApp m_app;
    QList<MeasuredLeftover> m_leftovers;
    QSet<QString> m_picked;
    bool m_measured = false;
    bool m_working = false;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_measuring = nullptr;
    QLabel* m_none = nullptr;
    QLabel* m_appleWarning = nullptr;
    QLabel* m_planWarning = nullptr;
    QLabel* m_note = nullptr;
    // Absent until known; the Trash's plan is known at once.
    std::optional<AppRemoval::Plan> m_plan;
    QList<QCheckBox*> m_boxes;
    QList<QWidget*> m_paths;
    QList<QLabel*> m_sizes;
    GhostButton* m_cancel = nullptr;
    PrimaryButton* m_uninstall = nullptr;
    QStackedLayout* m_said = nullptr;
};
