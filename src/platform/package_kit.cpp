/*
 * Removes one installed package through PackageKit on the system bus, or on a test bus whose
 * address is set in busSlot(). remove() first checks that the service is running or can be
 * started. It then runs a Resolve transaction to find the installed package ids whose name field
 * equals the name asked for, and passes those ids to a RemovePackages transaction. run() performs
 * each transaction: it creates the transaction, listens to its signals, calls the method
 * asynchronously and spins a local event loop until the transaction finishes, the service leaves
 * the bus or the call fails. failure() turns the collected error code, call error name or exit
 * code into an Outcome.
 */
#include "platform/package_kit.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusServiceWatcher>

#include <climits>
#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.PackageKit");
const QString kPath = QStringLiteral("/org/freedesktop/PackageKit");
const QString kInterface = QStringLiteral("org.freedesktop.PackageKit");
const QString kTransaction = QStringLiteral("org.freedesktop.PackageKit.Transaction");

// PackageKit's numbers (its enumerations as the D-Bus API carries them).
constexpr quint64 kFilterInstalled = quint64{1} << 2;
constexpr uint kExitSuccess = 1;
constexpr uint kExitCancelled = 3;
constexpr uint kErrorPackageNotInstalled = 7;
constexpr uint kErrorPackageNotFound = 8;
constexpr uint kErrorDepResolution = 13;
constexpr uint kErrorTransactionCancelled = 17;
constexpr uint kErrorCannotRemoveSystemPackage = 20;
constexpr uint kErrorNotAuthorized = 48;

// How often a waiting transaction asks whether the user cancelled.
constexpr int kPollMilliseconds = 100;
// Calls that start a transaction answer at once; the one that may wait for
// the password prompt is given all the time it needs.
constexpr int kCallMilliseconds = 25'000;
constexpr int kNoTimeout = INT_MAX;

QDBusConnection connection()
{
    // The connection name includes the address, so each test bus is opened under a name of its own
    // that later calls can find again.
    const QString address = PackageKit::busSlot().get();
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(address, QStringLiteral("tovalin-packagekit-") + address);
}

// Collects what one transaction says until it finishes.
class TransactionListener : public QObject {
    Q_OBJECT

public:
    QStringList packageIds;
    bool finished = false;
    uint exit = 0;
    std::optional<uint> error;
    QString errorDetails;

signals:
    void done();

public slots:
    // Every id that the Package signal reports is kept here; remove() filters out names that do
    // not match and any repeats.
    void onPackage(uint /*info*/, const QString& packageId, const QString& /*summary*/) { packageIds << packageId; }
    void onErrorCode(uint code, const QString& details)
    {
        // Only the first ErrorCode and its details are kept.
        if (!error) {
            error = code;
            errorDetails = details;
        }
    }
    void onFinished(uint exitCode, uint /*runtime*/)
    {
        finished = true;
        exit = exitCode;
        emit done();
    }
};

struct Ended {
    bool finished = false; // false: PackageKit went away or never answered
    uint exit = 0;
    std::optional<uint> error;
    QString details;
    QStringList packageIds;
    QString callError;
    QString callErrorName;
};

// Runs one transaction: creates it, calls `method` on it and waits, without a
// time-out, for it to finish; cancels it once `cancelled` answers true.
Ended run(QDBusConnection bus, const QString& method, const QVariantList& arguments,
          const std::function<bool()>& cancelled)
{
    Ended ended;
    const QDBusMessage create = bus.call(
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateTransaction")),
        QDBus::Block, kCallMilliseconds);
    // An error reply or an empty reply leaves finished false, so failure() answers failed and
    // carries the bus error message.
    if (create.type() != QDBusMessage::ReplyMessage || create.arguments().isEmpty()) {
        ended.callError = create.errorMessage();
        return ended;
    }
    const QString path = create.arguments().first().value<QDBusObjectPath>().path();
    if (path.isEmpty())
        return ended;

    TransactionListener listener;
    // The signal connections are made before the method is called, so no Package or Finished
    // signal sent early is lost.
    const auto listen = [&](const char* name, const char* slot) {
        bus.connect(kService, path, kTransaction, QString::fromLatin1(name), &listener, slot);
    };
    listen("Package", SLOT(onPackage(uint, QString, QString)));
    listen("ErrorCode", SLOT(onErrorCode(uint, QString)));
    listen("Finished", SLOT(onFinished(uint, uint)));

    QEventLoop loop;
    QObject::connect(&listener, &TransactionListener::done, &loop, &QEventLoop::quit);
    // If PackageKit leaves the bus, the loop quits with finished still false, and failure()
    // answers failed.
    QDBusServiceWatcher watcher(kService, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kTransaction, method);
    call.setArguments(arguments);
    // This lets PackageKit bring up the password prompt. kNoTimeout keeps the reply from expiring
    // while the prompt waits for the user.
    call.setInteractiveAuthorizationAllowed(true);
    QDBusPendingCallWatcher reply(bus.asyncCall(call, kNoTimeout));
    // A successful reply does not quit the loop; only Finished, the service leaving the bus or an
    // error reply ends the wait.
    QObject::connect(&reply, &QDBusPendingCallWatcher::finished, &loop, [&] {
        if (reply.isError()) {
            ended.callError = reply.error().message();
            ended.callErrorName = reply.error().name();
            loop.quit();
        }
    });

    bool cancelSent = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Cancel is sent only once, without waiting for its reply. The loop still waits for
        // Finished, which then carries the cancelled exit or error.
        if (cancelSent || !cancelled || !cancelled())
            return;
        cancelSent = true;
        bus.asyncCall(QDBusMessage::createMethodCall(kService, path, kTransaction, QStringLiteral("Cancel")));
    });
    poll.start(kPollMilliseconds);
    // The loop is skipped when Finished has already arrived or the call already failed, because in
    // those cases nothing would quit it.
    if (!listener.finished && ended.callError.isEmpty())
        loop.exec();

    ended.finished = listener.finished;
    ended.exit = listener.exit;
    ended.error = listener.error;
    ended.details = listener.errorDetails;
    ended.packageIds = listener.packageIds;
    return ended;
}

