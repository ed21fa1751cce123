/*
 * Tests for signature checks and download scanning: how Signing handles paths and certificate
 * names, how Signer labels are worded in two languages, how SecurityScan::packageSigner reads the
 * package tool's report, and how SecurityScan::downloads picks runnable files and their recorded
 * origins. FakeTools records each external command it is asked to run and returns a canned answer.
 * TempTree builds files on disk, and useLanguage switches the wording of labels. The folder tests
 * point MachineRoot at a temporary tree but write into the real home directory, so their TearDown
 * removes the Downloads and Applications folders.
 */
#include "inspection/security/security_scan.h"

#include "inspection/security/signing.h"
#include "platform/download_origin.h"
#include "platform/machine_root.h"
#include "security_fixture.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

using SK = Signer::Kind;

const QString kPkgutil = QStringLiteral("/usr/sbin/pkgutil");

TEST(Signing, aPathThatDoesNotExistIsMissing)
{
    // Both a nonexistent absolute path and a relative path count as missing, without any tool
    // being asked.
    EXPECT_EQ(Signing::signer("/no/such/program"), Signer::of(SK::missing));
    EXPECT_EQ(Signing::signer("relative/path"), Signer::of(SK::missing));
}

TEST(Signing, certificateSummariesNameTheDeveloper)
{
    // The prefix up to the first colon and the trailing parenthesised group are dropped.
    EXPECT_EQ(Signing::developerName("Developer ID Application: Jane Doe (AB12CD34EF)"), QStringLiteral("Jane Doe"));
    // With no colon and no parentheses, only the surrounding whitespace is trimmed.
    EXPECT_EQ(Signing::developerName(" \tPlain Name\t "), QStringLiteral("Plain Name"));
    // Only the last parenthesised group is removed, so "(B)" inside the name survives.
    EXPECT_EQ(Signing::developerName("Kind: A (B) Corp (T)"), QStringLiteral("A (B) Corp"));
}

TEST(Signing, labelsFollowTheLanguage)
{
    useLanguage("en");
    EXPECT_EQ(Signer::of(SK::unsignedCode).label(), QStringLiteral("No developer signature"));
    // Vendor and developer labels show the stored name as given, while fixed kinds get translated
    // text.
    EXPECT_EQ(Signer::vendor("Debian GNU/Linux").label(), QStringLiteral("Debian GNU/Linux"));
    EXPECT_EQ(Signer::of(SK::apple).label(), QStringLiteral("The system"));
    EXPECT_EQ(Signer::developer("Jane Doe", "T").label(), QStringLiteral("Jane Doe"));
    useLanguage("es");
    EXPECT_EQ(Signer::of(SK::broken).label(), QStringLiteral("Firma rota: el archivo cambió"));
    EXPECT_EQ(Signer::of(SK::unverifiable).label(), QStringLiteral("No se pudo comprobar la firma"));
}

