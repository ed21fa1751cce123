#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>

// A child process that holds a file open (as its standard input) until the
// object goes, as a running program holds a cache it uses.
class HeldFile {
public:
    explicit HeldFile(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    [[nodiscard]] bool started() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};
