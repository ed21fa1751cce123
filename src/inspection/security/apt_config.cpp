#include "inspection/security/apt_config.h"

#include "platform/file_ops.h"
#include "platform/machine_root.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

#include <sys/stat.h>

namespace {

using Outcome = AptConfig::Reading::Outcome;

constexpr qint64 kMaxConfigBytes = 4 * 1024 * 1024;
// APT reads an include ten deep below the file it started from, no deeper:
// a loop of includes ends there too, refused.
constexpr int kMaxIncludeDepth = 10;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QByteArray trimmed(QByteArrayView text)
{
    return text.trimmed().toByteArray();
}

// A line without its "//" or "#" comment; quoted text is kept whole, and a
// "#" that starts a directive is no comment.
QByteArray withoutLineComment(const QByteArray& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        const QByteArrayView rest = QByteArrayView(line).sliced(i);
        const bool slashes = c == '/' && rest.startsWith("//");
        const bool hash = c == '#' && !rest.startsWith("#clear") && !rest.startsWith("#include")
            && !rest.startsWith("#x-apt-configure-index");
        if (slashes || hash)
            return line.left(i);
    }
    return line;
}

// One word of a statement: up to a blank outside quotes (or brackets), the
// quotes taken away and %xx escapes decoded. Absent when there is none or a
// quote is not closed.
std::optional<QByteArray> quoteWord(QByteArrayView& text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at == text.size())
        return std::nullopt;
    const qsizetype start = at;
    for (; at < text.size() && !isSpace(text[at]); ++at) {
        for (const auto& [open, close] : {std::pair{'"', '"'}, std::pair{'[', ']'}}) {
            if (text[at] != open)
                continue;
            const qsizetype end = text.indexOf(close, at + 1);
            if (end < 0)
                return std::nullopt;
            at = end;
            break;
        }
    }
    QByteArray word;
    const QByteArrayView raw = text.sliced(start, at - start);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            word += static_cast<char>(raw.sliced(i + 1, 2).toByteArray().toInt(nullptr, 16));
            i += 2;
        } else if (raw[i] != '"') {
            word += raw[i];
        }
    }
    while (at < text.size() && isSpace(text[at]))
        ++at;
    text = text.sliced(at);
    return word;
}

// A value of quoted strings alone ("a" "b" gives "a b"), taking all that is
// left. Absent when anything stands outside the quotes.
std::optional<QByteArray> quotedValue(QByteArrayView& text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at == text.size())
        return std::nullopt;
    QByteArray value;
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text[i] == '"') {
            const qsizetype end = text.indexOf('"', i + 1);
            if (end < 0)
                return std::nullopt;
            value += text.sliced(i + 1, end - i - 1);
            i = end;
            continue;
        }
        if (!isSpace(text[i]))
            return std::nullopt;
        if (i > 0 && isSpace(text[i - 1]))
            continue;
        value += ' ';
    }
    text = {};
    return value;
}

QByteArray joined(const QByteArray& parent, const QByteArray& tag)
{
    return parent.isEmpty() ? tag : parent + "::" + tag;
}

class Reader {
public:
    explicit Reader(AptConfig::Settings& settings) : m_settings(settings) {}

    // A file APT is told to read: refused where it would fail to, or to
    // finish, reading it.
    Outcome file(const QString& absolute, int depth)
    {
        const auto real = MachineRoot::followLinks(absolute);
        if (!real)
            return Outcome::refused;
        struct stat st {};
        if (::stat(QFile::encodeName(MachineRoot::resolve(*real)).constData(), &st) != 0)
            return errno == ENOENT || errno == ENOTDIR ? Outcome::refused : Outcome::unreadable;
        // APT never gets to the end of a folder read as a file.
        if (!S_ISREG(st.st_mode))
            return Outcome::refused;
        const auto text = MachineRoot::read(*real, kMaxConfigBytes);
        if (!text)
            return Outcome::unreadable;
        return this->text(*text, depth);
    }

