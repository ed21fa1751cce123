#pragma once

#include "support/waits.h"
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>

// A bus of the test's own, so no desktop service is touched. The address
// stays empty when dbus-daemon is missing (the test then skips).
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                 QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(Waits::ceiling()))
            return;
        while (m_address.isEmpty() && m_process.waitForReadyRead(Waits::ceiling()))
            m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_process.terminate();
        m_process.waitForFinished(Waits::ceiling());
    }
    [[nodiscard]] QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