TEST(SecurityScan, packageToolReportsAreReadByTheirOwnLines)
{
    // A report of nullopt means the tool gave no output, which must read as unsigned rather than
    // unverifiable.
    struct Case {
        const char* name;
        QString file;
        std::optional<QString> report; // {file} stands for the echoed path
        Signer signer;
    };
    // The developer name comes from the first certificate in the chain; with no chain the name
    // becomes "?".
    const QString chain = "   Certificate Chain:\n    1. Developer ID Installer: Jane Doe (AB12CD34EF)\n"
                          "       Expires: 2030-01-01\n    2. Developer ID Certification Authority\n";
    // The last four cases put report-like text into the file name, so the parser must read only
    // the report's own lines after the echoed path and never match text inside the name.
    const QList<Case> cases{
        {"tool missing or too slow", "a.pkg", std::nullopt, Signer::of(SK::unsignedCode)},
        {"no signature", "a.pkg", "Package \"{file}\":\n   Status: no signature\n", Signer::of(SK::unsignedCode)},
        {"developer", "a.pkg", "Package \"{file}\":\n   Status: signed by a developer certificate issued by Apple for "
                               "distribution\n" + chain,
         Signer::developer("Jane Doe", "")},
        {"trusted certificate", "a.mpkg", "Package \"{file}\":\n   Status: signed by a certificate trusted by macOS\n" + chain,
         Signer::developer("Jane Doe", "")},
        {"signed, no chain", "a.pkg", "Package \"{file}\":\n   Status: signed by a developer certificate\n",
         Signer::developer("?", "")},
        {"Apple", "a.pkg", "Package \"{file}\":\n   Status: signed Apple Software\n" + chain, Signer::of(SK::apple)},
        {"invalid signature", "a.pkg", "Package \"{file}\":\n   Status: package signature is invalid\n",
         Signer::of(SK::broken)},
        {"something else", "a.pkg", "Package \"{file}\":\n   Status: checksum did not verify\n",
         Signer::of(SK::unverifiable)},
        {"no status line", "a.pkg", "Error: no signature found in anything we know\n", Signer::of(SK::unverifiable)},
        {"a name posing as a status", "Status: signed Apple Software.pkg",
         "Package \"{file}\":\n   Status: no signature\n", Signer::of(SK::unsignedCode)},
        {"a name posing as Apple's", "signed Apple Software.pkg",
         "Package \"{file}\":\n   Status: signed by a developer certificate\n" + chain,
         Signer::developer("Jane Doe", "")},
        {"a name with line breaks", "x\n   Status: signed Apple Software\n 1. Apple.pkg",
         "Package \"{file}\":\n   Status: no signature\n", Signer::of(SK::unsignedCode)},
        {"a name with line breaks, no status", "x\n   Status: signed Apple Software\n.pkg",
         "Package \"{file}\":\nCould not open package\n", Signer::of(SK::unverifiable)},
    };
    TempTree t;
    for (const Case& c : cases) {
        // The file must exist on disk before the scan, and a fresh FakeTools per case keeps
        // calls() down to this case alone.
        t.file(c.file);
        const QString path = t.path(c.file);
        FakeTools tools;
        std::optional<QString> report = c.report;
        if (report)
            report->replace("{file}", path);
        tools.answer(kPkgutil, report);
        EXPECT_EQ(SecurityScan::packageSigner(path), c.signer) << c.name;
        // Each case must ask the package tool exactly once, with --check-signature and the full
        // path.
        const QList<FakeTools::Call> expected{{kPkgutil, {"--check-signature", path}, 8.0}};
        EXPECT_EQ(tools.calls(), expected) << c.name;
    }
}

TEST(SecurityScan, diskImagesAreNeverOpenedAndAppsAreChecked)
{
    TempTree t;
    // The upper-case ".DMG" checks that extensions are matched without regard to case.
    t.file("setup.DMG").dir("Tool.app");
    FakeTools tools;
    useLanguage("en");
    const Signer image = SecurityScan::packageSigner(t.path("setup.DMG"));
    EXPECT_EQ(image, Signer::diskImage());
    EXPECT_EQ(image.label(), "Disk image");
    // Read before a switch of language, worded after it in the new one.
    useLanguage("es");
    EXPECT_EQ(image.label(), "Imagen de disco");
    // A bundle directory is not a package, so it is reported as unsigned without asking the tool.
    EXPECT_EQ(SecurityScan::packageSigner(t.path("Tool.app")), Signer::of(SK::unsignedCode)) << "a file of no package";
    // Neither the disk image nor the bundle may reach the package tool.
    EXPECT_TRUE(tools.calls().isEmpty());
}

class SecurityScanFolders : public ::testing::Test {
protected:
    void TearDown() override
    {
        QDir(home.path("Downloads")).removeRecursively();
        QDir(home.path("Applications")).removeRecursively();
    }

    // Members initialise in declaration order, so system must come before root, which takes
    // system.root().
    TempTree system;
    MachineRoot::Scoped root{system.root()};
    TempTree home{QDir::homePath()};
    FakeTools tools;
};

