#pragma once

#include "design/components/confirm_dialog.h"
#include "screens/common/screen_frame.h"

#include <QtCore/QPointer>

class AppModel;
class PrimaryButton;
class QLabel;
template <typename Key>
class KeyedColumn;

// The screen of the quarantine: the batches waiting, newest first, each to
// put back at once or to free behind a confirmation, and everything to free
// at once. It keeps no data of its own: every refresh reads the model, and a
// batch a restore or purge works on has its buttons off until it is done.
class QuarantineView : public ScreenFrame {
    Q_OBJECT

public:
    explicit QuarantineView(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] PrimaryButton* freeAllButton() const { return m_freeAll; }
    // The row of a batch by id; null when it shows none.
    [[nodiscard]] QWidget* row(const QString& id) const;
    [[nodiscard]] QStringList rowIds() const;
    [[nodiscard]] bool showsEmpty() const;
    // The confirmation open now, if any.
    [[nodiscard]] ConfirmDialog* dialog() const { return m_dialog; }

private:
    void refresh();
    void askToFree(const QString& id);
    void askToFreeAll();
    void putBack(const QString& id);

    AppModel& m_model;
    QWidget* m_empty = nullptr;
    QWidget* m_bar = nullptr;
    PrimaryButton* m_freeAll = nullptr;
    KeyedColumn<QString>* m_rows = nullptr;
    QPointer<ConfirmDialog> m_dialog;
};

// The quarantine module's screen.
[[nodiscard]] QWidget* makeQuarantineScreen(AppModel& model, QWidget* parent);
