/*
 * Walks the personal folders for regular files, then filters that list into large and
 * forgotten-download views. files() runs one FileWalker per root and skips hidden entries,
 * packages, tool folders and managed libraries. It feeds each entry's path to a ProjectStack,
 * which flags the files below any entered folder that holds a project marker. large() and
 * forgottenDownloads() use only the returned list, and isWithin() tests folder membership by whole
 * path components.
 */
#include "engine/clutter/clutter_scanner.h"

#include "platform/file_walker.h"
#include "platform/home_layout.h"

#include <QtCore/QFile>
#include <QtCore/QSet>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kForgottenAfterSeconds = 7'776'000; // 90 days
constexpr qint64 kForgottenMinBytes = 1'000'000;

// Byte copies of the name tables, so each walk entry's raw bytes can be looked up without decoding
// them.
QSet<QByteArray> utf8Set(const auto& strings)
{
    QSet<QByteArray> out;
    for (const QString& s : strings)
        out.insert(s.toUtf8());
    return out;
}

// Wraps the bytes without copying, so the result is valid only while the viewed entry is; it is
// used only for immediate lookups.
QByteArray raw(QByteArrayView view)
{
    return QByteArray::fromRawData(view.data(), view.size());
}

std::optional<QDateTime> dateOf(qint64 ms)
{
    if (ms < 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The folders entered so far that may still hold what comes next, deepest
// last. Their paths nest, so one buffer holds the deepest and each frame
// keeps its length. A folder becomes a project when one of its entries bears
// a marker name; the files recorded below it before that are marked then.
class ProjectStack {
public:
    explicit ProjectStack(QList<LooseFile>& out) : m_out(out) {}

    // Pops the folders that `path` does not lie below.
    void leaveUnrelated(QByteArrayView path)
    {
        while (!m_frames.empty()) {
            const std::size_t len = m_frames.back().length;
            // Example: with top frame "/h/app" (length 6), "/h/app/src/x" has '/' at index 6 and
            // the same prefix, so the frame stays; "/h/apple" has 'l' there, so it is popped.
            if (static_cast<std::size_t>(path.size()) > len && path[static_cast<qsizetype>(len)] == '/'
                && std::memcmp(path.data(), m_path.data(), len) == 0)
                return;
            m_frames.pop_back();
        }
    }

    void enter(QByteArrayView path)
    {
        // A folder entered inside a project inherits that flag, so files deeper down are marked
        // too.
        const bool inside = insideProject();
        // Overwriting the buffer works because leaveUnrelated has left only folders that this path
        // lies below.
        m_path.assign(path.data(), static_cast<std::size_t>(path.size()));
        m_frames.push_back({m_path.size(), m_out.size(), inside});
    }

    // An entry named like a project marker: its folder, when entered and not
    // already inside a project, becomes one.
    void marker(QByteArrayView path, QByteArrayView name)
    {
        if (m_frames.empty() || insideProject())
            return;
        Frame& top = m_frames.back();
        // Only a marker directly in the top folder counts: for top "/h/p" (length 4), ".git" must
        // have the path "/h/p/.git", 4 + 1 + 4 = 9 bytes.
        if (top.length + 1 + static_cast<std::size_t>(name.size()) != static_cast<std::size_t>(path.size()))
            return;
        top.inside = true;
        // Files recorded since this folder was entered are flagged now, because the marker may
        // come after them in walk order.
        for (qsizetype i = top.firstFile; i < m_out.size(); ++i)
            m_out[i].inProject = true;
    }

    [[nodiscard]] bool insideProject() const { return !m_frames.empty() && m_frames.back().inside; }

private:
    struct Frame {
        std::size_t length;
        qsizetype firstFile;
        bool inside;
    };
    QList<LooseFile>& m_out;
    std::string m_path;
    std::vector<Frame> m_frames;
};

} // namespace

QStringList ClutterScanner::unreadable(const QStringList& folders)
{
    QStringList out;
    for (const QString& folder : folders) {
        const QByteArray native = QFile::encodeName(folder);
        struct stat st {};
        if (native.isEmpty() || ::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        // Reading one batch of entries tests whether listing is permitted; a failed open or a
        // failed read puts the folder in the result.
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        char buffer[4096];
        if (fd < 0 || ::getdents64(fd, buffer, sizeof buffer) < 0)
            out << folder;
        if (fd >= 0)
            ::close(fd);
    }
    return out;
}

QList<LooseFile> ClutterScanner::files(const QStringList& roots, qint64 minBytes, const std::stop_token& stop,
                                       Unlisted* unlisted)
{
    const QSet<QByteArray> tools = utf8Set(toolFolders());
    const QSet<QByteArray> managed = utf8Set(managedLibraries());
    const QSet<QByteArray> markers = utf8Set(projectMarkers());

    QList<LooseFile> out;
    for (const QString& root : roots) {
        WalkOptions options;
        options.skipHidden = false; // hidden entries are passed over below, after the marker test
        options.skipPackageContents = true;
        // Each hard link to a file is listed as a file of its own.
        options.hardLinksOnce = false;
        FileWalker walk(root, std::move(options));
        // One stack per root, because paths from different roots do not nest; firstFile indexes
        // into the shared out list.
        ProjectStack projects(out);
        for (const WalkEntry& e : walk) {
            if (stop.stop_requested())
                return out;
            projects.leaveUnrelated(e.path);
            if (markers.contains(raw(e.name)))
                projects.marker(e.path, e.name);
            // Hidden entries are neither listed nor entered, but only after they have had the
            // chance to mark their folder as a project.
            if (e.name.front() == '.') {
                walk.skipDescendants();
                continue;
            }
            if (e.isDirectory()) {
                // Skipped folders are never pushed, so nothing below them is walked or marked.
                if (e.package || tools.contains(raw(e.name)) || managed.contains(raw(e.path)))
                    walk.skipDescendants();
                else
                    projects.enter(e.path);
                continue;
            }
            if (!e.isFile())
                continue;
            if (e.allocated < minBytes)
                continue;
            // Such a file is only counted, and only when it reached minBytes.
            if (e.invalidName) {
                if (unlisted) {
                    ++unlisted->files;
                    unlisted->bytes += e.allocated;
                }
                continue;
            }
            out.append(LooseFile{e.pathString(), e.allocated, dateOf(e.accessedMs), dateOf(e.bornMs),
                                 projects.insideProject()});
        }
    }
    return out;
}

QList<LooseFile> ClutterScanner::large(const QList<LooseFile>& files, qint64 min)
{
    QList<LooseFile> out;
    std::copy_if(files.begin(), files.end(), std::back_inserter(out),
                 [min](const LooseFile& f) { return f.bytes >= min; });
    // Stable, so files of equal size keep their walk order.
    std::stable_sort(out.begin(), out.end(),
                     [](const LooseFile& a, const LooseFile& b) { return a.bytes > b.bytes; });
    return out;
}

QList<LooseFile> ClutterScanner::forgottenDownloads(const QList<LooseFile>& files, const QDateTime& now)
{
    return forgottenDownloads(files, now, HomeLayout::resolve(QStringLiteral("Downloads")));
}

QList<LooseFile> ClutterScanner::forgottenDownloads(const QList<LooseFile>& files, const QDateTime& now,
                                                    const QString& downloadsFolder)
{
    const QDateTime cutoff = now.addSecs(-kForgottenAfterSeconds);
    QList<LooseFile> out;
    for (const LooseFile& f : files) {
        // The folder itself, files outside it and files under 1 000 000 bytes are never listed.
        if (f.url == downloadsFolder || !isWithin(f.url, downloadsFolder) || f.bytes < kForgottenMinBytes)
            continue;
        // Last opened, else added, else now; a file with neither date never falls before the
        // cutoff. Example: opened 100 days before now is earlier than the 90-day cutoff, so it is
        // listed.
        const QDateTime reference = f.lastOpened ? *f.lastOpened : f.added ? *f.added : now;
        if (reference < cutoff)
            out.append(f);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const LooseFile& a, const LooseFile& b) { return a.bytes > b.bytes; });
    return out;
}

qint64 ClutterScanner::realSize(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<qint64>(st.st_size);
}

bool ClutterScanner::isWithin(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    if (folder.endsWith(QLatin1Char('/')))
        return path.startsWith(folder);
    // Requires '/' right after the prefix: folder "/h/Down" does not contain "/h/Downloads/x",
    // since index 7 holds 'l'.
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}
