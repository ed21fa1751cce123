/*
 * Implements the settings store. The constructor loads the whole INI file into m_stored, and reads
 * answer from m_stored and then m_registered under m_mutex. set and remove update memory at once
 * and queue a Change for a single-thread pool, which lays the pending changes over a fresh read of
 * the file. announce either emits changed or, while a Batch for the same store is open on the
 * thread, records the key for that Batch to emit when it ends. A process-wide standard store is
 * created lazily under a mutex, counted by a generation number and flushed by a Qt post routine.
 */
#include "platform/defaults.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace {

QMutex g_standardMutex;
std::shared_ptr<Defaults> g_standard;
// g_standard is guarded by g_standardMutex. The generation starts at 1 and rises by one each time
// standard() creates the store or setStandard() replaces it.
std::atomic<quint64> g_standardGeneration{1};

// The innermost open batch of this thread, whichever store it gathers for.
thread_local Defaults::Batch* t_batch = nullptr;

QString standardPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty application name falls back to a fixed name, giving <config>/<name>/<name>.conf.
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
    // Text is compared after trimming and lowercasing, and only true, 1, false and 0 count, so
    // "yes" reads as absent.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    // Other types, such as numbers, read as true when they convert to a nonzero integer.
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

std::optional<qint64> toInteger(const QVariant& v)
{
    // A bool is refused, so a stored true never reads as the integer 1.
    if (!v.isValid() || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    // Text that is not an integer is tried as a double and truncated toward zero, so "2.9" gives
    // 2; the ±9.2e18 bound keeps the cast within qint64.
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
{
    // Read once: from here on the file is only written.
    const QSettings file(iniPath, QSettings::IniFormat);
    // fileName() reports the path as QSettings resolved it, and writePending() reopens that same
    // path.
    m_path = file.fileName();
    for (const QString& key : file.allKeys())
        m_stored.insert(key, file.value(key));
    // One writer, so the changes reach the file in the order they were made.
    m_writer.setMaxThreadCount(1);
    // The store may first be made on a pool thread that ends before it:
    // it lives with the application instead.
    if (QCoreApplication* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

Defaults::~Defaults()
{
    // What could not be written now is reported through writeFailed().
    (void)flush();
}

namespace {

// The standard store's last writes land while the application still
// stands: the file machinery is gone by the time static objects end.
void flushStandard()
{
    if (const std::shared_ptr<Defaults> store = Defaults::standardStore())
        (void)store->flush();
}

void flushStandardOnExit()
{
    // The function-local static registers the post routine only once, however often standard() or
    // setStandard() run.
    static const bool added = (qAddPostRoutine(flushStandard), true);
    Q_UNUSED(added);
}

} // namespace

Defaults& Defaults::standard()
{
    // The post routine is registered before any store exists, so a store made or set later is
    // still flushed at exit.
    flushStandardOnExit();
    QMutexLocker lock(&g_standardMutex);
    if (!g_standard) {
        // The store is made on first use; holding it by shared pointer lets standardStore()
        // callers keep a replaced store alive.
        g_standard = std::make_shared<Defaults>(standardPath());
        g_standardGeneration.fetch_add(1);
    }
    return *g_standard;
}

void Defaults::setStandard(std::shared_ptr<Defaults> defaults)
{
    flushStandardOnExit();
    QMutexLocker lock(&g_standardMutex);
    g_standard = std::move(defaults);
    g_standardGeneration.fetch_add(1);
}

std::shared_ptr<Defaults> Defaults::standardStore()
{
    QMutexLocker lock(&g_standardMutex);
    return g_standard;
}

quint64 Defaults::standardGeneration() { return g_standardGeneration.load(std::memory_order_acquire); }

// Batches nest as a per-thread stack: each remembers the batch open before it and becomes the
// innermost.
Defaults::Batch::Batch(Defaults& defaults) : m_defaults(defaults), m_outer(t_batch) { t_batch = this; }

Defaults::Batch::~Batch()
{
    // The batch pops itself before announcing, so its keys go to the next outer batch of the same
    // store if there is one; otherwise they are emitted.
    t_batch = m_outer;
    for (const QString& key : std::as_const(m_keys))
        m_defaults.announce(key);
}

void Defaults::announce(const QString& key)
{
    // Walks outward from the innermost batch; the first batch for this store takes the key once,
    // which keeps first-write order. If no batch matches, the signal is emitted now on the calling
    // thread.
    for (Batch* batch = t_batch; batch; batch = batch->m_outer) {
        if (&batch->m_defaults == this) {
            if (!batch->m_keys.contains(key))
                batch->m_keys.append(key);
            return;
        }
    }
    emit changed(key);
}

QVariant Defaults::object(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto stored = m_stored.constFind(key);
    if (stored != m_stored.cend())
        return *stored;
    return m_registered.value(key);
}

bool Defaults::hasStoredValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_stored.contains(key);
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
    // Memory is updated first and the announcement comes after queue() has released m_mutex, so a
    // listener can read the new value from its slot without deadlocking.
    queue({key, value});
    announce(key);
}

void Defaults::remove(const QString& key)
{
    queue({key, std::nullopt});
    announce(key);
}

void Defaults::queue(Change change)
{
    QMutexLocker lock(&m_mutex);
    if (change.value) {
        m_stored.insert(change.key, *change.value);
    } else {
        // Like the file's own removal: the key and every key under it.
        const QString under = change.key + QLatin1Char('/');
        // An empty key clears every stored key. For example, removing "view" also drops
        // "view/width" but keeps "viewer".
        m_stored.removeIf([&](const auto& item) {
            return change.key.isEmpty() || item.key() == change.key || item.key().startsWith(under);
        });
    }
    m_pending.append(std::move(change));
    // A single pool task drains everything pending, so changes queued before it runs go along with
    // it instead of starting another task.
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    m_writer.start([this] { (void)writePending(); });
}

bool Defaults::writePending()
{
    // The disk lock is taken before the swap, so the writer and flush() apply their batches one at
    // a time, in the order they took them.
    const QMutexLocker disk(&m_diskMutex);
    QList<Change> changes;
    {
        const QMutexLocker lock(&m_mutex);
        changes.swap(m_pending);
        // The flag is cleared under the same lock as the swap, so a change queued after this point
        // starts a new task.
        m_writeQueued = false;
    }
    if (changes.isEmpty())
        return true;
    // The file is read again and the changes laid over it, so what another
    // process wrote in the meantime stays; it is replaced in one step.
    QSettings file(m_path, QSettings::IniFormat);
    for (const Change& change : std::as_const(changes)) {
        if (change.value)
            file.setValue(change.key, *change.value);
        else
            file.remove(change.key);
    }
    file.sync();
    if (file.status() != QSettings::AccessError)
        return true;
    {
        const QMutexLocker lock(&m_mutex);
        // Failed changes go back in front of any queued since the swap, so a retry keeps the
        // original order. Nothing is retried here; the next queue() or flush() does that.
        m_pending = changes + m_pending;
    }
    emit writeFailed(m_path);
    return false;
}

bool Defaults::flush()
{
    // Waits for the writer task first so its batch reaches the file, then writes what is still
    // pending on this thread; the result is true when nothing was pending.
    m_writer.waitForDone();
    return writePending();
}

void Defaults::registerDefaults(const QVariantMap& values)
{
    QStringList touched;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const auto old = m_registered.constFind(it.key());
            // Registering an equal value again changes nothing and announces nothing.
            if (old != m_registered.cend() && *old == it.value())
                continue;
            m_registered.insert(it.key(), it.value());
            // A stored value hides the registered one, so only keys without a stored value are
            // announced.
            if (!m_stored.contains(it.key()))
                touched.append(it.key());
        }
    }
    // Keys are announced only after m_mutex is released, so listeners may read the store from
    // their slots.
    for (const QString& key : std::as_const(touched))
        announce(key);
}

void Defaults::clearRegistrationDomain()
{
    QStringList touched;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_registered.cbegin(); it != m_registered.cend(); ++it) {
            // Only keys that have no stored value change their answer when the domain is cleared.
            if (!m_stored.contains(it.key()))
                touched.append(it.key());
        }
        m_registered.clear();
    }
    for (const QString& key : std::as_const(touched))
        announce(key);
}

QString Defaults::fileName() const
{
    return m_path;
}