    // The files of a folder APT reads in order, stopping at the first it
    // does not take.
    Outcome folder(const QString& absolute, int depth)
    {
        const auto names = AptConfig::filesIn(absolute, {QStringLiteral("conf"), QString()});
        if (!names) {
            // Refused when it is no folder at all; a folder this user can't
            // list may still be one APT reads.
            const auto real = MachineRoot::followLinks(absolute);
            struct stat st {};
            const bool folder = real && ::stat(QFile::encodeName(MachineRoot::resolve(*real)).constData(), &st) == 0
                && S_ISDIR(st.st_mode);
            return folder ? Outcome::unreadable : Outcome::refused;
        }
        const QString base = absolute.endsWith(QLatin1Char('/')) ? absolute : absolute + QLatin1Char('/');
        for (const QString& name : *names)
            if (const Outcome outcome = file(base + name, depth); outcome != Outcome::read)
                return outcome;
        return Outcome::read;
    }

    // One file's text, statement by statement, line by line as APT reads it.
    Outcome text(const QByteArray& raw, int depth)
    {
        QByteArray buffer;
        QByteArray parent;
        QList<QByteArray> stack;
        bool inComment = false;
        for (const QByteArray& rawLine : raw.split('\n')) {
            // Multi-line comments, once a line's own comment is gone.
            const QByteArray line = withoutLineComment(rawLine);
            QByteArray fragment;
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (inComment) {
                    if (line[i] == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                        inComment = false;
                        ++i;
                    }
                } else if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                    inComment = true;
                    ++i;
                } else {
                    fragment += line[i];
                }
            }
            if (fragment.isEmpty())
                continue;
            bool quoted = false;
            qsizetype start = 0;
            for (qsizetype i = 0; i < fragment.size(); ++i) {
                const char c = fragment[i];
                if (c == '"')
                    quoted = !quoted;
                if (quoted || (c != '{' && c != ';' && c != '}'))
                    continue;
                append(buffer, QByteArrayView(fragment).sliced(start, i - start));
                start = i + 1;
                if (const Outcome outcome = statement(buffer, c, parent, stack, depth); outcome != Outcome::read)
                    return outcome;
            }
            append(buffer, QByteArrayView(fragment).sliced(start));
        }
        return buffer.isEmpty() ? Outcome::read : Outcome::refused; // junk at the end of the file
    }

private:
    static void append(QByteArray& buffer, QByteArrayView piece)
    {
        const QByteArray clean = trimmed(piece);
        if (!buffer.isEmpty() && !clean.isEmpty())
            buffer += ' ';
        buffer += clean;
    }

    static void up(QByteArray& parent, QList<QByteArray>& stack)
    {
        parent = stack.isEmpty() ? QByteArray() : stack.takeLast();
    }

    // One statement, ended by `end` (";", "{" or "}").
    Outcome statement(QByteArray& buffer, char end, QByteArray& parent, QList<QByteArray>& stack, int depth)
    {
        if (buffer.isEmpty()) {
            if (end == '{')
                return Outcome::refused; // a block with no name
            if (end == '}')
                up(parent, stack);
            return Outcome::read;
        }
        QByteArrayView rest(buffer);
        std::optional<QByteArray> tag = quoteWord(rest);
        if (!tag)
            return Outcome::refused;
        std::optional<QByteArray> word = quotedValue(rest);
        if (!word)
            word = quoteWord(rest);
        bool noWord = false;
        if (!word) {
            if (end != '{') {
                word = *tag;
                tag = QByteArray();
            } else {
                noWord = true;
            }
        }
        if (!rest.isEmpty())
            return Outcome::refused; // junk after the value
        if (end == '{') {
            stack << parent;
            parent = joined(parent, *tag);
            tag = QByteArray();
        }
        QByteArray item;
        if (parent.isEmpty())
            item = *tag;
        else if (end != '{' || !tag->isEmpty())
            item = parent + "::" + *tag;
        else
            item = parent;

        if (tag->startsWith('#')) {
            if (!parent.isEmpty())
                return Outcome::refused; // directives only at the top
            const QByteArray directive = tag->mid(1);
            if (directive == "clear") {
                clear(word.value_or(QByteArray()));
            } else if (directive == "include") {
                if (depth > kMaxIncludeDepth)
                    return Outcome::refused;
                const QString named = QString::fromUtf8(word.value_or(QByteArray()));
                // Relative to the folder the daily job runs in: "/".
                const QString absolute = named.startsWith(QLatin1Char('/')) ? named : QLatin1Char('/') + named;
                const Outcome outcome = named.size() > 2 && named.endsWith(QLatin1Char('/')) ? folder(absolute, depth + 1)
                                                                                             : file(absolute, depth + 1);
                if (outcome != Outcome::read)
                    return outcome;
            } else if (directive != "x-apt-configure-index") {
                return Outcome::refused;
            }
        } else if (tag->isEmpty() && !noWord && *word == "#clear") {
            return Outcome::refused; // #clear without a name
        } else if (!noWord && !item.endsWith("::") && !item.isEmpty()) {
            // A list element ("Name:: value", a bare value in a block) sets
            // nothing read here.
            m_settings.insert(item.toLower(), QString::fromUtf8(*word));
        }
        buffer.clear();
        if (end == '}')
            up(parent, stack);
        return Outcome::read;
    }

    // Erases a setting and every setting below it.
    void clear(const QByteArray& name)
    {
        const QByteArray key = name.toLower();
        const QByteArray below = key + "::";
        m_settings.removeIf([&](const auto& entry) { return entry.key() == key || entry.key().startsWith(below); });
    }

    AptConfig::Settings& m_settings;
};

} // namespace

