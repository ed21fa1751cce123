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

// Bounds on the work of one reading, past which it is unreadable rather than
// slow. A machine's configuration is a few dozen files of a few kilobytes, a
// few hundred names, blocks a few deep: each bound is far above that, while
// files made to blow up (includes that read each other over and over, blocks
// nested deeper than APT itself can read, as it copies the enclosing name at
// each level) end within a few seconds.
// - Files and folders read, each include of the same file counted anew.
constexpr int kMaxReads = 4096;
// - Text read in all, counted likewise.
constexpr qint64 kMaxTextBytes = 16 * 1024 * 1024;
// - Entries of one folder.
constexpr qsizetype kMaxFolderEntries = 65536;
// - Blocks open at once in one file.
constexpr qsizetype kMaxBlockDepth = 10000;
// - Names made, erased ones included: about a hundred bytes each.
constexpr qsizetype kMaxNames = 200000;

// APT's reader takes a line in pieces of at most this many bytes.
constexpr qsizetype kLinePiece = 4095;

constexpr qint32 kNowhere = -1;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QByteArray trimmed(QByteArrayView text)
{
    return text.trimmed().toByteArray();
}

// The next line of a file from `at`, as APT's reader takes it: in pieces of
// up to 4,095 bytes, each ending after a line break. A NUL byte ends the line
// where it stands and drops the rest of its piece (so a longer line goes on
// as the next one); a last line that fills its pieces exactly, with no line
// break after it, is lost. Tabs count as eight blanks; blanks at either end
// go.
QByteArray nextLine(const QByteArray& raw, qsizetype& at)
{
    QByteArray line;
    for (;;) {
        const QByteArrayView rest = QByteArrayView(raw).sliced(at);
        if (rest.isEmpty())
            return {};
        qsizetype size = std::min(rest.size(), kLinePiece);
        if (const qsizetype lineBreak = rest.first(size).indexOf('\n'); lineBreak >= 0)
            size = lineBreak + 1;
        const QByteArrayView piece = rest.first(size);
        at += size;
        if (const qsizetype nul = piece.indexOf('\0'); nul >= 0) {
            line += piece.first(nul);
            break;
        }
        line += piece;
        if (size < kLinePiece || piece.endsWith('\n'))
            break;
    }
    return line.replace('\t', "        ").trimmed();
}

// Where a "//" or a "#" that starts no directive ends a line, outside quotes
// (after an even number of them); the line's size when nowhere.
qsizetype lineCommentAt(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        const QByteArrayView rest = line.sliced(i);
        const bool slashes = rest.startsWith("//");
        const bool hash = c == '#' && !rest.startsWith("#clear") && !rest.startsWith("#include")
            && !rest.startsWith("#x-apt-configure-index");
        if (slashes || hash)
            return i;
    }
    return line.size();
}

// A line without its comments, as APT takes them away: a comment left open
// by an earlier line (`inComment`) ends at the first "*/", quotes or not;
// then the line ends at its line comment, quotes in a block comment counted
// too; then each "/*" outside quotes, counted from where the last block
// comment ended, runs to the next "*/" or on to later lines.
QByteArray withoutComments(QByteArrayView line, bool& inComment)
{
    if (inComment) {
        const qsizetype end = line.indexOf("*/");
        if (end < 0)
            return {};
        line = line.sliced(end + 2);
        inComment = false;
    }
    line = line.first(lineCommentAt(line));
    QByteArray fragment;
    qsizetype from = 0;
    bool quoted = false;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        if (quoted || line[i] != '/' || line[i + 1] != '*')
            continue;
        fragment += line.sliced(from, i - from);
        const qsizetype end = line.indexOf("*/", i + 2);
        if (end < 0) {
            inComment = true;
            return fragment;
        }
        from = end + 2;
        i = from - 1;
    }
    fragment += line.sliced(from);
    return fragment;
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

enum class Listing { listed, none, tooMany };

