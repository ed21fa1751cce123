/*
 * Checks the two parsers of a process's kernel files against tables of cases, then reads the files
 * themselves through a ProcessFolder rooted at a temporary tree laid out like /proc. The stat
 * cases expect user plus system time paired with the start time, and nothing when a count is
 * signed, garbled or past 64 bits, or when the sum overflows. The status cases expect anonymous
 * resident memory plus swap in bytes, and nothing for a text without a Name line. The folder cases
 * expect nothing for overlong files, folders, pipes, absent processes, links inside a process
 * folder and ids of zero or below.
 */
#include "platform/process_table.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <string>
#include <sys/stat.h>

namespace {

// A stat line of a process named `name` with the given utime, stime and
// starttime fields.
std::string statLine(const std::string& name, const std::string& user, const std::string& system,
                     const std::string& start)
{
    // Counting the parenthesised name as field 2, utime is field 14, stime 15 and starttime 22, so
    // the fixed fields after the name stay the same whatever the name holds.
    return "4242 (" + name + ") S 1 4242 4242 0 -1 4194560 100 0 0 0 " + user + ' ' + system
        + " 0 0 20 0 1 0 " + start + " 1000 100 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0\n";
}

TEST(ProcessTable, statLines)
{
    const std::string huge = "18446744073709551615"; // the largest 64-bit count
    struct Case {
        const char* what;
        std::string text;
        std::optional<ProcessTimes> expected;
    };
    // In 'plain', 7 + 3 = 10 with start 12345. In the ')' case, the fields faked inside the name
    // must be passed over so that the real 5 + 6 = 11 and start 7 come out. In the overflow case,
    // huge plus 1 wraps past 2^64 - 1, so the row expects nothing rather than a small wrapped
    // number.
    const Case cases[] = {
        {"plain", statLine("bash", "7", "3", "12345"), ProcessTimes{10, 12345}},
        {"spaces in the name", statLine("Web Content", "1", "2", "3"), ProcessTimes{3, 3}},
        {"')' and fields inside the name", statLine("a) S 1 2 3 4 (b", "5", "6", "7"), ProcessTimes{11, 7}},
        {"an empty name", statLine("", "0", "0", "9"), ProcessTimes{0, 9}},
        {"no newline at the end", "1 (x) S 1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0 12345", ProcessTimes{10, 12345}},
        {"tabs and doubled spaces", "1 (x)\tS  1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0 99\n", ProcessTimes{10, 99}},
        {"largest counts", statLine("x", huge, "0", huge), ProcessTimes{18446744073709551615ULL, 18446744073709551615ULL}},
        {"times that overflow when added", statLine("x", huge, "1", "5"), std::nullopt},
        {"a count past 64 bits", statLine("x", "18446744073709551616", "0", "5"), std::nullopt},
        {"a negative count", statLine("x", "-1", "0", "5"), std::nullopt},
        {"a count with a sign", statLine("x", "+1", "0", "5"), std::nullopt},
        {"a count with letters", statLine("x", "12ab", "0", "5"), std::nullopt},
        {"a line cut before starttime", "1 (x) S 1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0", std::nullopt},
        {"a line cut inside the name", "1 (half a na", std::nullopt},
        {"no parentheses", "1 x S 1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0 99\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"binary", std::string("\0\xff)\x01\x02", 5), std::nullopt},
    };
    // Each row's label is printed with any mismatch, so a failing case is named.
    for (const Case& c : cases)
        EXPECT_EQ(ProcessTable::parseStat(c.text), c.expected) << c.what;
}

TEST(ProcessTable, statusFiles)
{
    struct Case {
        const char* what;
        std::string text;
        std::optional<qint64> expected;
    };
    // The first row counts RssAnon 100 kB plus VmSwap 20 kB, which is 120 * 1024 bytes, and
    // ignores VmRSS and RssFile. A kernel thread with no memory lines reads as 0, not as missing.
    // 9007199254740991 kB times 1024 is 1023 below the largest qint64, while one kB more reaches
    // 2^63 and yields nothing.
    const Case cases[] = {
        {"anonymous and swapped", "Name:\tx\nVmRSS:\t 9999 kB\nRssAnon:\t 100 kB\nRssFile:\t 50 kB\nVmSwap:\t 20 kB\n",
         120 * 1024},
        {"no swap line", "Name:\tx\nRssAnon:\t100 kB\n", 100 * 1024},
        {"a kernel thread", "Name:\tkthreadd\nState:\tS (sleeping)\n", 0},
        {"a name that looks like a field", "Name:\tRssAnon: 5 kB\nRssAnon:\t1 kB\n", 1024},
        {"no final newline", "Name:\tx\nRssAnon:\t2 kB", 2048},
        {"the largest amount", "Name:\tx\nRssAnon:\t9007199254740991 kB\n", 9007199254740991LL * 1024},
        {"an amount past 64 bits in bytes", "Name:\tx\nRssAnon:\t9007199254740992 kB\n", std::nullopt},
        {"a sum past 64 bits", "Name:\tx\nRssAnon:\t9007199254740991 kB\nVmSwap:\t9007199254740991 kB\n",
         std::nullopt},
        {"a negative amount", "Name:\tx\nRssAnon:\t-5 kB\n", std::nullopt},
        {"a garbled amount", "Name:\tx\nRssAnon:\tlots kB\n", std::nullopt},
        {"an empty amount", "Name:\tx\nRssAnon:\n", std::nullopt},
        {"no name: not a status file", "RssAnon:\t100 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessTable::parseStatus(c.text), c.expected) << c.what;
}

// The files themselves: a process folder read relative to the proc root.
TEST(ProcessFolder, readsRegularFilesOfLimitedLength)
{
    // Process 11's files stay well formed but are padded past any real length (5000 leading
    // spaces, 17 KiB of newlines), so only a length limit can refuse them.
    TempTree t;
    t.file(QStringLiteral("proc/10/stat"), "10 (x) R 1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0 12345 0 0\n")
        .file(QStringLiteral("proc/10/status"), "Name:\tx\nRssAnon:\t 100 kB\n")
        .file(QStringLiteral("proc/11/stat"), QByteArray(5000, ' ') + "11 (x) R 1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0 1\n")
        .file(QStringLiteral("proc/11/status"), "Name:\tx\n" + QByteArray(17 * 1024, '\n'))
        .dir(QStringLiteral("proc/12/stat"))
        .dir(QStringLiteral("proc/12/status"))
        .dir(QStringLiteral("proc/13"))
        .symlink(QStringLiteral("proc/15"), QStringLiteral("10"))
        .dir(QStringLiteral("proc/16"))
        .symlink(QStringLiteral("proc/16/stat"), QStringLiteral("../10/stat"));
    // Turns 13's stat into a FIFO. A plain open of a FIFO for reading blocks until a writer
    // appears, so times(13) returning at all shows the read did not wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.path(QStringLiteral("proc/13/stat"))).constData(), 0600), 0);
    const ProcessFolder folder({t.path(QStringLiteral("proc")), {}});
    ASSERT_TRUE(folder.isOpen());
    EXPECT_EQ(folder.times(10), (ProcessTimes{10, 12345}));
    EXPECT_EQ(folder.memory(10), 100 * 1024);
    EXPECT_FALSE(folder.times(11)) << "longer than any stat line";
    EXPECT_FALSE(folder.memory(11)) << "longer than any status file";
    EXPECT_FALSE(folder.times(12)) << "a folder";
    EXPECT_FALSE(folder.memory(12));
    EXPECT_FALSE(folder.times(13)) << "a pipe, neither waited on nor read";
    EXPECT_FALSE(folder.times(14)) << "a process that ended";
    EXPECT_EQ(folder.times(15), (ProcessTimes{10, 12345})) << "a process folder may be a link";
    // Process 16's folder is real, but its stat is a link to process 10's valid stat, and the
    // reader must still refuse it.
    EXPECT_FALSE(folder.times(16)) << "a file of the kernel's never is";
    EXPECT_FALSE(folder.times(0));
    EXPECT_FALSE(folder.times(-10));

    // A root that does not exist leaves the folder closed, and reads then give nothing rather than
    // failing.
    const ProcessFolder missing({t.path(QStringLiteral("nothing")), {}});
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.times(10));
}

} // namespace