PackageKit::Result failure(const Ended& ended)
{
    using PackageKit::Outcome;
    // PackageKit's own error details are preferred over the bus error message.
    const QString detail = !ended.details.isEmpty() ? ended.details : ended.callError;
    if (ended.error) {
        switch (*ended.error) {
        case kErrorNotAuthorized:
            return {Outcome::refused, detail};
        case kErrorTransactionCancelled:
            return {Outcome::cancelled, detail};
        case kErrorDepResolution:
        case kErrorCannotRemoveSystemPackage:
            return {Outcome::dependents, detail};
        case kErrorPackageNotInstalled:
        case kErrorPackageNotFound:
            return {Outcome::notFound, detail};
        default:
            break;
        }
    }
    // Refused before the transaction started (the policy said no).
    if (ended.callErrorName.contains(QLatin1String("RefusedByPolicy"))
        || ended.callErrorName.contains(QLatin1String("NotAuthorized")))
        return {Outcome::refused, detail};
    // A transaction that finished with the cancelled exit code but sent no error code still counts
    // as cancelled.
    if (ended.finished && ended.exit == kExitCancelled)
        return {Outcome::cancelled, detail};
    return {Outcome::failed, detail};
}

} // namespace

OverrideSlot<QString>& PackageKit::busSlot()
{
    static OverrideSlot<QString> slot;
    return slot;
}

bool PackageKit::available()
{
    const QDBusConnection bus = connection();
    if (!bus.isConnected() || bus.interface() == nullptr)
        return false;
    if (bus.interface()->isServiceRegistered(kService).value())
        return true;
    // A name that is only activatable counts as available, because the bus can start the service
    // when it is called.
    return bus.interface()->activatableServiceNames().value().contains(kService);
}

PackageKit::Result PackageKit::remove(const QString& name, const std::function<bool()>& cancelled)
{
    if (!available())
        return {Outcome::unavailable, {}};
    const QDBusConnection bus = connection();
    // Cancellation is checked before each transaction starts.
    if (cancelled && cancelled())
        return {Outcome::cancelled, {}};

    // The installed package's id ("name;version;arch;data").
    const Ended resolved = run(bus, QStringLiteral("Resolve"),
                               {QVariant::fromValue(kFilterInstalled), QVariant::fromValue(QStringList{name})}, {});
    if (!resolved.finished || resolved.exit != kExitSuccess)
        return failure(resolved);
    QStringList ids;
    // Only ids whose first ';' field equals the name are kept. For "vim",
    // "vim;9.0;x86_64;installed" is kept and "vim-tiny;..." is not.
    for (const QString& id : resolved.packageIds)
        if (id.section(QLatin1Char(';'), 0, 0) == name && !ids.contains(id))
            ids << id;
    // A Resolve that succeeds but returns no matching id counts as notFound.
    if (ids.isEmpty())
        return {Outcome::notFound, {}};
    if (cancelled && cancelled())
        return {Outcome::cancelled, {}};

    // The two false values turn off allow_deps and autoremove, so nothing besides the named
    // package is removed.
    const Ended removed = run(bus, QStringLiteral("RemovePackages"),
                              {QVariant::fromValue(quint64{0}), QVariant::fromValue(ids), QVariant(false),
                               QVariant(false)},
                              cancelled);
    // Only a finished transaction with the success exit code counts as removed; anything else goes
    // through failure().
    if (removed.finished && removed.exit == kExitSuccess)
        return {Outcome::removed, {}};
    return failure(removed);
}

#include "package_kit.moc"
