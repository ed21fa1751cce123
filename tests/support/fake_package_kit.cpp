/*
 * Serves a fake PackageKit on a private D-Bus connection. CreateTransaction builds a
 * FakeTransaction at a fresh object path and exports its slots, and the client then calls Resolve,
 * RemovePackages or Cancel on that path. Transactions answer only with signals sent on the same
 * connection, closing with Finished. They record what they were asked into the public fields of
 * the FakePackageKit through raw pointers, so those fields must outlive every transaction;
 * parenting each transaction to the FakePackageKit keeps that order.
 */
#include "support/fake_package_kit.h"

#include <QtDBus/QDBusMessage>

namespace {

const QString kPackageKitService = QStringLiteral("org.freedesktop.PackageKit");
const QString kTransactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");

} // namespace

FakeTransaction::FakeTransaction(QDBusConnection bus, QString path, Answer answer, QStringList* removed,
                                 bool* cancelled, QList<bool>* flags, std::atomic_bool* asked, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_path(std::move(path)), m_answer(answer), m_removed(removed),
      m_cancelled(cancelled), m_flags(flags), m_asked(asked)
{
}

void FakeTransaction::Resolve(qulonglong /*filter*/, const QStringList& names)
{
    // Every name resolves, whatever the filter, to a package id built on it, e.g. "vlc" gives
    // "vlc;2.10;amd64;debian".
    for (const QString& name : names)
        emitSignal(QStringLiteral("Package"), {1u, name + QStringLiteral(";2.10;amd64;debian"), QString()});
    finish(1);
}

void FakeTransaction::RemovePackages(qulonglong /*flags*/, const QStringList& ids, bool allowDeps, bool autoremove)
{
    *m_flags = {allowDeps, autoremove};
    *m_asked = true;
    // The flags and the asked mark are written before any answer, so they are recorded even when
    // the removal is refused or left waiting.
    switch (m_answer) {
    case Answer::remove:
        *m_removed += ids;
        finish(1);
        break;
    case Answer::refuse:
        emitSignal(QStringLiteral("ErrorCode"), {48u, QStringLiteral("Failed to obtain authentication.")});
        finish(2);
        break;
    case Answer::waitForCancel:
        // No signal is sent here, so the client keeps waiting until Cancel arrives.
        m_waiting = true;
        break;
    }
}

void FakeTransaction::Cancel()
{
    *m_cancelled = true;
    // A Cancel on a transaction that isn't waiting only records the cancel and sends nothing.
    if (!m_waiting)
        return;
    emitSignal(QStringLiteral("ErrorCode"), {17u, QStringLiteral("The task was stopped successfully")});
    finish(3);
}

void FakeTransaction::emitSignal(const QString& name, const QVariantList& args)
{
    QDBusMessage signal = QDBusMessage::createSignal(m_path, kTransactionInterface, name);
    signal.setArguments(args);
    m_bus.send(signal);
}

void FakeTransaction::finish(uint exit)
{
    emitSignal(QStringLiteral("Finished"), {exit, 5u});
}

FakePackageKit::FakePackageKit(const QString& address, Answer answer)
    : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("fake-packagekit"))), m_answer(answer)
{
    m_bus.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), this, QDBusConnection::ExportAllSlots);
    m_bus.registerService(kPackageKitService);
}

FakePackageKit::~FakePackageKit()
{
    m_bus.unregisterService(kPackageKitService);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-packagekit"));
}

QDBusObjectPath FakePackageKit::CreateTransaction()
{
    // The counter goes up before use, so the first transaction lives at "/1_fake", the second at
    // "/2_fake".
    const QString path = QStringLiteral("/%1_fake").arg(++transactions);
    auto* transaction = new FakeTransaction(m_bus, path, m_answer, &removed, &cancelled, &flags, &asked, this);
    m_bus.registerObject(path, transaction, QDBusConnection::ExportAllSlots);
    return QDBusObjectPath(path);
}
