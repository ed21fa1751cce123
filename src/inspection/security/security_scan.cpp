#include "inspection/security/security_scan.h"

#include "engine/prefs/text.h"
#include "engine/base/system_tool.h"
#include "inspection/security/signing.h"
#include "platform/download_origin.h"
#include "platform/home_layout.h"
#include "platform/machine_root.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

namespace {

const QString kPackageTool = QStringLiteral("/usr/sbin/pkgutil");

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString extensionOf(const QString& name)
{
    return QFileInfo(name).suffix().toLower();
}

std::optional<QString> originOf(const QString& path)
{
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
    if (!report)
        return Signer::of(Kind::unsignedCode);
    QString text = *report;
    for (const QString& echoed : {path, QFileInfo(path).fileName()})
        if (!echoed.isEmpty())
            text.replace(QLatin1Char('"') + echoed + QLatin1Char('"'), QString());

    std::optional<QString> status;
    std::optional<QString> leaf;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!status && line.startsWith(QLatin1String("Status:")))
            status = line.mid(7).trimmed();
        else if (!leaf && line.startsWith(QLatin1String("1. ")))
            leaf = line.mid(3);
    }
    if (!status)
        return Signer::of(Kind::unverifiable);
    if (status->startsWith(QLatin1String("no signature")))
        return Signer::of(Kind::unsignedCode);
    const bool apple = status->startsWith(QLatin1String("signed Apple Software"));
    const bool signedPackage = apple
        || status->startsWith(QLatin1String("signed by a certificate trusted"), Qt::CaseInsensitive)
        || status->startsWith(QLatin1String("signed by a developer certificate"));
    if (!signedPackage) {
        const bool invalid = status->contains(QLatin1String("signature"), Qt::CaseInsensitive)
            && status->contains(QLatin1String("invalid"), Qt::CaseInsensitive);
        return Signer::of(invalid ? Kind::broken : Kind::unverifiable);
    }
    if (apple)
        return Signer::of(Kind::apple);
    return Signer::developer(leaf ? Signing::developerName(*leaf) : QStringLiteral("?"), QString());
}

} // namespace

const QSet<QString>& SecurityScan::runnable()
{
    static const QSet<QString> extensions{
        QStringLiteral("dmg"), QStringLiteral("pkg"),  QStringLiteral("mpkg"),     QStringLiteral("app"),
        QStringLiteral("command"), QStringLiteral("sh"), QStringLiteral("jar"),    QStringLiteral("tool"),
        QStringLiteral("terminal"), QStringLiteral("workflow"), QStringLiteral("scpt"),
    };
    return extensions;
}

QList<SignedThing> SecurityScan::apps()
{
    QList<SignedThing> things;
    for (const QString& root :
         {MachineRoot::resolve(QStringLiteral("/Applications")), HomeLayout::resolve(QStringLiteral("Applications"))}) {
        for (const QString& name : entries(root)) {
            if (QFileInfo(name).suffix() != QLatin1String("app"))
                continue;
            const QString path = root + QLatin1Char('/') + name;
            things.append({path, Signing::signer(path), std::nullopt});
        }
    }
    return things;
}

QList<SignedThing> SecurityScan::downloads()
{
    const QString folder = HomeLayout::resolve(QStringLiteral("Downloads"));
    static const QSet<QString> checked{QStringLiteral("app"), QStringLiteral("pkg"), QStringLiteral("mpkg"),
                                       QStringLiteral("dmg")};
    QList<SignedThing> things;
    for (const QString& name : entries(folder)) {
        const QString extension = extensionOf(name);
        if (!runnable().contains(extension))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const Signer signer = checked.contains(extension) ? packageSigner(path) : Signer::of(Signer::Kind::unsignedCode);
        things.append({path, signer, originOf(path)});
    }
    return things;
}

Signer SecurityScan::packageSigner(const QString& path)
{
    const QString extension = extensionOf(path);
    if (extension == QLatin1String("app"))
        return Signing::signer(path);
    if (extension != QLatin1String("pkg") && extension != QLatin1String("mpkg"))
        return Signer::developer(Text::pick("Disk image", "Imagen de disco"), QString());
    const QString absolute = QFileInfo(path).absoluteFilePath(); // never read as an option
    return readPackageReport(SystemTool::run(kPackageTool, {QStringLiteral("--check-signature"), absolute},
                                              kPackageToolTimeout),
                             absolute);
}
