#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

// The desktop's own appearance settings through the settings portal
// (org.freedesktop.portal.Settings): the colour scheme and whether the
// desktop animates. Read once asynchronously, then followed live; absent
// until the portal answered, or where there is none.
class DesktopSettings : public QObject {
    Q_OBJECT

public:
    // `busAddress` empty: the session bus; else a private bus (tests).
    explicit DesktopSettings(QString busAddress = {}, QObject* parent = nullptr);
    ~DesktopSettings() override;

    // The one instance the app reads (on the session bus), made on first use.
    static DesktopSettings& instance();

    // The portal's "color-scheme": 1 prefers dark, 2 prefers light, 0 none.
    [[nodiscard]] std::optional<bool> prefersDark() const { return m_prefersDark; }
    // GNOME's "enable-animations"; absent where the desktop does not say.
    [[nodiscard]] std::optional<bool> animations() const { return m_animations; }

    // The scheme a "color-scheme" value asks for.
    [[nodiscard]] static std::optional<bool> darkFromScheme(uint scheme);

signals:
    void changed();

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    QString m_connectionName;
    QObject* m_listener = nullptr;
    std::optional<bool> m_prefersDark;
    std::optional<bool> m_animations;
};
