#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

// Desktop notices through the freedesktop notification service on the
// session bus. A notice posted under a key replaces the earlier one of the
// same key; a click on one of ours emits activated().
class Notifier : public QObject {
    Q_OBJECT

public:
    // Whether the desktop shows notices at all.
    using Answer = std::function<void(bool granted)>;
    // The notice's id, or absent when the service refused or did not answer.
    using Posted = std::function<void(std::optional<quint32> id)>;

    // `busAddress` empty: the session bus; else a private bus (tests).
    explicit Notifier(QString busAddress = {}, QObject* parent = nullptr);
    ~Notifier() override;

    // Permission means a notification service that is running or can be
    // started, and that answers. The answer comes later, on this thread.
    void requestPermission(Answer answer);

    // Posts at once; `posted` learns the outcome later, on this thread.
    void post(const QString& key, const QString& title, const QString& body, Posted posted = {});

    static const QString kService;
    static const QString kPath;
    static const QString kInterface;

signals:
    // The user clicked one of our notices.
    void activated();

private slots:
    void onActionInvoked(quint32 id, const QString& action);

private:
    QString m_connectionName;
    QHash<QString, quint32> m_lastId;
};
