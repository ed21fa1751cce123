/*
 * Finds the home folder's cleanable items by path. Logs come from an fts walk of the state folder
 * and the Xorg folder. The walk never follows links or leaves the file system, prunes crash and
 * dump folders and anything from kLogDepth down, and keeps rotated logs plus plain logs older than
 * the quiet time. The fixed lists are built once in function-local statics and returned by
 * reference. Project roots are deduplicated by canonical path, and the chat app's media folders
 * are gathered from three install layouts, with links rejected.
 */
#include "engine/junk/home_junk.h"

#include "platform/file_walker.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <fts.h>
#include <sys/stat.h>

namespace {

// Logs sit in a program's own folder or one below it ("nvim/log",
// "app/logs/2026"); deeper lies the program's data, not its diary.
constexpr int kLogDepth = 4;

// Uses lstat, so a link to a folder is not a folder, and a path that can't be stat'ed counts as
// none.
bool isFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Crash reports and core dumps are kept for whoever diagnoses the crash.
bool isDiagnostic(const QString& name)
{
    // Compares the lowercased name, so "CrashReports" and "minidump" match. "core" must be the
    // whole name or carry the "core." prefix, so "core.1234" is diagnostic while "coredata" and
    // "score.log" stay logs.
    const QString lower = name.toLower();
    return lower.contains(QLatin1String("crash")) || lower.contains(QLatin1String("dump"))
        || lower == QLatin1String("core") || lower.startsWith(QLatin1String("core."));
}

void collectLogs(const QString& root, qint64 quietBefore, QStringList& out)
{
    QByteArray native = QFile::encodeName(root);
    char* paths[] = {native.data(), nullptr};
    // FTS_PHYSICAL reports links as links instead of following them, FTS_XDEV keeps the walk on
    // the root's file system, and FTS_NOCHDIR leaves the process's working directory alone. A
    // missing root opens no tree and adds nothing.
    FTS* tree = ::fts_open(paths, FTS_NOCHDIR | FTS_PHYSICAL | FTS_XDEV, nullptr);
    if (!tree)
        return;
    while (FTSENT* entry = ::fts_read(tree)) {
        // Level 0 is the root itself, which is never a candidate.
        if (entry->fts_level == 0)
            continue;
        // An entry whose name FileWalker rejects is passed over, and for a folder FTS_SKIP also
        // keeps its contents unread.
        if (!FileWalker::isValidName(entry->fts_name)) {
            ::fts_set(tree, entry, FTS_SKIP);
            continue;
        }
        const QString name = QFile::decodeName(entry->fts_name);
        if (entry->fts_info == FTS_D) {
            // Folders at level kLogDepth or deeper are pruned. So root/app/logs/2026/x.log sits at
            // level 4 and is read, but the contents of a folder at level 4 are not.
            if (entry->fts_level >= kLogDepth || isDiagnostic(name))
                ::fts_set(tree, entry, FTS_SKIP);
            continue;
        }
        // Only regular files count. Links (FTS_SL under FTS_PHYSICAL), unreadable entries and
        // diagnostic file names are passed over.
        if (entry->fts_info != FTS_F || isDiagnostic(name))
            continue;
        const HomeJunk::LogName kind = HomeJunk::logName(name);
        // A rotated copy is offered whatever its age; a plain log only when its modification
        // second falls before quietBefore.
        if (kind == HomeJunk::LogName::Rotated
            || (kind == HomeJunk::LogName::Plain && entry->fts_statp->st_mtim.tv_sec < quietBefore))
            out << QFile::decodeName(entry->fts_path);
    }
    ::fts_close(tree);
}

} // namespace

