/*
 * Holds a file open as a sleep child's input for up to 300 seconds; destruction kills and reaps
 * it.
 */
#include "support/held_file.h"

#include "support/waits.h"
HeldFile::HeldFile(const QString& path)
{
    m_process.setStandardInputFile(path);
    m_process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("300")});
    m_process.waitForStarted(Waits::ceiling());
}

HeldFile::~HeldFile()
{
    m_process.kill();
    m_process.waitForFinished(Waits::ceiling());
}
