#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusObjectPath>

#include <atomic>

// How the fake answers RemovePackages.
enum class Answer {
    remove,        // removes it
    refuse,        // the password was not given
    waitForCancel, // waits on the prompt until Cancel
};

// One transaction of the fake PackageKit.
class FakeTransaction : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")

public:
    FakeTransaction(QDBusConnection bus, QString path, Answer answer, QStringList* removed, bool* cancelled,
                    QList<bool>* flags, std::atomic_bool* asked, QObject* parent);

public slots:
    void Resolve(qulonglong filter, const QStringList& names);
    void RemovePackages(qulonglong flags, const QStringList& ids, bool allowDeps, bool autoremove);
    void Cancel();

private:
    void emitSignal(const QString& name, const QVariantList& args);
    void finish(uint exit);

    QDBusConnection m_bus;
    QString m_path;
    Answer m_answer;
    QStringList* m_removed;
    bool* m_cancelled;
    QList<bool>* m_flags;
    std::atomic_bool* m_asked;
    bool m_waiting = false;
};

// Plays PackageKit on a private bus, recording what it was asked. Its calls
// are served by the event loop of the thread that made it.
class FakePackageKit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")

public:
    FakePackageKit(const QString& address, Answer answer);
    ~FakePackageKit() override;

    QStringList removed;
    bool cancelled = false;
    QList<bool> flags;
    std::atomic_bool asked = false; // RemovePackages came (read from the uninstalling thread)
    int transactions = 0;

public slots:
    QDBusObjectPath CreateTransaction();

private:
    QDBusConnection m_bus;
    Answer m_answer;
};
