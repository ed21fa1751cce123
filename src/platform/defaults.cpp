#include "platform/defaults.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>

namespace {

QMutex g_standardMutex;
std::shared_ptr<Defaults> g_standard;

QString standardPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString app = QCoreApplication::applicationName().isEmpty()
        ? QStringLiteral("Tovalin")
        : QCoreApplication::applicationName();
    return config + QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".conf");
}

std::optional<bool> toBool(const QVariant& v)
{
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

std::optional<qint64> toInteger(const QVariant& v)
{
    if (!v.isValid() || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok && d >= -9.2e18 && d <= 9.2e18)
        return static_cast<qint64>(d);
    return std::nullopt;
}

std::optional<double> toDouble(const QVariant& v)
{
    if (!v.isValid() || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        return d;
    return std::nullopt;
}

} // namespace

Defaults::Defaults(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

Defaults& Defaults::standard()
{
    QMutexLocker lock(&g_standardMutex);
    if (!g_standard)
        g_standard = std::make_shared<Defaults>(standardPath());
    return *g_standard;
}

void Defaults::setStandard(std::shared_ptr<Defaults> defaults)
{
    QMutexLocker lock(&g_standardMutex);
    g_standard = std::move(defaults);
}

QVariant Defaults::object(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant stored = m_settings->value(key);
    if (stored.isValid())
        return stored;
    return m_registered.value(key);
}

bool Defaults::hasStoredValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

std::optional<bool> Defaults::boolValue(const QString& key) const { return toBool(object(key)); }
std::optional<qint64> Defaults::integer(const QString& key) const { return toInteger(object(key)); }
std::optional<double> Defaults::doubleValue(const QString& key) const { return toDouble(object(key)); }

std::optional<QString> Defaults::string(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    // QSettings reads a list back when the stored text had a comma.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return std::nullopt;
}

std::optional<QByteArray> Defaults::data(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

bool Defaults::boolValue(const QString& key, bool fallback) const { return boolValue(key).value_or(fallback); }
qint64 Defaults::integer(const QString& key, qint64 fallback) const { return integer(key).value_or(fallback); }
double Defaults::doubleValue(const QString& key, double fallback) const { return doubleValue(key).value_or(fallback); }
QString Defaults::string(const QString& key, const QString& fallback) const { return string(key).value_or(fallback); }

void Defaults::set(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
    m_settings->sync();
}

void Defaults::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
    m_settings->sync();
}

void Defaults::registerDefaults(const QVariantMap& values)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

void Defaults::clearRegistrationDomain()
{
    QMutexLocker lock(&m_mutex);
    m_registered.clear();
}

QString Defaults::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}
