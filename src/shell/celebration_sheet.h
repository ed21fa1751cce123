#pragma once

#include "design/components/confirm_dialog.h"
#include "design/motion/timeline.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class AppModel;
class BytesTicker;
class GhostButton;
class GlowBurst;
class PrimaryButton;
class QLabel;
class RobotView;

// The greeting after a move into the quarantine: the moved bytes count up,
// the robot hops amid a burst of light, and two ways out: keep the batch for
// the set days, or free it now after a confirmation shown over the sheet.
// Under reduce motion the figure shows at once, with no hop and no burst.
class CelebrationSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 520;
    static constexpr int kStageHeight = 200;

    CelebrationSheet(AppModel& model, qint64 bytes, std::optional<QString> batchID, QWidget* parent = nullptr);

    [[nodiscard]] static QString accessibleText(qint64 bytes);
    [[nodiscard]] static QString keepText();
    [[nodiscard]] static QString noteText();
    [[nodiscard]] static QString freeTitle(qint64 bytes);

    [[nodiscard]] RobotView* robot() const { return m_robot; }
    [[nodiscard]] GlowBurst* burst() const { return m_burst; }
    [[nodiscard]] BytesTicker* ticker() const { return m_ticker; }
    [[nodiscard]] QWidget* counter() const { return m_counter; }
    [[nodiscard]] GhostButton* keepButton() const { return m_keep; }
    [[nodiscard]] PrimaryButton* freeButton() const { return m_free; }
    // The confirmation over the sheet while it shows; null otherwise.
    [[nodiscard]] ConfirmDialog* dialog() const { return m_dialog; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void close();
    void askToFree();
    void closeDialog();
    // How far what the stage holds reaches above and below it.
    struct Overflow {
        int above = 0;
        int below = 0;
    };
    [[nodiscard]] Overflow overflow() const;
    // Centres the burst and the robot on the stage.
    void placeStage();

    AppModel& m_model;
    qint64 m_bytes;
    std::optional<QString> m_batchID;
    bool m_started = false;
    QWidget* m_stage = nullptr;
    GlowBurst* m_burst = nullptr;
    RobotView* m_robot = nullptr;
    QWidget* m_counter = nullptr;
    BytesTicker* m_ticker = nullptr;
    GhostButton* m_keep = nullptr;
    PrimaryButton* m_free = nullptr;
    QPointer<QWidget> m_scrim;
    QPointer<ConfirmDialog> m_dialog;
    Timeline m_timeline;
};
