#include "platform/single_instance.h"

#include <QtCore/QDir>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <memory>

namespace {

const QByteArray kShow = QByteArrayLiteral("show");
// A running copy answers at once; a longer wait only delays a lone start.
constexpr int kConnectMilliseconds = 400;
constexpr int kLockMilliseconds = 3000;

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder))
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (m_folder.isEmpty())
        m_folder = QDir::tempPath();
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const { return m_folder + QStringLiteral("/tovalin.socket"); }

bool SingleInstance::askRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kConnectMilliseconds))
        return false;
    socket.write(kShow);
    socket.waitForBytesWritten(kConnectMilliseconds);
    socket.disconnectFromServer();
    return true;
}

SingleInstance::Role SingleInstance::claim()
{
    if (askRunningCopy())
        return Role::Secondary;
    QDir().mkpath(m_folder);
    // Two launches at once: the lock lets one listen while the other waits,
    // then finds the first one's socket and connects.
    QLockFile lock(m_folder + QStringLiteral("/tovalin.lock"));
    lock.setStaleLockTime(kLockMilliseconds);
    const bool locked = lock.tryLock(kLockMilliseconds);
    if (askRunningCopy())
        return Role::Secondary;
    // Nobody answers: whatever socket file is there is left from a crash.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        delete m_server;
        m_server = nullptr;
        return Role::Alone;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (locked)
        lock.unlock();
    return Role::Primary;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            // Never more than a short word: a peer cannot make us buffer.
            received->append(socket->read(kMaxMessage - received->size()));
            if (*received == kShow) {
                emit showRequested();
                socket->disconnectFromServer();
            } else if (received->size() >= kMaxMessage || !kShow.startsWith(*received)) {
                socket->disconnectFromServer();
            }
        });
    }
}
