#pragma once

#include <QtCore/QMutex>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

// The user defaults: a persistent store of small values under fixed keys, with
// an in-memory registration domain that answers for keys never written.
// Backed by an INI file, which keeps no types: every typed read parses what it
// finds and falls back when the stored text is not of the asked type.
// Safe to use from any thread; every write goes to disk at once.
class Defaults {
public:
    explicit Defaults(const QString& iniPath);

    // The application's own store (the XDG config folder, under the
    // application name). Tests may replace it with one on a temporary file.
    static Defaults& standard();
    static void setStandard(std::shared_ptr<Defaults> defaults);

    // The stored value, else the registered one, else an invalid QVariant.
    [[nodiscard]] QVariant object(const QString& key) const;
    // Only what was stored, ignoring the registration domain.
    [[nodiscard]] bool hasStoredValue(const QString& key) const;

    [[nodiscard]] std::optional<bool> boolValue(const QString& key) const;
    [[nodiscard]] std::optional<qint64> integer(const QString& key) const;
    [[nodiscard]] std::optional<double> doubleValue(const QString& key) const;
    [[nodiscard]] std::optional<QString> string(const QString& key) const;
    [[nodiscard]] std::optional<QByteArray> data(const QString& key) const;

    [[nodiscard]] bool boolValue(const QString& key, bool fallback) const;
    [[nodiscard]] qint64 integer(const QString& key, qint64 fallback) const;
    [[nodiscard]] double doubleValue(const QString& key, double fallback) const;
    [[nodiscard]] QString string(const QString& key, const QString& fallback) const;

    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Adds to the registration domain (never written to disk).
    void registerDefaults(const QVariantMap& values);
    void clearRegistrationDomain();

    [[nodiscard]] QString fileName() const;

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
};
