/*
 * Routes each reveal request first to the test shower when one is installed, otherwise to an
 * asynchronous ShowItems call on the chosen bus. A missing bus or an error reply, timeouts
 * included, leads to the fallback. The fallback opens the first item's parent folder through the
 * installed opener and, failing that, hands the paths to the failure report. The three hooks live
 * in function-local static slots read at each use, so a replacement takes effect from the next
 * request.
 */
#include "platform/file_reveal.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace FileReveal {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kInterface = QStringLiteral("org.freedesktop.FileManager1");

// Reports the failure when there is no opener, when the folder URL is invalid (empty paths or an
// empty first path), or when the opener returns false.
void fallBack(const QStringList& paths)
{
    const Opener opener = openerSlot().get();
    const QUrl folder = fallbackFolder(paths);
    if (opener && folder.isValid() && opener(folder))
        return;
    // Nothing answered: the person asked, so they hear that it didn't happen.
    if (const FailureReport report = failureSlot().get())
        report(paths);
}

QDBusConnection connectionFor(const QString& busAddress)
{
    if (busAddress.isEmpty())
        return QDBusConnection::sessionBus();
    // Qt hands back the existing connection for a name already in use, so repeated reveals on one
    // address share a single connection.
    return QDBusConnection::connectToBus(busAddress, QStringLiteral("tovalin-reveal-") + busAddress);
}

} // namespace

OverrideSlot<Shower>& showerSlot()
{
    static OverrideSlot<Shower> slot;
    return slot;
}

OverrideSlot<Opener>& openerSlot()
{
    static OverrideSlot<Opener> slot;
    return slot;
}

OverrideSlot<FailureReport>& failureSlot()
{
    static OverrideSlot<FailureReport> slot;
    return slot;
}

void setFallbackOpener(Opener opener) { openerSlot().exchange(std::move(opener)); }

void setFailureReport(FailureReport report) { failureSlot().exchange(std::move(report)); }

QStringList uris(const QStringList& paths)
{
    QStringList out;
    out.reserve(paths.size());
    for (const QString& path : paths)
        out.append(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
    return out;
}

QUrl fallbackFolder(const QStringList& paths)
{
    if (paths.isEmpty() || paths.first().isEmpty())
        return {};
    // The parent even when the item is a folder: the user sees it among its neighbours.
    const QString parent = QFileInfo(QDir::cleanPath(paths.first())).absolutePath();
    return QUrl::fromLocalFile(parent);
}

void show(const QStringList& paths) { show(paths, QString()); }

void show(const QStringList& paths, const QString& busAddress)
{
    // An empty request is dropped silently, without a report.
    if (paths.isEmpty())
        return;
    if (const Shower shower = showerSlot().get()) {
        shower(paths);
        return;
    }
    QDBusConnection bus = connectionFor(busAddress);
    if (!bus.isConnected()) {
        fallBack(paths);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ShowItems"));
    // The second argument is an empty startup id.
    call << uris(paths) << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kTimeoutMs));
    // paths is copied into the lambda because show() returns before the reply arrives. The watcher
    // deletes itself once it has answered.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [paths](QDBusPendingCallWatcher* done) {
        // A timeout arrives here too, as an error reply.
        if (done->isError())
            fallBack(paths);
        done->deleteLater();
    });
}

} // namespace FileReveal