// The files APT reads in a folder, in its order. With a `limit`, tooMany when
// more of them than that, or more entries than one listing takes, are there.
Listing listFiles(const QString& folder, const QStringList& extensions, qsizetype limit, QStringList& names)
{
    const auto real = MachineRoot::followLinks(folder);
    if (!real)
        return Listing::none;
    const FileOps::Folder open = FileOps::Folder::open(MachineRoot::resolve(*real));
    const qsizetype most = limit < 0 ? -1 : kMaxFolderEntries;
    const auto entries = FileOps::list(open, most < 0 ? -1 : most + 1);
    if (!entries)
        return Listing::none;
    if (most >= 0 && entries->size() > most)
        return Listing::tooMany;
    QStringList candidates;
    for (const FileOps::DirEntry& e : *entries)
        if (!e.isDirectory && AptConfig::readsFile(e.name, extensions))
            candidates << e.name;
    if (limit >= 0 && candidates.size() > limit)
        return Listing::tooMany;
    names.clear();
    for (const QString& name : std::as_const(candidates)) {
        // A link counts when it leads to a regular file.
        const auto target = MachineRoot::followLinks(*real + QLatin1Char('/') + name);
        if (target && QFileInfo(MachineRoot::resolve(*target)).isFile())
            names << name;
    }
    // Byte order, as APT sorts the paths.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return Listing::listed;
}

} // namespace

// Names as APT's lookup splits them: at each "::" from the left, where a
// "::" never begins on the character right after the previous one ended
// ("a::::b" is "a", then "::b"). An empty first or last segment makes an
// unnamed list element that no name finds again. A block's statements read
// on from where the block's name and its "::" left off, so no name is copied
// whole into each level below it.
class AptConfig::Settings::Writer {
public:
    // How far a name has been read.
    struct Cursor {
        qint32 node = 0;     // where its finished segments lead; kNowhere below a list element
        QByteArray pending;  // the segment being read
        qsizetype check = 0; // the first place in `pending` where a "::" may begin
    };

    explicit Writer(Settings& settings) : m_settings(settings) {}

    // Reads on into a name, making the nodes its segments pass.
    void advance(Cursor& at, QByteArrayView text)
    {
        split(at, text, [this](qint32 node, QByteArrayView segment) { return child(node, segment); });
    }

    // Sets the name read so far; the names above it are there too.
    void set(const Cursor& at, const QString& value)
    {
        if (at.node == kNowhere)
            return;
        if (at.pending.isEmpty()) {
            there(at.node); // a list element: only the name above it is found
            return;
        }
        const qint32 node = child(at.node, at.pending);
        there(node);
        m_settings.m_nodes[static_cast<size_t>(node)].value = value;
    }

    // Empties a whole name and drops what is below it.
    void clear(QByteArrayView name)
    {
        Cursor at;
        split(at, name, [this](qint32 node, QByteArrayView segment) { return m_settings.childOf(node, segment); });
        if (at.node == kNowhere || at.pending.isEmpty())
            return;
        std::pair<qint32, QByteArray> key{at.node, at.pending.toLower()};
        const auto hit = m_settings.m_children.find(key);
        if (hit == m_settings.m_children.end() || !m_settings.m_nodes[static_cast<size_t>(*hit)].there)
            return;
        // A fresh node takes its place, so what hung below the old one is
        // gone at once, however much it was.
        *hit = static_cast<qint32>(m_settings.m_nodes.size());
        m_settings.m_nodes.push_back({at.node, true, {}});
    }

    // The node a whole name leads to among names that are there; kNowhere
    // when none.
    static qint32 find(const Settings& settings, QByteArrayView name)
    {
        Cursor at;
        split(at, name, [&](qint32 node, QByteArrayView segment) { return settings.childOf(node, segment); });
        if (at.node == kNowhere || at.pending.isEmpty())
            return kNowhere;
        const qint32 node = settings.childOf(at.node, at.pending);
        return node != kNowhere && settings.m_nodes[static_cast<size_t>(node)].there ? node : kNowhere;
    }

private:
    // Splits off the segments `text` finishes, stepping from node to node
    // (a step answers kNowhere where it leads nowhere).
    template <typename Step>
    static void split(Cursor& at, QByteArrayView text, const Step& step)
    {
        at.pending += text;
        qsizetype start = 0;
        qsizetype i = at.check;
        for (; i + 1 < at.pending.size(); ++i) {
            if (at.pending[i] != ':' || at.pending[i + 1] != ':')
                continue;
            const QByteArrayView segment = QByteArrayView(at.pending).sliced(start, i - start);
            at.node = at.node == kNowhere || segment.isEmpty() ? kNowhere : step(at.node, segment);
            start = i + 2;
            i = start; // the next "::" begins one further on at the soonest
        }
        at.pending.remove(0, start);
        at.check = i - start;
    }

