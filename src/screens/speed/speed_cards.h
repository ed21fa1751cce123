#pragma once

#include "design/components/card.h"
#include "design/motion/animated_value.h"
#include "screens/speed/speed_rows.h"

#include <functional>

class AppModel;
class BusyBar;
class FitLabel;
class PrimaryButton;
class GhostButton;
class QLabel;
template <typename Key>
class KeyedColumn;

// The four cards under the speed screen's gauges. Each is set from the
// screen's last sample and the model; none keeps data of its own.

// What slows the computer now: "Measuring…", the all-clear line, or one row
// per finding (kept by id; a new one fades in, one that goes fades out).
class FindingsCard : public Card {
    Q_OBJECT

public:
    using Act = std::function<void(const SpeedRows::Finding& finding)>;

    explicit FindingsCard(Act act, QWidget* parent = nullptr);

    // `canQuit`: a quit request can reach other apps' windows; else the
    // heavy-app findings offer no button.
    void set(bool measured, const QList<SpeedRows::Finding>& findings, bool canQuit);

    [[nodiscard]] QStringList rowIds() const;
    [[nodiscard]] QWidget* row(const QString& id) const;
    [[nodiscard]] bool showsMeasuring() const;
    [[nodiscard]] bool showsAllClear() const;

private:
    Act m_act;
    QLabel* m_measuring = nullptr;
    QWidget* m_allClear = nullptr;
    KeyedColumn<QString>* m_rows = nullptr;
};

// The running apps with the most memory, at most ten, each with "Quit".
class AppsCard : public Card {
    Q_OBJECT

public:
    using Quit = std::function<void(const AppUsage& app)>;

    explicit AppsCard(Quit quit, QWidget* parent = nullptr);

    // Later samples (Anim::Normal) slide the rows that change place. Until
    // `measured`, an empty list reads "Measuring…"; after, that no app is open.
    void set(const QList<AppUsage>& apps, bool measured, bool canQuit, Anim anim = Anim::Instant);

    [[nodiscard]] QList<qint32> rowIds() const;
    [[nodiscard]] QWidget* row(qint32 pid) const;
    [[nodiscard]] bool showsMeasuring() const;
    // A sample came in with no open app.
    [[nodiscard]] bool showsNoApps() const;

private:
    Quit m_quit;
    bool m_sampled = false; // a sample came in
    QLabel* m_measuring = nullptr;
    KeyedColumn<qint32>* m_rows = nullptr;
};

// The items that start on their own, one launch row each.
class StartItemsCard : public Card {
    Q_OBJECT

public:
    explicit StartItemsCard(AppModel& model, QWidget* parent = nullptr);

    void set(const QList<LaunchItem>& items, bool scanned);

    [[nodiscard]] QStringList rowIds() const;
    [[nodiscard]] QWidget* row(const QString& id) const;
    [[nodiscard]] bool showsEmpty() const;
    [[nodiscard]] GhostButton* loginItemsButton() const { return m_loginItems; }

private:
    AppModel& m_model;
    QLabel* m_empty = nullptr;
    GhostButton* m_loginItems = nullptr;
    KeyedColumn<QString>* m_rows = nullptr;
};

// The caches of closed apps: find them, or review them on the cleanup screen.
class CachesCard : public Card {
    Q_OBJECT

public:
    explicit CachesCard(AppModel& model, QWidget* parent = nullptr);

    void refresh();
    [[nodiscard]] PrimaryButton* button() const { return m_button; }
    [[nodiscard]] QLabel* detail() const { return m_detail; }
    // The moving bar under the texts while the caches are being looked for.
    [[nodiscard]] BusyBar* busy() const { return m_busy; }

private:
    AppModel& m_model;
    QLabel* m_detail = nullptr;
    BusyBar* m_busy = nullptr;
    PrimaryButton* m_button = nullptr;
};
