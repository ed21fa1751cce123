#pragma once

#include "design/motion/animated_value.h"
#include "design/motion/keyframes.h"
#include "design/painters/picture_cache.h"
#include "engine/base/module.h"
#include "platform/volume.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

class Avatar;
class PulseGlow;
class QTimer;

// One module row of the sidebar: icon, title, badge. The selection highlight
// behind it is painted by the sidebar, so it can glide between rows.
class SidebarRow : public QAbstractButton {
    Q_OBJECT

public:
    SidebarRow(Module module, QWidget* parent = nullptr);

    [[nodiscard]] Module module() const { return m_module; }
    void setSelected(bool selected);
    [[nodiscard]] bool selected() const { return m_selected; }
    void setBadge(std::optional<QString> badge);
    [[nodiscard]] std::optional<QString> badge() const { return m_badge; }
    void setTight(bool tight);
    // Glows and pops once per landed flight.
    void land();
    [[nodiscard]] int glows() const { return m_glows; }
    [[nodiscard]] int pops() const { return m_pops; }
    [[nodiscard]] bool hovered() const { return m_hover; }
    // The icon's scale now: pop and hover together.
    [[nodiscard]] double iconScale() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] static int heightFor(bool tight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pop();
    void paintRow(QPainter& painter);

    Module m_module;
    bool m_selected = false;
    bool m_tight = false;
    bool m_hover = false;
    std::optional<QString> m_badge;
    QString m_shownBadge; // kept while the badge fades out
    int m_glows = 0;
    int m_pops = 0;
    AnimatedValue m_hoverValue;
    AnimatedValue m_badgeValue;
    RestingPicture m_picture;
    QPointer<PulseGlow> m_pulse; // made on the first landing
    PopEffect m_pop;
};

// The profile row: avatar, first name or "Your profile", the gear.
class ProfileRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit ProfileRow(QWidget* parent = nullptr);

    void setSelected(bool selected);
    [[nodiscard]] bool selected() const { return m_selected; }
    // From the stored name and colour index; reads nothing itself.
    void setProfile(const QString& name, int colorIndex);
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] double gearAngle() const { return m_gear.value(); }
    [[nodiscard]] bool hovered() const { return m_hover; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_selected = false;
    bool m_hover = false;
    QString m_name;
    Avatar* m_avatar;
    AnimatedValue m_gear;
};

// The disk gauge: a ring of the used fraction, "{free} free", "of {total}",
// a chevron. Shows the reading it is given; asks for a new one (sampleDue)
// when shown and every 20 s while shown.
class DiskMini : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 20'000;

    explicit DiskMini(QWidget* parent = nullptr);

    void setSpace(const Volume::Space& space);
    [[nodiscard]] qint64 total() const { return m_total; }
    [[nodiscard]] qint64 free() const { return m_free; }
    [[nodiscard]] double usedFraction() const;
    [[nodiscard]] bool sampling() const;
    [[nodiscard]] QString freeText() const;
    [[nodiscard]] QString totalText() const;

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void sampleDue();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QTimer* m_timer;
    qint64 m_total = 0;
    qint64 m_free = 0;
    AnimatedValue m_hover;
    RestingPicture m_picture;

    void paintGauge(QPainter& painter);
};
