#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantMap>

// The app's updater. Updates come from the system's package manager here, so
// no updater is configured: no check can start and nothing checks on its own.
class Updates : public QObject {
    Q_OBJECT

public:
    static Updates& shared();

    // Both the feed address ("SUFeedURL") and the signing key
    // ("SUPublicEDKey") are non-empty strings in the app's information.
    [[nodiscard]] static bool configured(const QVariantMap& info);

    [[nodiscard]] bool canCheck() const { return m_canCheck; }
    [[nodiscard]] bool automatic() const { return m_automatic; }
    // Without an updater only the flag changes.
    void setAutomatic(bool automatic);
    // Nothing happens without an updater.
    void checkForUpdates();

signals:
    void canCheckChanged(bool canCheck);
    void automaticChanged(bool automatic);

private:
    Updates() = default;

    bool m_canCheck = false;
    bool m_automatic = false;
};
