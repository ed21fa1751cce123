#include "platform/single_instance.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kShow = QByteArrayLiteral("show");
// A running copy answers at once; a longer wait only delays a lone start.
constexpr int kConnectMilliseconds = 400;
constexpr int kLockMilliseconds = 3000;

// The socket's address, or nothing when the path does not fit one.
std::optional<sockaddr_un> addressOf(const QByteArray& path)
{
    sockaddr_un address{};
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return address;
}

bool connectTo(int fd, const sockaddr_un& address)
{
    int result = 0;
    do
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Held while a launch looks for a running copy and starts listening. The
// kernel lets go of it with the process, so a crash leaves nothing stale,
// and nothing is written (a lock file with contents is synced to the disk:
// tens of milliseconds on a busy one).
class LaunchLock {
public:
    LaunchLock(const QString& path, int waitMilliseconds)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            return;
        const QDeadlineTimer deadline(waitMilliseconds);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
                return;
            QThread::msleep(5);
        }
        m_locked = true;
    }
    ~LaunchLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // and with it the lock
    }
    LaunchLock(const LaunchLock&) = delete;
    LaunchLock& operator=(const LaunchLock&) = delete;

    [[nodiscard]] bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder))
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (m_folder.isEmpty())
        m_folder = QDir::tempPath();
}

SingleInstance::~SingleInstance()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    ::close(m_listener);
    // The next launch finds no socket instead of one nobody answers.
    ::unlink(QFile::encodeName(socketPath()).constData());
}

QString SingleInstance::socketPath() const { return m_folder + QStringLiteral("/tovalin.socket"); }

bool SingleInstance::askRunningCopy() const
{
    const std::optional<sockaddr_un> address = addressOf(QFile::encodeName(socketPath()));
    if (!address)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto done = qScopeGuard([fd] { ::close(fd); });
    // A copy that stopped answering must not hold this launch up for long.
    const timeval limit{0, kConnectMilliseconds * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    if (!connectTo(fd, *address))
        return false;
    return ::send(fd, kShow.constData(), std::size_t(kShow.size()), MSG_NOSIGNAL) == kShow.size();
}

SingleInstance::Role SingleInstance::claim()
{
    if (askRunningCopy())
        return Role::Secondary;
    QDir().mkpath(m_folder);
    // Two launches at once: the lock lets one listen while the other waits,
    // then finds the first one's socket and connects.
    const LaunchLock lock(m_folder + QStringLiteral("/tovalin.lock"), kLockMilliseconds);
    if (askRunningCopy())
        return Role::Secondary;
    return listen() ? Role::Primary : Role::Alone;
}

bool SingleInstance::listen()
{
    const QByteArray path = QFile::encodeName(socketPath());
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return false;
    // The socket is made in a folder only this user can enter and moved into
    // place readable and writable by this user alone: no other user's
    // process can reach it, even for a moment.
    QByteArray scratch = QFile::encodeName(m_folder) + "/.tovalin-XXXXXX";
    if (!::mkdtemp(scratch.data()))
        return false;
    const auto removeScratch = qScopeGuard([&scratch] { ::rmdir(scratch.constData()); });
    const QByteArray made = scratch + "/socket";
    const std::optional<sockaddr_un> madeAddress = addressOf(made);
    if (!madeAddress)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*madeAddress), sizeof(*madeAddress)) != 0 ||
        ::chmod(made.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0 ||
        // Nobody answered: whatever socket file is there is left from a crash.
        ::rename(made.constData(), path.constData()) != 0) {
        ::close(fd);
        ::unlink(made.constData());
        return false;
    }
    m_listener = fd;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    for (;;) {
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: every waiting launch was taken
        }
        // Only this user's launches are heard, whatever the socket's
        // permissions say.
        ucred credentials{};
        socklen_t length = sizeof(credentials);
        if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != ::getuid()) {
            ::close(peer);
            continue;
        }
        auto* notifier = new QSocketNotifier(qintptr(peer), QSocketNotifier::Read, this);
        auto received = std::make_shared<QByteArray>();
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier, peer, received] {
            // Never more than a short word: a peer cannot make us buffer.
            char buffer[kMaxMessage];
            const qsizetype room = kMaxMessage - received->size();
            const ssize_t got = ::recv(peer, buffer, std::size_t(room), 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (got > 0)
                received->append(buffer, got);
            const bool show = *received == kShow;
            if (show || got <= 0 || received->size() >= kMaxMessage || !kShow.startsWith(*received)) {
                notifier->setEnabled(false);
                notifier->deleteLater();
                ::close(peer);
                if (show)
                    emit showRequested();
            }
        });
    }
}
