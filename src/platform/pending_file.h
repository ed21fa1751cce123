#pragma once

#include <QtCore/QString>

#include <optional>

// A new file that is written first and given its name only when it is
// complete. It lives in the folder of its final name, so finishing it is a
// link or rename on one volume, never a copy. Preferably an unnamed file
// (O_TMPFILE), which vanishes by itself if the process dies; on file systems
// without those, a hidden part-file made exclusively beside the destination.
// Whatever happens, nothing is left behind unless publish() succeeded, and
// publish() never replaces an existing file.
class PendingFile {
public:
    // Opens a new pending file in `folder`; check isOpen().
    explicit PendingFile(const QString& folder);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    // The open descriptor, readable, writable and seekable.
    [[nodiscard]] int fd() const { return m_fd; }
    // A path through which the content can be opened again while pending.
    [[nodiscard]] QString readablePath() const;
    [[nodiscard]] qint64 size() const;

    // Gives the file its final name in the same folder. Fails with EEXIST when
    // something is already there. Returns 0 or an errno value.
    [[nodiscard]] int publish(const QString& destination);

private:
    void discard();

    int m_fd = -1;
    QString m_partPath; // empty for an unnamed file
    bool m_published = false;
};
