#pragma once

#include "design/motion/animated_value.h"
#include "engine/base/module.h"

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

class AppModel;
class DiskMini;
class ProfileRow;
class QAbstractButton;
class QScrollArea;
class QVBoxLayout;
class SidebarRow;

// The left column: the product name, a row per module with its badge, the
// disk gauge and the profile row. Selecting anything only sets the model's
// module; one highlight, painted here, glides to the selected row.
//
// The rows take the normal size when they fit the height, the tight size
// when only that fits, and scroll below that; the width never decides.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 264;

    Sidebar(AppModel& model, QWidget* parent = nullptr);

    // A row's rectangle in the window's coordinates (Settings: the profile
    // row); empty when the row is scrolled out of sight.
    [[nodiscard]] QRect rowRect(Module module) const;
    [[nodiscard]] SidebarRow* row(Module module) const;
    [[nodiscard]] ProfileRow* profileRow() const { return m_profile; }
    [[nodiscard]] DiskMini* disk() const { return m_disk; }
    [[nodiscard]] bool tight() const { return m_tight; }
    // Where the highlight is painted now, in this widget's coordinates.
    [[nodiscard]] QRectF highlightRect() const;
    // How many times the badges were computed (once per model change).
    [[nodiscard]] int badgeRounds() const { return m_badgeRounds; }

    // Scrolls the rows of `modules` into sight (the scrolling variant; the
    // others show every row already). Rows that moved emit rowsMoved().
    void revealRows(const QList<Module>& modules);
    // Re-reads the stored profile name and colour.
    void refreshProfile();
    // The quarantine row glows and pops for one landed flight.
    void land();

signals:
    // Row rectangles moved (resize, scroll, variant): the flight's target
    // and the tour's pointers follow.
    void rowsMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(Module module);
    void followModule(bool animate);
    void refreshBadges();
    void chooseVariant();
    [[nodiscard]] QRectF targetRect() const;
    [[nodiscard]] QList<QWidget*> keyboardOrder() const;

    AppModel& m_model;
    QHash<int, SidebarRow*> m_rows;
    QScrollArea* m_scroll;
    QWidget* m_middle;
    QVBoxLayout* m_rowsLayout;
    DiskMini* m_disk;
    ProfileRow* m_profile;
    bool m_tight = false;
    int m_badgeRounds = 0;
    QRectF m_highlightFrom;
    QRectF m_highlightTo;
    AnimatedValue m_glide{1.0};
};
