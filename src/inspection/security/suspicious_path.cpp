/*
 * Grades a program's path by its text alone. A path that starts with any temporary-folder prefix
 * is risky. Otherwise a hidden part that is not in the known list makes it doubtful. level grades
 * the cleaned text and, when the file can be resolved, its canonical path as well, and keeps the
 * higher grade. temporaryFolders takes the test override whenever one is set and falls back to the
 * built-in list.
 */
#include "inspection/security/suspicious_path.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace {

// The prefix check runs first, so a hidden folder under /tmp/ still grades risky. Because each
// prefix ends in "/", "/tmpx/a" does not match "/tmp/". For example, "/home/u/.hidden/x" grades
// doubtful and "/var/tmp/.x/y" grades risky.
std::optional<Verdict> levelOfText(const QString& path, const QStringList& temporary)
{
    for (const QString& prefix : temporary)
        if (path.startsWith(prefix))
            return Verdict::risky;
    const QSet<QString>& known = SuspiciousPath::knownDotFolders();
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Every hit gives the same grade, so the first unknown dot part decides. The size check
        // keeps a lone "." from counting.
        if (part.size() > 1 && part.startsWith(QLatin1Char('.')) && !known.contains(part))
            return Verdict::doubtful;
    }
    return std::nullopt;
}

// An absent grade ranks below every verdict. Two present grades compare by the enum's order (fine
// < doubtful < risky), so doubtful and risky give risky.
std::optional<Verdict> higher(std::optional<Verdict> a, std::optional<Verdict> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::max(*a, *b);
}

} // namespace

// The set is built once, on first use. Parts are matched whole and with case, so ".Config" is not
// known.
const QSet<QString>& SuspiciousPath::knownDotFolders()
{
    static const QSet<QString> names{
        QStringLiteral(".local"),     QStringLiteral(".config"),      QStringLiteral(".cargo"),
        QStringLiteral(".npm"),       QStringLiteral(".nvm"),         QStringLiteral(".rbenv"),
        QStringLiteral(".pyenv"),     QStringLiteral(".docker"),      QStringLiteral(".orbstack"),
        QStringLiteral(".bun"),       QStringLiteral(".deno"),        QStringLiteral(".volta"),
        QStringLiteral(".asdf"),      QStringLiteral(".sdkman"),      QStringLiteral(".rustup"),
        QStringLiteral(".dropbox-dist"), QStringLiteral(".dropbox"),  QStringLiteral(".vscode"),
        QStringLiteral(".vscode-insiders"), QStringLiteral(".cursor"), QStringLiteral(".claude"),
        QStringLiteral(".ollama"),    QStringLiteral(".colima"),      QStringLiteral(".lima"),
        QStringLiteral(".rd"),        QStringLiteral(".gem"),         QStringLiteral(".android"),
        QStringLiteral(".m2"),        QStringLiteral(".gradle"),      QStringLiteral(".pnpm"),
        QStringLiteral(".yarn"),      QStringLiteral(".conda"),       QStringLiteral(".miniconda3"),
        QStringLiteral(".anaconda3"), QStringLiteral(".jenv"),        QStringLiteral(".kube"),
        QStringLiteral(".terraform.d"), QStringLiteral(".codeium"),   QStringLiteral(".windsurf"),
        QStringLiteral(".zed"),       QStringLiteral(".warp"),        QStringLiteral(".oh-my-zsh"),
        QStringLiteral(".bin"),
    };
    return names;
}

std::optional<Verdict> SuspiciousPath::level(const QString& path)
{
    // Graded as resolved text so that "/usr/../tmp/x" cannot pass for /usr,
    // and by its real place so that a link into /tmp cannot either.
    const QStringList temporary = temporaryFolders();
    std::optional<Verdict> grade = levelOfText(QDir::cleanPath(path), temporary);
    // canonicalFilePath is empty for a file that does not exist, and then the text grade stands
    // alone.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty())
        grade = higher(grade, levelOfText(real, temporary));
    return grade;
}

QStringList SuspiciousPath::temporaryFolders()
{
    // The slot is read on every call, so a scoped override takes effect at once and stops when it
    // ends.
    QStringList folders = temporaryFoldersSlot().get();
    if (folders.isEmpty()) {
        folders = {
            QStringLiteral("/tmp/"),          QStringLiteral("/private/tmp/"), QStringLiteral("/var/tmp/"),
            QStringLiteral("/private/var/tmp/"), QStringLiteral("/Users/Shared/"), QStringLiteral("/dev/shm/"),
        };
    }
    return folders;
}

OverrideSlot<QStringList>& SuspiciousPath::temporaryFoldersSlot()
{
    // One slot serves the whole process.
    static OverrideSlot<QStringList> slot;
    return slot;
}