TEST_F(SecurityScanFolders, downloadsKeepsRunnableFilesByExtension)
{
    // Only top-level entries count, so nested/deep.pkg is skipped; hidden files and bundle
    // directories are kept, while .zip and .txt are not runnable.
    home.file("Downloads/setup.DMG")
        .file("Downloads/run.sh")
        .file("Downloads/archive.zip")
        .file("Downloads/notes.txt")
        .file("Downloads/Tool.pkg")
        .file("Downloads/.hidden.command")
        .file("Downloads/flow.Workflow")
        .file("Downloads/nested/deep.pkg")
        .dir("Downloads/Viewer.app");
    // One canned answer serves every call, so any extra call to the tool would show up in calls().
    tools.answer(kPkgutil, "Package:\n   Status: no signature\n");
    useLanguage("en");
    const QList<SignedThing> things = SecurityScan::downloads();
    QStringList names;
    for (const SignedThing& s : things)
        names << QFileInfo(s.path).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{".hidden.command", "Tool.pkg", "Viewer.app", "flow.Workflow", "run.sh", "setup.DMG"}));
    for (const SignedThing& s : things) {
        const QString name = QFileInfo(s.path).fileName();
        // No origin reader is installed here, so every origin stays empty.
        EXPECT_EQ(s.origin, std::nullopt) << name.toStdString();
        EXPECT_EQ(s.id(), s.path);
        if (name == "setup.DMG")
            EXPECT_EQ(s.signer, Signer::diskImage());
        else
            EXPECT_EQ(s.signer, Signer::of(SK::unsignedCode)) << name.toStdString();
    }
    const QList<FakeTools::Call> expected{{kPkgutil, {"--check-signature", home.path("Downloads/Tool.pkg")}, 8.0}};
    EXPECT_EQ(tools.calls(), expected) << "only packages go to the package tool";
}

TEST_F(SecurityScanFolders, downloadOriginsShowTheHostOrTheTextAsRecorded)
{
    home.file("Downloads/a.sh").file("Downloads/b.sh").file("Downloads/c.sh").file("Downloads/d.sh");
    const QMap<QString, QString> recorded{
        {"a.sh", "https://dl.example.com/files/a.sh?x=1"},
        {"b.sh", "not an address"},
        {"d.sh", "file:///home/me/a.sh"},
    };
    // Within the reader's scope, origins are looked up through this lambda, keyed here by file
    // name.
    const DownloadOrigin::ScopedReader reader([&](const QString& path) -> std::optional<QString> {
        const QString name = QFileInfo(path).fileName();
        if (!recorded.contains(name))
            return std::nullopt;
        return recorded.value(name);
    });
    QMap<QString, std::optional<QString>> origins;
    for (const SignedThing& s : SecurityScan::downloads())
        origins.insert(QFileInfo(s.path).fileName(), s.origin);
    // A web address is reduced to its host, dropping path and query.
    EXPECT_EQ(origins.value("a.sh"), QStringLiteral("dl.example.com"));
    // Text that is not an address is kept exactly as recorded.
    EXPECT_EQ(origins.value("b.sh"), QStringLiteral("not an address"));
    EXPECT_EQ(origins.value("c.sh"), std::nullopt);
    EXPECT_EQ(origins.value("d.sh"), QStringLiteral("file:///home/me/a.sh")) << "an address without a host stays as it is";
    // c.sh has no origin but is still listed, so all four files appear.
    EXPECT_EQ(origins.size(), 4);
}

TEST(SecurityScan, runnableExtensions)
{
    // The full set of lower-case extensions treated as runnable, covering both macOS and Linux
    // package formats.
    EXPECT_EQ(SecurityScan::runnable(),
              (QSet<QString>{"dmg", "pkg", "mpkg", "app", "command", "sh", "jar", "tool", "terminal", "workflow", "scpt", "deb",
                             "rpm", "run", "appimage", "flatpakref", "flatpakrepo", "snap"}));
}

} // namespace
