#pragma once

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThreadPool>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <atomic>
#include <memory>
#include <optional>

// The user defaults: a persistent store of small values under fixed keys, with
// an in-memory registration domain that answers for keys never written.
// Backed by an INI file, which keeps no types: every typed read parses what it
// finds and falls back when the stored text is not of the asked type.
// Safe to use from any thread. A write is answered at once from memory and
// reaches the disk behind it, on a writer thread of its own, so the thread
// that wrote never waits on the disk; flush() (called on quit and when the
// store ends) waits until every change is written. A write that does not
// reach the disk is kept, reported through writeFailed() and tried again
// with the next write or flush.
//
// Every write or removal announces its key through changed(), emitted on the
// thread that wrote, so a listener connected with the default connection
// type hears it on its own thread. A change of the registration domain is
// announced for each key whose answer it changes.
class Defaults : public QObject {
    Q_OBJECT

public:
    explicit Defaults(const QString& iniPath);
    ~Defaults() override;

    // The application's own store (the XDG config folder, under the
    // application name). Tests may replace it with one on a temporary file.
    static Defaults& standard();
    static void setStandard(std::shared_ptr<Defaults> defaults);
    // The store standard() answers with now; null before the first use, so
    // a scope that replaces it for a while can put back what it found.
    [[nodiscard]] static std::shared_ptr<Defaults> standardStore();
    // Counts replacements of the standard store, so readers that keep what
    // they read of it know when to read again. Never takes a lock.
    [[nodiscard]] static quint64 standardGeneration();

    // Gathers the announcements of the writes made on this thread while it
    // lives and sends them when it ends, once per key, in the order the keys
    // were first written: a bulk removal is heard once per key it takes.
    class Batch {
    public:
        explicit Batch(Defaults& defaults);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        friend class Defaults;
        Defaults& m_defaults;
        QStringList m_keys;
        Batch* m_outer;
    };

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

    // Waits for the writes under way, then writes on this thread what is
    // still waiting: true when every change made so far is on disk.
    [[nodiscard]] bool flush();

signals:
    // After the key's stored or registered answer may have changed.
    void changed(const QString& key);
    // A write did not reach the file; its changes wait for the next try.
    // Emitted on the thread that wrote (the writer's, or flush()'s caller).
    void writeFailed(const QString& fileName);

private:
    // One write or removal waiting for the disk: no value is a removal.
    struct Change {
        QString key;
        std::optional<QVariant> value;
    };

    void announce(const QString& key);
    void queue(Change change);
    bool writePending();

    mutable QMutex m_mutex;
    QString m_path;
    QVariantMap m_stored;
    QVariantMap m_registered;
    QList<Change> m_pending;
    bool m_writeQueued = false;
    // One write at a time, whether the writer's or flush()'s.
    QMutex m_diskMutex;
    QThreadPool m_writer;
};
