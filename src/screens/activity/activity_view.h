#pragma once

#include "screens/activity/activity_weeks.h"
#include "screens/activity/card_export.h"

#include "screens/common/screen_frame.h"

class AppModel;
class FitLabel;
class GhostButton;
class PrimaryButton;
class QLabel;

// The screen of what the user really got back: the bytes the quarantine
// freed for good, week by week, beside what still waits there, and a card
// to share. It keeps nothing of its own: every refresh reads the model.
// Saving asks `chooser` for a file (left empty: Qt's save dialog).
class ActivityView : public ScreenFrame {
    Q_OBJECT

public:
    explicit ActivityView(AppModel& model, CardExport::SaveChooser chooser = {}, QWidget* parent = nullptr);

    [[nodiscard]] PrimaryButton* copyButton() const { return m_copy; }
    [[nodiscard]] GhostButton* saveButton() const { return m_save; }
    // "Freed", "Streak", "In quarantine", as shown.
    [[nodiscard]] QStringList tileValues() const;
    [[nodiscard]] const QList<ActivityWeeks::Week>& weeks() const { return m_weeks; }
    // The chart says what shows up there (nothing freed yet).
    [[nodiscard]] bool showsOverlay() const;
    // The words over the chart: the invitation while nothing was ever freed,
    // a note when its weeks hold no bar, else nothing.
    [[nodiscard]] QString chartNote() const;
    [[nodiscard]] static QString chartNote(const QList<ActivityWeeks::Week>& weeks, bool nothingFreed);
    // The chart and the preview, where they are on the screen.
    [[nodiscard]] QWidget* chart() const { return m_chart; }
    [[nodiscard]] QWidget* preview() const { return m_preview; }
    [[nodiscard]] bool saving() const { return m_saving; }

    void copyCard();
    void saveCard();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void setSaving(bool saving);
    void saved(const CardExport::Saved& result);

    AppModel& m_model;
    CardExport::SaveChooser m_chooser;
    QList<FitLabel*> m_tiles;
    QWidget* m_chart = nullptr;
    QWidget* m_preview = nullptr;
    PrimaryButton* m_copy = nullptr;
    GhostButton* m_save = nullptr;
    QList<ActivityWeeks::Week> m_weeks;
    bool m_saving = false;
};

// The activity module's screen.
[[nodiscard]] QWidget* makeActivityScreen(AppModel& model, QWidget* parent);
