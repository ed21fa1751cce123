/*
 * Runs one tool as a child process through posix_spawn and collects its merged output. A pipe
 * carries standard output and error, and the parent reads it with poll until the tool closes its
 * end or the time budget runs out. It then waits, within the time left, for the tool to exit. A
 * tool late in writing or in exiting is stopped with its whole process group by stopGroup, which
 * reaps it, and the output counts only when it decodes as UTF-8.
 */
#include "platform/tool_runner.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace {

constexpr int kGraceMs = 1000;

// The environment of the child: ours, with the locale forced to C so the
// output can be parsed.
std::vector<QByteArray> childEnvironment()
{
    std::vector<QByteArray> env;
    // Every locale variable is dropped before LC_ALL=C and LANG=C are added, so the child sees one
    // value of each and never a duplicate.
    for (char** e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        if (entry.startsWith("LC_ALL=") || entry.startsWith("LANG=") || entry.startsWith("LANGUAGE="))
            continue;
        env.push_back(entry);
    }
    env.push_back("LC_ALL=C");
    env.push_back("LANG=C");
    return env;
}

// Waits for the child up to `ms` milliseconds; true when it was reaped.
bool reapWithin(pid_t pid, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // WNOHANG keeps each try from blocking. ECHILD means there is no such child left to wait
        // for, which also counts as reaped.
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        if (clock.elapsed() >= ms)
            return false;
        ::usleep(5000);
    }
}

// The negative pid signals the whole group; it is the group's id because the child was spawned as
// its own group leader. SIGKILL follows even after a reap within the grace second.
void stopGroup(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    if (reapWithin(pid, kGraceMs)) {
        ::kill(-pid, SIGKILL); // anything the tool left behind
        return;
    }
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

std::optional<QString> ToolRunner::run(const QString& path, const QStringList& args,
                                       double timeoutSeconds)
{
    const QByteArray file = QFile::encodeName(path);
    // Only an absolute path to an executable runs. posix_spawn, unlike posix_spawnp, never
    // searches PATH.
    if (!path.startsWith(QLatin1Char('/')) || ::access(file.constData(), X_OK) != 0)
        return std::nullopt;

    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of the child; only the dup2 copies become its standard output
    // and error.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child gets SIGPIPE and SIGTERM at their defaults and an empty mask. An ignored or
    // blocked signal inherited from this process could otherwise keep the tool from stopping.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0); // its own group, so a time-out stops its children too
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<QByteArray> argStore;
    argStore.push_back(file);
    for (const QString& a : args)
        argStore.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envStore = childEnvironment();
    std::vector<char*> envp;
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, file.constData(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }

    // A non-positive time-out gives a zero budget, so the loop ends at once and the tool is
    // stopped. For example, 2.5 seconds gives 2500 ms.
    const qint64 budgetMs = timeoutSeconds <= 0 ? 0 : static_cast<qint64>(timeoutSeconds * 1000.0);
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    bool finishedWriting = false;
    char buffer[65536];
    while (!finishedWriting) {
        const qint64 left = budgetMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd pfd{pipeFds[0], POLLIN, 0};
        // Each poll waits only for what is left of the budget, so all the reads together stay
        // within it.
        const int ready = ::poll(&pfd, 1, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0)
            break;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, n);
        else if (n == 0)
            finishedWriting = true;
        else if (errno != EINTR && errno != EAGAIN)
            break;
    }
    ::close(pipeFds[0]);

    // Closing its output is not exiting: give the tool what is left of its
    // time to exit, then stop it like any other late tool.
    constexpr qint64 kExitSlackMs = 100;
    // At least 100 ms is granted: with a 2000 ms budget and the pipe closed at 1950 ms, the tool
    // gets 100 ms rather than 50.
    const qint64 exitBudget = std::max(kExitSlackMs, budgetMs - clock.elapsed());
    if (!finishedWriting || !reapWithin(pid, static_cast<int>(exitBudget))) {
        stopGroup(pid);
        return std::nullopt;
    }

    // The whole buffer is decoded at once; any invalid sequence makes the result absent rather
    // than replaced.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(output);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
