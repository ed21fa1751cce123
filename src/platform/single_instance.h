#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QSocketNotifier;

// One running copy per user. A launch first tries to reach a running copy and
// asks it to show itself; only when none answers does it become the one copy
// and listen for later launches. A stale socket left by a crash is taken over.
// A Unix socket of the platform's own, reachable by this user only.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        Primary,   // the one copy: listening for later launches
        Secondary, // another copy runs and was asked to show its window
        Alone,     // no socket could be made: runs without the guard
    };

    // The largest message a launch may send; anything else is ignored.
    static constexpr int kMaxMessage = 16;

    // `folder` holds the socket and its lock; empty: the user's runtime folder.
    explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this launch's role; call once, before the window exists.
    Role claim();

    [[nodiscard]] QString socketPath() const;

signals:
    // A later launch asked for the window.
    void showRequested();

private:
    [[nodiscard]] bool askRunningCopy() const;
    // Listens on the socket path, taking over a socket left there.
    bool listen();
    void accept();

    QString m_folder;
    int m_listener = -1;
    QSocketNotifier* m_notifier = nullptr;
};
