#pragma once

#include "design/motion/animated_value.h"
#include "design/motion/easing.h"
#include "engine/quarantine/activity_log.h"
#include "engine/base/module.h"
#include "screens/home/home_sums.h"
#include "screens/home/reveal_plan.h"

#include <QtGui/QPixmap>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class DashCard;
class PulseGlow;
class QGridLayout;
class ProgressRing;
class QLabel;
class TrustCard;

// Holds one dashboard element and plays its entrance from a grab of it:
// hidden below `cards`; shown, it fades in, rises 18 and grows from 0.97
// (under reduce motion only the fade), 0.06 s later per index.
class RevealSlot : public QWidget {
    Q_OBJECT
public:
    // How the element comes in: from which stage, growing from `scale` of
    // its size about its centre, rising `rise` points into place.
    struct Entrance {
        Reveal from = Reveal::Cards;
        double scale = 0.97;
        double rise = 18;
    };

    RevealSlot(QWidget* child, int index, QWidget* parent = nullptr);
    RevealSlot(QWidget* child, int index, Entrance entrance, QWidget* parent = nullptr);
    void setStage(Reveal stage, Anim anim = Anim::Normal);
    [[nodiscard]] bool shown() const { return m_shown; }
    // 0 hidden to 1 in place, along the entrance.
    [[nodiscard]] double progress() const;
    [[nodiscard]] QWidget* child() const { return m_child; }
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_child;
    int m_index;
    Entrance m_entrance;
    bool m_shown = false;
    QPixmap m_grab;
    AnimatedValue m_in{1.0};
    Curve m_curve;
    double m_delay = 0;
};

// Everything the lower half shows, read once per model change.
struct HomeFacts {
    HomeSums sums;
    qint64 total = 0;
    qint64 free = 0;
    qint64 quarantined = 0;
    QList<ActivityLog::Day> days;
    QDate today;
    QStringList blocked;
    bool clutterScanning = false;
    bool operator==(const HomeFacts&) const = default;
};

using Navigate = std::function<void(Module)>;

// The folder notice's two actions: the desktop's settings (only where it has
// a pane for it) and the clutter scan again.
struct FolderActions {
    std::function<void()> openSettings;
    std::function<void()> searchAgain;
};

// Before the first scan and while scanning: the disk, the trust card and the
// latest cleanups.
class BeforeFirstScan : public QWidget {
    Q_OBJECT
public:
    BeforeFirstScan(const HomeFacts& facts, bool busy, Navigate navigate, QWidget* parent = nullptr);
    void refresh(const HomeFacts& facts, bool busy);

private:
    ProgressRing* m_ring;
    QLabel* m_free;
    QLabel* m_used;
    QLabel* m_hint;
    TrustCard* m_trust;
};

// After a scan: the folder notice, the three cards, the recommendations with
// the trust card, and the latest cleanups, staged by the reveal. Too narrow
// for the found card's lines in a third of the width (the small window, long
// words), the found card takes a row of its own under the other two and the
// trust card goes under the recommendations, as wide as they are.
class Dashboard : public QWidget {
    Q_OBJECT
public:
    Dashboard(const HomeFacts& facts, Navigate navigate, FolderActions folders = {}, QWidget* parent = nullptr);
    void setStage(Reveal stage, Anim anim = Anim::Normal);
    void setPulse(int pulse);
    [[nodiscard]] const QList<RevealSlot*>& revealSlots() const { return m_slots; }
    [[nodiscard]] const QList<PulseGlow*>& glows() const { return m_glows; }
    // Whether `width` lays the cards out in the narrow arrangement.
    [[nodiscard]] bool narrowAt(int width) const;
    [[nodiscard]] bool narrow() const { return m_narrow; }
    // As narrow as its cards allow, and no height of its own: its height is
    // the one for the width it is given.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool narrow);

    QList<RevealSlot*> m_slots;
    QList<PulseGlow*> m_glows;
    QGridLayout* m_cards = nullptr;
    QGridLayout* m_middle = nullptr;
    int m_foundWidth = 0; // what the found card needs not to cut a line
    bool m_narrow = false;
};
