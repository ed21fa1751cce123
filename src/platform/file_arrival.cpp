/*
 * Gives the file's ctime, read with lstat, as a UTC time to the whole second, or whatever a test
 * reader in the slot answers.
 */
#include "platform/file_arrival.h"

#include <QtCore/QFile>
#include <QtCore/QTimeZone>

#include <sys/stat.h>

OverrideSlot<FileArrival::Reader>& FileArrival::readerSlot()
{
    static OverrideSlot<Reader> reader;
    return reader;
}

std::optional<QDateTime> FileArrival::of(const QString& path)
{
    if (const Reader fake = readerSlot().get())
        return fake(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(st.st_ctim.tv_sec, QTimeZone::utc());
}
