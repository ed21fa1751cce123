/*
 * Decides who answers for each launcher app and each runnable file directly inside Downloads,
 * producing SignedThing rows. Apps go through a Signing::Index: Flatpak apps and Snap commands are
 * judged by their deployment, and other programs or entry files by the package records of the file
 * they run. Downloads are picked by extension or execute bit. .app files go to Signing, while
 * .rpm, .pkg and .mpkg files go to an external tool whose text report is parsed line by line.
 * Everything else is marked unsigned or a disk image without being opened. deservesALook then
 * narrows apps to broken ones and unsigned ones outside the home folder.
 */
#include "inspection/security/security_scan.h"

#include "engine/apps/launcher_apps.h"
#include "engine/base/system_tool.h"
#include "inspection/security/signing.h"
#include "platform/download_origin.h"
#include "platform/home_layout.h"
#include "platform/machine_root.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <sys/stat.h>

namespace {

// Fixed absolute paths of the two package-checking tools that packageSigner runs through
// SystemTool::run.
const QString kPackageTool = QStringLiteral("/usr/sbin/pkgutil");
const QString kRpmTool = QStringLiteral("/usr/bin/rpm");

// A regular file someone may run: any execute bit set. Not following a
// final link, so a link into the system is not a download.
bool executable(const QString& path)
{
    // lstat describes a final symbolic link itself, so a link fails S_ISREG here and is kept by
    // downloads only if its name has a runnable extension.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// The machine-wide path of a file found below MachineRoot.
QString machinePath(const QString& host)
{
    // When MachineRoot resolves "/" to itself there is nothing to strip. With a root of /mnt/m,
    // /mnt/m/usr/x becomes /usr/x, while the root itself and paths outside it come back unchanged.
    const QString root = MachineRoot::resolve(QStringLiteral("/"));
    if (root == QLatin1String("/") || !host.startsWith(root + QLatin1Char('/')))
        return host;
    return host.mid(root.size());
}

QStringList entries(const QString& folder)
{
    // Sorted names only, hidden and system entries included. An absent or unreadable folder yields
    // an empty list, so downloads then finds nothing.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString extensionOf(const QString& name)
{
    // The text after the last dot, lower-cased: "a.tar.GZ" gives "gz", and a name without a dot
    // gives an empty extension that matches no runnable one.
    return QFileInfo(name).suffix().toLower();
}

std::optional<QString> originOf(const QString& path)
{
    // A recorded address with a host is shown as just its host. Anything else that was recorded,
    // such as text that is not a URL, is returned exactly as recorded.
    const auto recorded = DownloadOrigin::of(path);
    if (!recorded)
        return std::nullopt;
    const QUrl url(*recorded, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        return url.host();
    return recorded;
}

// Reads the package tool's report by its own lines only: the "Status:" line
// and the first certificate of the chain ("1. ..."). The report echoes the
// file name, which is removed first so that a name can never pose as a
// status line.
Signer readPackageReport(const std::optional<QString>& report, const QString& path)
{
    using Kind = Signer::Kind;
    // With no report at all, the package counts as unsigned.
    if (!report)
        return Signer::of(Kind::unsignedCode);
    QString text = *report;
    // Both the absolute path and the bare file name are removed, each only where it stands in
    // double quotes. An empty name is skipped, since it would otherwise strip every pair of
    // adjacent quotes.
    for (const QString& echoed : {path, QFileInfo(path).fileName()})
        if (!echoed.isEmpty())
            text.replace(QLatin1Char('"') + echoed + QLatin1Char('"'), QString());

    std::optional<QString> status;
    std::optional<QString> leaf;
    // Only the first "Status:" line and the first "1. " line are kept, so later lines in the
    // report cannot override them.
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!status && line.startsWith(QLatin1String("Status:")))
            status = line.mid(7).trimmed();
        else if (!leaf && line.startsWith(QLatin1String("1. ")))
            leaf = line.mid(3);
    }
    // A report without a status line cannot be judged.
    if (!status)
        return Signer::of(Kind::unverifiable);
    if (status->startsWith(QLatin1String("no signature")))
        return Signer::of(Kind::unsignedCode);
    const bool apple = status->startsWith(QLatin1String("signed Apple Software"));
    const bool signedPackage = apple
        || status->startsWith(QLatin1String("signed by a certificate trusted"), Qt::CaseInsensitive)
        || status->startsWith(QLatin1String("signed by a developer certificate"));
    // A status that is neither unsigned nor one of the signed forms reads as broken when it
    // mentions both "signature" and "invalid" in any case, and as unverifiable otherwise.
    if (!signedPackage) {
        const bool invalid = status->contains(QLatin1String("signature"), Qt::CaseInsensitive)
            && status->contains(QLatin1String("invalid"), Qt::CaseInsensitive);
        return Signer::of(invalid ? Kind::broken : Kind::unverifiable);
    }
    if (apple)
        return Signer::of(Kind::apple);
    // The developer's name comes from the first certificate line: "1. Installer: Some Studio
    // (AB12)" gives "Some Studio". With no such line the name shown is "?".
    return Signer::developer(leaf ? Signing::developerName(*leaf) : QStringLiteral("?"), QString());
}

// rpm's check of a package's own signatures: "key ID <id>: OK" is a
// signature this system verified; NOKEY is one it could not; BAD anywhere
// means the package changed.
Signer readRpmReport(const std::optional<QString>& report)
{
    using Kind = Signer::Kind;
    // With no report at all, the package counts as unsigned.
    if (!report)
        return Signer::of(Kind::unsignedCode);
    // Multiline mode lets "$" match at the end of each report line. The key id must be 8 to 40
    // hexadecimal digits.
    static const QRegularExpression verified(QStringLiteral(R"(Signature, key ID ([0-9a-fA-F]{8,40}): OK$)"),
                                             QRegularExpression::MultilineOption);
    // BAD is looked for on every line before any OK, so a package with one verified and one BAD
    // signature still reads as broken.
    for (const QString& line : report->split(QLatin1Char('\n')))
        if (line.trimmed().endsWith(QLatin1String(": BAD")))
            return Signer::of(Kind::broken);
    const QRegularExpressionMatch m = verified.match(*report);
    // Reports with only NOKEY lines or no key lines land here.
    if (!m.hasMatch())
        return Signer::of(Kind::unsignedCode);
    // The id of the first verified key, lower-cased, makes a package-key signer, which label()
    // later shows as "Package key <id>".
    return Signer::packageKey(m.captured(1).toLower());
}

} // namespace

const QSet<QString>& SecurityScan::runnable()
{
    // Built once and shared. The entries are lower-case because extensionOf lower-cases before
    // lookup.
    static const QSet<QString> extensions{
        QStringLiteral("dmg"), QStringLiteral("pkg"),  QStringLiteral("mpkg"),     QStringLiteral("app"),
        QStringLiteral("command"), QStringLiteral("sh"), QStringLiteral("jar"),    QStringLiteral("tool"),
        QStringLiteral("terminal"), QStringLiteral("workflow"), QStringLiteral("scpt"),
        // The installers and launchers of this system.
        QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("run"), QStringLiteral("appimage"),
        QStringLiteral("flatpakref"), QStringLiteral("flatpakrepo"), QStringLiteral("snap"),
    };
    return extensions;
}

QList<SignedThing> SecurityScan::apps()
{
    // A fresh Index rereads every package record. Callers that scan repeatedly can pass their own
    // Index to keep those records cached.
    Signing::Index index;
    return apps(index);
}

QList<SignedThing> SecurityScan::apps(Signing::Index& index)
{
    QList<SignedThing> things;
    for (const InstalledApp& app : LauncherApps::list(LauncherApps::Places::current())) {
        Signer signer;
        // A Flatpak app is judged as if run with "flatpak run <id>". launcher always answers for
        // such a command, returning at least missing, so value() holds a value here.
        if (app.origin == InstalledApp::Origin::userFlatpak || app.origin == InstalledApp::Origin::systemFlatpak)
            signer = index.launcher({QStringLiteral("flatpak"), QStringLiteral("run"), app.bundleID}).value();
        else if (const auto launcher = index.launcher({app.program}); launcher && !app.program.isEmpty())
            signer = *launcher;
        else if (!app.program.isEmpty())
            signer = index.signer(app.program);
        else
            signer = index.signer(machinePath(app.entry.isEmpty() ? app.url : app.entry));
        // Apps carry no origin; their path is the app's url.
        things.append({app.url, signer, std::nullopt});
    }
    return things;
}

bool SecurityScan::deservesALook(const SignedThing& app)
{
    if (app.signer.kind == Signer::Kind::broken)
        return true;
    if (app.signer.kind != Signer::Kind::unsignedCode)
        return false;
    // Canonical paths on both sides, so a link into or out of home is judged by where it leads. An
    // app whose file is gone falls back to its cleaned path.
    const QString home = QDir(HomeLayout::home()).canonicalPath();
    QString path = QFileInfo(app.path).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(app.path);
    // The "/" keeps /home/u2/x from counting as inside /home/u. When home cannot be resolved,
    // every unsigned app counts as outside it.
    return home.isEmpty() || !(path == home || path.startsWith(home + QLatin1Char('/')));
}

QList<SignedThing> SecurityScan::downloads()
{
    const QString folder = HomeLayout::resolve(QStringLiteral("Downloads"));
    static const QSet<QString> checked{QStringLiteral("app"), QStringLiteral("pkg"), QStringLiteral("mpkg"),
                                       QStringLiteral("dmg")};
    QList<SignedThing> things;
    for (const QString& name : entries(folder)) {
        const QString extension = extensionOf(name);
        const QString path = folder + QLatin1Char('/') + name;
        // A file is skipped only when it has neither a runnable extension nor an execute bit. For
        // example, an executable "setup" with no extension is kept.
        if (!runnable().contains(extension) && !executable(path))
            continue;
        // Only .app, .pkg, .mpkg, .dmg and .rpm files are checked. Other runnable files, such as
        // .deb or .sh files and bare executables, are listed as unsigned without being opened.
        const Signer signer = checked.contains(extension) || extension == QLatin1String("rpm")
            ? packageSigner(path)
            : Signer::of(Signer::Kind::unsignedCode);
        things.append({path, signer, originOf(path)});
    }
    return things;
}

Signer SecurityScan::packageSigner(const QString& path)
{
    const QString extension = extensionOf(path);
    // An .app is judged by the package records of that path, through a one-off Index.
    if (extension == QLatin1String("app"))
        return Signing::signer(path);
    if (extension == QLatin1String("rpm")) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // The absolute path after "--" keeps a file name that begins with "-" from being read by
        // rpm as an option.
        return readRpmReport(SystemTool::run(kRpmTool, {QStringLiteral("-Kv"), QStringLiteral("--"), absolute},
                                             kPackageToolTimeout));
    }
    // A .dmg, and any other extension that reaches here, is reported as a disk image without being
    // opened.
    if (extension != QLatin1String("pkg") && extension != QLatin1String("mpkg"))
        return Signer::diskImage();
    const QString absolute = QFileInfo(path).absoluteFilePath(); // never read as an option
    // The same absolute path is handed to readPackageReport so that its echo in the report can be
    // removed.
    return readPackageReport(SystemTool::run(kPackageTool, {QStringLiteral("--check-signature"), absolute},
                                              kPackageToolTimeout),
                             absolute);
}
