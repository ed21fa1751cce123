#pragma once

#include "design/motion/animated_value.h"
#include "inspection/security/launch_item.h"
#include "inspection/security/protection.h"
#include "inspection/security/signed_thing.h"

#include <QtWidgets/QWidget>

#include <functional>

class AppModel;
class Card;
class SettingsGroup;
class GhostButton;
class QAbstractButton;
class QVBoxLayout;
class SymbolButton;
template <typename Key>
class KeyedColumn;

// The four groups under the security screen's summary. Each is set from the
// model's lists; only the start group keeps a state of its own (whether the
// items signed by known developers show), dropped with the screen.

// One row per protection: its state, its explanation, and "Turn on" where
// the desktop has a pane for it.
class ProtectionsGroup : public QWidget {
    Q_OBJECT

public:
    explicit ProtectionsGroup(QWidget* parent = nullptr);
    void set(const QList<Protection>& protections);
    [[nodiscard]] const QList<Protection>& protections() const { return m_protections; }
    // The kinds that offer "Turn on" now, in row order.
    [[nodiscard]] const QList<Protection::Kind>& turnOnKinds() const { return m_turnOn; }

private:
    QList<Protection> m_protections;
    QList<QWidget*> m_rows;
    QList<Protection::Kind> m_turnOn;
    SettingsGroup* m_group = nullptr;
};

// What starts on its own: the flagged items, then behind a disclosure the
// ones signed by known developers.
class StartGroup : public QWidget {
    Q_OBJECT

public:
    explicit StartGroup(AppModel& model, QWidget* parent = nullptr);
    void set(const QList<LaunchItem>& flagged, const QList<LaunchItem>& ok);

    [[nodiscard]] bool showOK() const { return m_showOK; }
    [[nodiscard]] QAbstractButton* disclosure() const { return m_disclosure; }
    [[nodiscard]] QStringList flaggedIds() const;
    [[nodiscard]] QStringList okIds() const;
    [[nodiscard]] bool showsAllClear() const;
    // The chevron's turn: 0 closed, 180 open (animated).
    [[nodiscard]] double chevronAngle() const { return m_angle.value(); }

private:
    void toggle();
    void showOk();

    AppModel& m_model;
    bool m_showOK = false;
    QList<LaunchItem> m_ok;
    QWidget* m_allClear = nullptr;
    KeyedColumn<QString>* m_flagged = nullptr;
    QWidget* m_disclosureBlock = nullptr;
    QAbstractButton* m_disclosure = nullptr;
    KeyedColumn<QString>* m_okRows = nullptr;
    AnimatedValue m_angle;
};

// The apps with a broken or missing signature.
class AppsGroup : public QWidget {
    Q_OBJECT

public:
    explicit AppsGroup(QWidget* parent = nullptr);
    void set(const QList<SignedThing>& apps);
    [[nodiscard]] QStringList rowIds() const;

private:
    KeyedColumn<QString>* m_rows = nullptr;
};

// The runnable installers in Downloads, each one to send to the quarantine.
class InstallersGroup : public QWidget {
    Q_OBJECT

public:
    explicit InstallersGroup(AppModel& model, QWidget* parent = nullptr);
    void set(const QList<SignedThing>& risks, bool moving);
    [[nodiscard]] QStringList rowIds() const;
    [[nodiscard]] QWidget* row(const QString& path) const;

private:
    AppModel& m_model;
    KeyedColumn<QString>* m_rows = nullptr;
};
