// dpkg's records, APT's indexes and systemd's command lines, read as the
// security check reads them: malformed parts skipped, nothing else lost.
#include "platform/apt_lists.h"
#include "platform/dpkg_database.h"
#include "platform/machine_root.h"
#include "platform/systemd_units.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <memory>

#include <lz4frame.h>

namespace {

TEST(DpkgDatabase, installedPackagesKeepTheirMaintainerAndConfigurationFiles)
{
    TempTree t;
    // The status file mixes a full installed record, a removed package with only config files
    // left, a paragraph with no fields, a name that climbs a path, and a last record with no blank
    // line after it.
    t.file("status", "Package: tray\nStatus: install ok installed\nArchitecture: amd64\nVersion: 1.2\n"
                     "Maintainer: Tray Team <t@x.org>\nConffiles:\n /etc/tray.conf 0123456789abcdef0123456789ABCDEF\n"
                     " /etc/old.conf 0123456789abcdef0123456789abcdef obsolete\n /etc/bad.conf nothex\n"
                     "Description: a tray\n more text\n\n"
                     "Package: gone\nStatus: deinstall ok config-files\n\n"
                     "no fields here\n\n"
                     "Package: ../escape\nStatus: install ok installed\n\n"
                     "Package: plain\nStatus: install ok installed\n");
    const auto packages = DpkgDatabase::installed(t.path("status"));
    ASSERT_TRUE(packages.has_value());
    // Only tray and plain remain: the config-files package, the fieldless paragraph and the
    // ../escape name are all dropped.
    ASSERT_EQ(packages->size(), 2);
    const DpkgDatabase::Package& tray = packages->first();
    EXPECT_EQ(tray.name, QStringLiteral("tray"));
    EXPECT_EQ(tray.architecture, QStringLiteral("amd64"));
    EXPECT_EQ(tray.maintainer, QStringLiteral("Tray Team <t@x.org>"));
    // Only the first conffile is kept, with its hex lower-cased; the obsolete one and the one that
    // is not hex are left out.
    EXPECT_EQ(tray.conffiles, (QHash<QString, QByteArray>{{"/etc/tray.conf", "0123456789abcdef0123456789abcdef"}}));
    EXPECT_EQ(packages->last().name, QStringLiteral("plain"));
    EXPECT_EQ(DpkgDatabase::installed(t.path("missing")), std::nullopt);
}

TEST(DpkgDatabase, listsAndSumsNameAbsolutePaths)
{
    TempTree t;
    // The tray list holds '/.', a folder, a file, a blank line and a relative path. The libx:amd64
    // list keeps its architecture in the owner name, and a folder named like a list must be
    // skipped.
    t.file("info/tray.list", "/.\n/usr\n/usr/bin/tray\n\nrelative/path\n")
        .file("info/libx:amd64.list", "/usr/lib/libx.so\n")
        .file("info/tray.md5sums", "0123456789abcdef0123456789abcdef  usr/bin/tray\n"
                                   "0123456789abcdef0123456789abcdef /usr/bin/one-space\n"
                                   "0123456789abcdef0123456789abcdeg  usr/bin/not-hex\n"
                                   "0123456789abcdef0123456789abcdef  /absolute\nshort\n")
        .dir("info/folder.list");
    // Looked up in a copy once the original is gone: the paths stay readable.
    auto read = std::make_unique<DpkgDatabase::Owners>(DpkgDatabase::owners(t.path("info")));
    const DpkgDatabase::Owners owners = *read;
    read.reset();
    EXPECT_EQ(owners.of("/usr/bin/tray"), QStringLiteral("tray"));
    EXPECT_EQ(owners.of("/usr/lib/libx.so"), QStringLiteral("libx:amd64"));
    // Lookups are exact: /usr is owned through its own line, /usr/bin/tra does not match as a
    // prefix, and neither the relative line nor '/.' has an owner.
    EXPECT_EQ(owners.of("/usr"), QStringLiteral("tray"));
    EXPECT_EQ(owners.of("relative/path"), std::nullopt);
    EXPECT_EQ(owners.of("/usr/bin/tra"), std::nullopt);
    EXPECT_EQ(owners.of("/."), std::nullopt);
    // Three entries remain: /usr, /usr/bin/tray and /usr/lib/libx.so.
    EXPECT_EQ(owners.size(), 3);
    // Only a 32-digit hex sum followed by two spaces and a relative path is kept, and its path
    // gains a leading slash. A single space, a non-hex digit, an absolute path and a short line
    // are all dropped.
    EXPECT_EQ(DpkgDatabase::sums(t.path("info/tray.md5sums")),
              (QHash<QByteArray, QByteArray>{{"/usr/bin/tray", "0123456789abcdef0123456789abcdef"}}));
}

QByteArray lz4(const QByteArray& plain)
{
    // LZ4F_compressFrameBound gives the worst-case frame size, so a single call compresses the
    // whole input; the buffer is then cut to the real size. Null preferences mean library
    // defaults.
    QByteArray packed(static_cast<qsizetype>(LZ4F_compressFrameBound(static_cast<size_t>(plain.size()), nullptr)), '\0');
    const size_t n = LZ4F_compressFrame(packed.data(), static_cast<size_t>(packed.size()), plain.constData(),
                                        static_cast<size_t>(plain.size()), nullptr);
    packed.resize(static_cast<qsizetype>(n));
    return packed;
}

// An index larger than one read: names cut by a block's end, at every offset
// around it, are read whole, plain and compressed alike.
TEST(AptLists, namesAcrossReadsAreReadWhole)
{
    QByteArray index;
    QSet<QString> expected;
    // Names are added until the index passes 3 MiB, and i % 97 varies each paragraph's length so
    // that name positions drift relative to the read size.
    for (int i = 0; index.size() < 3 * 1024 * 1024; ++i) {
        const QByteArray name = "pkg-" + QByteArray::number(i);
        index += "Package: " + name + "\nVersion: 1\nDescription: " + QByteArray(i % 97, 'x') + "\n\n";
        expected.insert(QString::fromLatin1(name));
    }
    TempTree t;
    t.file("a_dists_s_main_binary-amd64_Packages", index).file("b_dists_s_main_binary-amd64_Packages.lz4", lz4(index));
    const QList<AptLists::Repository> repos = AptLists::read(t.root());
    ASSERT_EQ(repos.size(), 2);
    // Both copies must give exactly the full name set, because a name split at a boundary would
    // show up as missing or as fragments.
    EXPECT_EQ(repos[0].packages.toSet(), expected);
    EXPECT_EQ(repos[1].packages.toSet(), expected);
}

TEST(AptLists, namesAreFoundExactlyWhateverTheirOrderAndRepeats)
{
    // Seven names with bash repeated give six distinct entries, and pâte checks a non-ASCII name.
    const AptLists::Names names({"zsh", "bash", "libc6", "bash", "lib", QByteArray("pâte"), "a"});
    EXPECT_EQ(names.size(), 6);
    for (const char* present : {"zsh", "bash", "libc6", "lib", "a"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(present))) << present;
    EXPECT_TRUE(names.contains(QStringLiteral("pâte")));
    // Prefixes, longer names, the empty name and a change of case must all miss: lookups are exact
    // and case-sensitive.
    for (const char* absent : {"", "b", "bas", "bashx", "libc", "zzz", "A"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(absent))) << absent;
    // A default-built Names holds nothing.
    EXPECT_FALSE(AptLists::Names().contains(QStringLiteral("bash")));
}

TEST(AptLists, indexesPlainOrCompressedNameTheirOriginsPackages)
{
    TempTree t;
    // The InRelease file names, after its signature header, the origin for lists that share its
    // prefix. The broken lz4 file and the lock file give no repository.
    t.file("deb.debian.org_debian_dists_bookworm_InRelease", "-----BEGIN PGP SIGNED MESSAGE-----\n\nOrigin: Debian\n")
        .file("deb.debian.org_debian_dists_bookworm_main_binary-amd64_Packages.lz4",
              lz4("Package: bash\nVersion: 5\n\nPackage: tray\nVersion: 1\n"))
        .file("repo.example.org_dists_s_main_binary-amd64_Packages", "Package: agent\n")
        .file("broken_dists_s_main_binary-amd64_Packages.lz4", "not lz4 at all")
        .file("lock");
    const QList<AptLists::Repository> repos = AptLists::read(t.root());
    ASSERT_EQ(repos.size(), 2);
    EXPECT_EQ(repos[0].origin, QStringLiteral("Debian"));
    EXPECT_EQ(repos[0].packages.toSet(), (QSet<QString>{"bash", "tray"}));
    EXPECT_EQ(repos[1].origin, QString()) << "no Release file names it";
    EXPECT_EQ(repos[1].packages.toSet(), QSet<QString>{"agent"});
}

TEST(SystemdUnits, commandLinesSplitAsSystemdQuotesThem)
{
    // Single quotes keep spaces, and a doubled backslash becomes one. Double quotes may open in
    // the middle of a word, as in --flag="a b". An unterminated quote or an empty line gives an
    // empty list rather than a partial split.
    const QList<std::pair<QString, QStringList>> cases{
        {"/usr/bin/a -x", {"/usr/bin/a", "-x"}},
        {"/sbin/agetty -o '-p -- \\\\u' --noclear tty1", {"/sbin/agetty", "-o", "-p -- \\u", "--noclear", "tty1"}},
        {"\"/opt/My App/run\" --flag=\"a b\"", {"/opt/My App/run", "--flag=a b"}},
        {"/bin/sh -c 'unterminated", {}},
        {"", {}},
    };
    for (const auto& [line, args] : cases)
        EXPECT_EQ(SystemdUnits::splitCommand(line), args) << line.toStdString();
}

TEST(MachineRoot, linksAreFollowedInsideTheRootOnly)
{
    TempTree t;
    // bin is a relative link to usr/bin; abs is absolute and up climbs past the top, and both must
    // resolve inside the root. loop/a and loop/b point at each other.
    t.symlink("bin", "usr/bin")
        .file("usr/bin/tool")
        .symlink("usr/local/bin/abs", "/usr/bin/tool")
        .symlink("usr/local/bin/up", "../../../../../../usr/bin/tool")
        .symlink("loop/a", "b")
        .symlink("loop/b", "a");
    // While root lives, absolute paths given to MachineRoot are taken inside the temporary tree.
    const MachineRoot::Scoped root(t.root());
    EXPECT_EQ(MachineRoot::followLinks("/bin/tool"), QStringLiteral("/usr/bin/tool"));
    EXPECT_EQ(MachineRoot::followLinks("/usr/local/bin/abs"), QStringLiteral("/usr/bin/tool"));
    EXPECT_EQ(MachineRoot::followLinks("/usr/local/bin/up"), QStringLiteral("/usr/bin/tool"));
    // A missing path comes back unchanged rather than as nullopt.
    EXPECT_EQ(MachineRoot::followLinks("/missing/x"), QStringLiteral("/missing/x"));
    // A link loop and a relative path both give nullopt.
    EXPECT_EQ(MachineRoot::followLinks("/loop/a"), std::nullopt);
    EXPECT_EQ(MachineRoot::followLinks("relative"), std::nullopt);
    // tool was created with no content, so reading up to 10 bytes through the bin link gives an
    // empty array.
    EXPECT_EQ(MachineRoot::read("/bin/tool", 10), QByteArray());
}

} // namespace
