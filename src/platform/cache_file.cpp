/*
 * Keeps one keyed payload per file in the user's cache folder. The file holds a format marker, the
 * key's length and bytes, the payload's length and bytes, and then a SHA-256 of everything before
 * it. write builds that layout in memory and hands it to an atomic file write. read loads the file
 * only when it is a regular file owned by the effective user and not writable by group or others.
 * It then checks marker, key, length and sum in that order before returning the payload inside the
 * same buffer.
 */
#include "platform/cache_file.h"

#include "platform/file_ops.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <cerrno>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView kMagic = "tovalin cache 2\n";
// Saved readings are lists of a system's files: tens of megabytes at most.
constexpr qint64 kMaxBytes = 512 * 1024 * 1024;
// Lengths are stored as eight-byte little-endian integers, so a file reads the same whatever the
// host's byte order.
constexpr qsizetype kNumber = 8;
constexpr qsizetype kSumBytes = 32; // SHA-256

void appendNumber(QByteArray& out, quint64 n)
{
    char bytes[kNumber];
    qToLittleEndian(n, bytes);
    out.append(bytes, kNumber);
}

// Reads one length and advances the view past it; when fewer than eight bytes remain it returns
// absent and leaves the view untouched.
std::optional<quint64> takeNumber(QByteArrayView& in)
{
    if (in.size() < kNumber)
        return std::nullopt;
    const quint64 n = qFromLittleEndian<quint64>(in.data());
    in = in.sliced(kNumber);
    return n;
}

// The sum of everything before it in the file: the same in every process
// (unlike qHash, seeded per process), and quick over tens of megabytes.
QByteArray sum(QByteArrayView text)
{
    QByteArray digest(kSumBytes, '\0');
    unsigned int size = 0;
    // Returns empty if the digest call fails or yields an unexpected size, and both callers treat
    // empty as failure.
    if (EVP_Digest(text.data(), static_cast<size_t>(text.size()), reinterpret_cast<unsigned char*>(digest.data()), &size,
                   EVP_sha256(), nullptr)
            != 1
        || size != kSumBytes)
        return {};
    return digest;
}

// The whole file, when it is a regular file of the user's that only the
// user can change.
std::optional<QByteArray> readOwn(const QString& path)
{
    // O_NOFOLLOW refuses a symbolic link as the last path component, so the ownership checks below
    // apply to the file itself.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> text;
    // fstat runs on the open descriptor, so the checks concern the same file that is then read;
    // the size bound keeps an oversized file from forcing a huge allocation.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0
        && st.st_size <= kMaxBytes) {
        QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            // A read error or an early end of file leaves done short of the size, and the file is
            // then rejected.
            if (n <= 0)
                break;
            done += n;
        }
        if (done == bytes.size())
            text = std::move(bytes);
    }
    ::close(fd);
    return text;
}

} // namespace

QString CacheFile::path(const QString& name)
{
    return HomeLayout::ownCacheFolder() + QLatin1Char('/') + name;
}

std::optional<QByteArray> CacheFile::read(const QString& name, const QByteArray& key)
{
    auto text = readOwn(path(name));
    if (!text || !text->startsWith(kMagic))
        return std::nullopt;
    QByteArrayView in = QByteArrayView(*text).sliced(kMagic.size());
    const auto keySize = takeNumber(in);
    // The key must match in both length and bytes, so a file saved for another key reads as
    // absent.
    if (!keySize || *keySize != static_cast<quint64>(key.size()) || in.size() < key.size() || in.first(key.size()) != key)
        return std::nullopt;
    in = in.sliced(key.size());
    const auto payloadSize = takeNumber(in);
    // The payload length must equal what remains minus the 32-byte sum, which rejects extra or
    // missing bytes. For example, 100 bytes left requires a recorded length of 68.
    if (!payloadSize || in.size() < kSumBytes || *payloadSize != static_cast<quint64>(in.size() - kSumBytes))
        return std::nullopt;
    const QByteArrayView payload = in.first(static_cast<qsizetype>(*payloadSize));
    // The sum covers marker, key and payload with their lengths, which is the whole file except
    // its last 32 bytes.
    const QByteArray recorded = sum(QByteArrayView(*text).chopped(kSumBytes));
    if (recorded.isEmpty() || in.sliced(payload.size()) != recorded)
        return std::nullopt;
    // Moved to the front of the file's own bytes: a copy would cost fresh
    // memory the size of the payload.
    const qsizetype from = payload.data() - text->constData();
    const qsizetype size = payload.size();
    // Removing the header in front and then truncating the sum behind leaves the buffer holding
    // only the payload.
    text->remove(0, from);
    text->truncate(size);
    return text;
}

bool CacheFile::write(const QString& name, const QByteArray& key, const QByteArray& payload)
{
    const QString folder = HomeLayout::ownCacheFolder();
    if (!QDir().mkpath(folder))
        return false;
    QByteArray text;
    text.reserve(kMagic.size() + key.size() + payload.size() + 2 * kNumber + kSumBytes);
    text.append(kMagic);
    appendNumber(text, static_cast<quint64>(key.size()));
    text.append(key);
    appendNumber(text, static_cast<quint64>(payload.size()));
    text.append(payload);
    // The digest is computed before it is appended, so it covers exactly the bytes read()
    // recomputes.
    const QByteArray digest = sum(text);
    if (digest.isEmpty())
        return false;
    text.append(digest);
    return FileOps::writeFileAtomically(path(name), text);
}