HomeJunk::LogName HomeJunk::logName(const QString& name)
{
    // Built once. Group 1 holds the rotation suffix. "app.log" matches with it empty (Plain),
    // "app.log.2.gz" and "x.log.old" capture ".2.gz" and ".old" (Rotated), and "app.log.gz" or a
    // bare ".log" don't match (None), since ".+" needs a character before ".log".
    static const QRegularExpression pattern(QStringLiteral("^.+\\.log(\\.[0-9]+(\\.gz)?|\\.old)?$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return LogName::None;
    return match.capturedLength(1) > 0 ? LogName::Rotated : LogName::Plain;
}

QStringList HomeJunk::logs(const QDateTime& now)
{
    // Example: now at second 1,000,000 gives 1,000,000 − 604,800 = 395,200. A plain log last
    // written at second 395,199 qualifies; one written at 395,200 does not.
    const qint64 quietBefore = now.toSecsSinceEpoch() - kQuietLogSeconds;
    QStringList out;
    // Both roots feed one list, state folder first; a root that doesn't exist adds nothing.
    for (const QString& root : {HomeLayout::stateFolder(), HomeLayout::resolve(QStringLiteral(".local/share/xorg"))})
        collectLogs(root, quietBefore, out);
    const QString errors = HomeLayout::resolve(QStringLiteral(".xsession-errors.old"));
    struct stat st {};
    // Checked with lstat and S_ISREG, so it is offered only as a regular file, never as a link.
    if (::lstat(QFile::encodeName(errors).constData(), &st) == 0 && S_ISREG(st.st_mode))
        out << errors;
    return out;
}

const QStringList& HomeJunk::packageCaches()
{
    static const QStringList paths{
        QStringLiteral(".npm/_cacache"),          QStringLiteral(".npm/_logs"),
        QStringLiteral(".gradle/caches"),         QStringLiteral(".pub-cache/hosted"),
        QStringLiteral(".cocoapods/repos"),       QStringLiteral(".cargo/registry/cache"),
        QStringLiteral(".cargo/registry/src"),    QStringLiteral("go/pkg/mod"),
        QStringLiteral(".m2/repository"),         QStringLiteral(".local/share/pnpm/store"),
        QStringLiteral(".conda/pkgs"),            QStringLiteral("miniconda3/pkgs"),
        QStringLiteral("anaconda3/pkgs"),         QStringLiteral("miniforge3/pkgs"),
        QStringLiteral(".nuget/packages"),
    };
    return paths;
}

const QStringList& HomeJunk::codeFolderNames()
{
    static const QStringList names{
        QStringLiteral("src"),      QStringLiteral("code"),  QStringLiteral("dev"),
        QStringLiteral("git"),      QStringLiteral("projects"), QStringLiteral("Projects"),
        QStringLiteral("repos"),    QStringLiteral("workspace"),
    };
    return names;
}

QStringList HomeJunk::codeFolders()
{
    QStringList out;
    // QFileInfo::isDir follows links, so a code folder name that links to a folder is listed under
    // its own path.
    for (const QString& name : codeFolderNames()) {
        const QString path = HomeLayout::resolve(name);
        if (QFileInfo(path).isDir())
            out << path;
    }
    return out;
}

QStringList HomeJunk::projectRoots(const QStringList& personal)
{
    const QStringList roots = personal + codeFolders();
    QStringList keys;
    for (const QString& root : roots) {
        // canonicalFilePath resolves links and is empty for a path that doesn't exist; such a root
        // is compared by its cleaned path instead.
        const QString canonical = QFileInfo(root).canonicalFilePath();
        keys << (canonical.isEmpty() ? QDir::cleanPath(root) : canonical);
    }
    // A root inside another one (either way round, through links too) is
    // walked with it; of two that are the same folder the first stays.
    QStringList out;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        bool within = false;
        for (qsizetype j = 0; j < roots.size() && !within; ++j) {
            // The appended '/' keeps siblings apart: with ~/src listed, ~/src/app is dropped but
            // ~/src2 stays. For equal keys only the later root is dropped (j < i), so if ~/code
            // links to ~/src, whichever comes first stays.
            within = j != i
                && (keys[i].startsWith(keys[j] + QLatin1Char('/')) || (keys[i] == keys[j] && j < i));
        }
        if (!within)
            out << roots[i];
    }
    return out;
}

QStringList HomeJunk::telegramMedia()
{
    QStringList bases{HomeLayout::resolve(QStringLiteral(".local/share/TelegramDesktop")),
                      HomeLayout::resolve(QStringLiteral(".var/app/org.telegram.desktop/data/TelegramDesktop"))};
    // Snap's "current" is a link to the revision in use: the real folder is
    // offered, so nothing travels through a link.
    const QString snap = HomeLayout::resolve(QStringLiteral("snap/telegram-desktop"));
    // Empty when the current link is missing or broken.
    const QString revision = QFileInfo(snap + QStringLiteral("/current")).canonicalFilePath();
    // A revision that resolves outside the snap folder is ignored.
    if (!revision.isEmpty() && revision.startsWith(snap + QLatin1Char('/')))
        bases << revision + QStringLiteral("/.local/share/TelegramDesktop");
    QStringList out;
    for (const QString& base : bases) {
        const QString tdata = base + QStringLiteral("/tdata");
        // Hidden folders are included and names come sorted, so accounts are listed in name order
        // within each base; a missing tdata lists nothing.
        const QStringList names = QDir(tdata).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            const QString path = tdata + QLatin1Char('/') + name;
            // isFolder uses lstat, so an account folder that is a link is left out.
            if ((name == QLatin1String("user_data") || name.startsWith(QLatin1String("user_data#"))) && isFolder(path))
                out << path;
        }
    }
    return out;
}

RunningApps::AppSigns HomeJunk::telegramSigns()
{
    return {{QStringLiteral("ru.keepcoder.Telegram"), QStringLiteral("org.telegram.desktop"),
             QStringLiteral("telegram-desktop_telegram-desktop")},
            {QStringLiteral("telegram-desktop")},
            {QByteArrayLiteral("telegram-desktop"), QByteArrayLiteral("Telegram")}};
}

const QSet<QString>& HomeJunk::costlyCaches()
{
    // Matched as exact, case-sensitive folder names; built once.
    static const QSet<QString> names{
        QStringLiteral("huggingface"), QStringLiteral("torch"),  QStringLiteral("whisper"),
        QStringLiteral("spotify"),     QStringLiteral("lutris"),
    };
    return names;
}