    qint32 child(qint32 node, QByteArrayView segment)
    {
        std::pair<qint32, QByteArray> key{node, segment.toByteArray().toLower()};
        if (const auto hit = m_settings.m_children.constFind(key); hit != m_settings.m_children.cend())
            return *hit;
        const auto made = static_cast<qint32>(m_settings.m_nodes.size());
        m_settings.m_nodes.push_back({node, false, {}});
        m_settings.m_children.insert(std::move(key), made);
        return made;
    }

    void there(qint32 node)
    {
        while (node != kNowhere && !m_settings.m_nodes[static_cast<size_t>(node)].there) {
            m_settings.m_nodes[static_cast<size_t>(node)].there = true;
            node = m_settings.m_nodes[static_cast<size_t>(node)].parent;
        }
    }

    Settings& m_settings;
};

qint32 AptConfig::Settings::childOf(qint32 node, QByteArrayView segment) const
{
    return m_children.value({node, segment.toByteArray().toLower()}, kNowhere);
}

std::optional<QString> AptConfig::Settings::find(QByteArrayView name) const
{
    const qint32 node = Writer::find(*this, name);
    if (node == kNowhere)
        return std::nullopt;
    return m_nodes[static_cast<size_t>(node)].value;
}

void AptConfig::Settings::set(QByteArrayView name, const QString& value)
{
    Writer writer(*this);
    Writer::Cursor at;
    writer.advance(at, name);
    writer.set(at, value);
}

void AptConfig::Settings::clear(QByteArrayView name)
{
    Writer(*this).clear(name);
}

namespace {

using Writer = AptConfig::Settings::Writer;
using Cursor = Writer::Cursor;

class Reader {
public:
    explicit Reader(AptConfig::Settings& settings) : m_settings(settings), m_writer(settings) {}

    // A file APT is told to read: refused where it would fail to, or to
    // finish, reading it.
    Outcome file(const QString& absolute, int depth)
    {
        if (++m_reads > kMaxReads)
            return Outcome::unreadable;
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
        m_bytes += text->size();
        if (m_bytes > kMaxTextBytes)
            return Outcome::unreadable;
        return this->text(*text, depth);
    }

    // The files of a folder APT reads in order, stopping at the first it
    // does not take.
    Outcome folder(const QString& absolute, int depth)
    {
        if (++m_reads > kMaxReads)
            return Outcome::unreadable;
        QStringList names;
        switch (listFiles(absolute, {QStringLiteral("conf"), QString()}, kMaxReads - m_reads, names)) {
        case Listing::listed:
            break;
        case Listing::tooMany:
            return Outcome::unreadable;
        case Listing::none: {
            // Refused when it is no folder at all; a folder this user can't
            // list may still be one APT reads.
            const auto real = MachineRoot::followLinks(absolute);
            struct stat st {};
            const bool folder = real && ::stat(QFile::encodeName(MachineRoot::resolve(*real)).constData(), &st) == 0
                && S_ISDIR(st.st_mode);
            return folder ? Outcome::unreadable : Outcome::refused;
        }
        }
        const QString base = absolute.endsWith(QLatin1Char('/')) ? absolute : absolute + QLatin1Char('/');
        for (const QString& name : std::as_const(names))
            if (const Outcome outcome = file(base + name, depth); outcome != Outcome::read)
                return outcome;
        return Outcome::read;
    }

    // One file's text, statement by statement, line by line as APT reads it.
    Outcome text(const QByteArray& raw, int depth)
    {
        Scope scope;
        bool inComment = false;
        qsizetype at = 0;
        while (at < raw.size()) {
            const QByteArray fragment = withoutComments(nextLine(raw, at), inComment);
            bool quoted = false;
            qsizetype start = 0;
            for (qsizetype i = 0; i < fragment.size(); ++i) {
                const char c = fragment[i];
                if (c == '"')
                    quoted = !quoted;
                if (quoted || (c != '{' && c != ';' && c != '}'))
                    continue;
                append(scope.buffer, QByteArrayView(fragment).sliced(start, i - start));
                start = i + 1;
                if (const Outcome outcome = statement(scope, c, depth); outcome != Outcome::read)
                    return outcome;
            }
            append(scope.buffer, QByteArrayView(fragment).sliced(start));
        }
        return scope.buffer.isEmpty() ? Outcome::read : Outcome::refused; // junk at the end of the file
    }

private:
    // A block a file's statements stand in.
    struct Block {
        Cursor names; // where the names of its statements start: past the block's name and its "::"
        bool top = true; // its name is empty (APT's own test for the top level)
    };