bool AptConfig::readsFile(const QString& name, const QStringList& extensions)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.')))
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (!extensions.contains(dot < 0 ? QString() : name.mid(dot + 1)))
        return false;
    return std::all_of(name.cbegin(), name.cend(), [&](QChar c) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        return alnum || u == u'_' || u == u'-' || u == u':' || (u == u'.' && !extensions.isEmpty());
    });
}

std::optional<QStringList> AptConfig::filesIn(const QString& folder, const QStringList& extensions)
{
    const auto real = MachineRoot::followLinks(folder);
    const auto entries = real ? FileOps::list(MachineRoot::resolve(*real)) : std::nullopt;
    if (!entries)
        return std::nullopt;
    QStringList names;
    for (const FileOps::DirEntry& e : *entries) {
        if (e.isDirectory || !readsFile(e.name, extensions))
            continue;
        // A link counts when it leads to a regular file.
        const auto target = MachineRoot::followLinks(*real + QLatin1Char('/') + e.name);
        if (target && QFileInfo(MachineRoot::resolve(*target)).isFile())
            names << e.name;
    }
    // Byte order, as APT sorts the paths.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return names;
}

AptConfig::Reading AptConfig::load()
{
    Reading reading;
    Reader reader(reading.settings);
    const QString folder = QStringLiteral("/etc/apt/apt.conf.d");
    const auto names = filesIn(folder, {QStringLiteral("conf"), QString()});
    const QString main = QStringLiteral("/etc/apt/apt.conf");
    const auto mainReal = MachineRoot::followLinks(main);
    const bool mainThere = mainReal && QFileInfo(MachineRoot::resolve(*mainReal)).isFile();
    // A folder that is there but can't be listed may hold what decides.
    const auto folderReal = MachineRoot::followLinks(folder);
    if (!names && folderReal && QFileInfo(MachineRoot::resolve(*folderReal)).isDir())
        return reading; // unreadable
    if (!names && !mainThere)
        return reading; // unreadable
    for (const QString& name : names.value_or(QStringList())) {
        if (const Outcome outcome = reader.file(folder + QLatin1Char('/') + name, 0); outcome != Outcome::read) {
            reading.outcome = outcome;
            reading.settings.clear();
            return reading;
        }
    }
    if (mainThere) {
        if (const Outcome outcome = reader.file(main, 0); outcome != Outcome::read) {
            reading.outcome = outcome;
            reading.settings.clear();
            return reading;
        }
    }
    reading.outcome = Outcome::read;
    return reading;
}

std::optional<AptConfig::Settings> AptConfig::read()
{
    Reading reading = load();
    if (reading.outcome != Reading::Outcome::read)
        return std::nullopt;
    return std::move(reading.settings);
}

std::optional<bool> AptConfig::flag(const Settings& settings, const QByteArray& name)
{
    const auto hit = settings.constFind(name.toLower());
    if (hit == settings.cend())
        return std::nullopt;
    const QString value = hit->trimmed().toLower();
    bool number = false;
    const long long n = value.toLongLong(&number);
    if (number)
        return n != 0;
    return value == QLatin1String("true") || value == QLatin1String("yes") || value == QLatin1String("on")
        || value == QLatin1String("enable") || value == QLatin1String("with");
}