    // A file being read.
    struct Scope {
        QByteArray buffer; // the statement so far
        Block block;
        std::vector<Block> enclosing;
    };

    static void append(QByteArray& buffer, QByteArrayView piece)
    {
        const QByteArray clean = trimmed(piece);
        if (!buffer.isEmpty() && !clean.isEmpty())
            buffer += ' ';
        buffer += clean;
    }

    static void leave(Scope& scope)
    {
        if (scope.enclosing.empty()) {
            scope.block = {};
            return;
        }
        scope.block = std::move(scope.enclosing.back());
        scope.enclosing.pop_back();
    }

    // One statement, ended by `end` (";", "{" or "}").
    Outcome statement(Scope& scope, char end, int depth)
    {
        QByteArray& buffer = scope.buffer;
        if (buffer.isEmpty()) {
            if (end == '{')
                return Outcome::refused; // a block with no name
            if (end == '}')
                leave(scope);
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

        // The name the statement sets: the block's own for a "{", whose
        // statements then start past it and its "::".
        Cursor item = scope.block.names;
        const bool top = scope.block.top;
        if (end == '{') {
            if (static_cast<qsizetype>(scope.enclosing.size()) >= kMaxBlockDepth)
                return Outcome::unreadable;
            scope.enclosing.push_back(scope.block);
            m_writer.advance(item, *tag);
            if (!top || !tag->isEmpty()) {
                Cursor names = item;
                m_writer.advance(names, "::");
                scope.block = {std::move(names), false};
            }
            tag = QByteArray();
        } else if (!tag->startsWith('#')) {
            m_writer.advance(item, *tag);
        }

        if (tag->startsWith('#')) {
            if (!top)
                return Outcome::refused; // directives only at the top
            const QByteArray directive = tag->mid(1);
            if (directive == "clear") {
                m_settings.clear(word.value_or(QByteArray()));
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
        } else if (!noWord) {
            m_writer.set(item, QString::fromUtf8(*word));
        }
        if (m_settings.size() > kMaxNames)
            return Outcome::unreadable;
        buffer.clear();
        if (end == '}')
            leave(scope);
        return Outcome::read;
    }

    AptConfig::Settings& m_settings;
    Writer m_writer;
    int m_reads = 0;
    qint64 m_bytes = 0;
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
    QStringList names;
    if (listFiles(folder, extensions, -1, names) != Listing::listed)
        return std::nullopt;
    return names;
}

AptConfig::Reading AptConfig::load()
{
    Reading reading;
    Reader reader(reading.settings);
    const QString folder = QStringLiteral("/etc/apt/apt.conf.d");
    QStringList names;
    const Listing listing = listFiles(folder, {QStringLiteral("conf"), QString()}, kMaxReads, names);
    if (listing == Listing::tooMany)
        return reading; // unreadable
    const QString main = QStringLiteral("/etc/apt/apt.conf");
    const auto mainReal = MachineRoot::followLinks(main);
    const bool mainThere = mainReal && QFileInfo(MachineRoot::resolve(*mainReal)).isFile();
    // A folder that is there but can't be listed may hold what decides.
    const auto folderReal = MachineRoot::followLinks(folder);
    const bool listed = listing == Listing::listed;
    if (!listed && folderReal && QFileInfo(MachineRoot::resolve(*folderReal)).isDir())
        return reading; // unreadable
    if (!listed && !mainThere)
        return reading; // unreadable
    for (const QString& name : std::as_const(names)) {
        if (const Outcome outcome = reader.file(folder + QLatin1Char('/') + name, 0); outcome != Outcome::read) {
            reading.outcome = outcome;
            reading.settings = {};
            return reading;
        }
    }
    if (mainThere) {
        if (const Outcome outcome = reader.file(main, 0); outcome != Outcome::read) {
            reading.outcome = outcome;
            reading.settings = {};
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

std::optional<bool> AptConfig::flag(const Settings& settings, QByteArrayView name)
{
    const std::optional<QString> found = settings.find(name);
    if (!found || found->isEmpty())
        return std::nullopt;
    const QString value = found->trimmed().toLower();
    bool number = false;
    const long long n = value.toLongLong(&number);
    if (number)
        return n != 0;
    return value == QLatin1String("true") || value == QLatin1String("yes") || value == QLatin1String("on")
        || value == QLatin1String("enable") || value == QLatin1String("with");
}
