#include "inspection/security/signing.h"

#include "platform/code_signature.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>

namespace {

// Validity statuses that mean the code changed after it was signed.
constexpr std::array<int, 6> kBrokenStatuses{-67061, -67054, -67057, -67056, -67010, -67030};

QString trimBlanks(QString text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString Signing::developerName(const QString& summary)
{
    QString name = summary;
    const qsizetype colon = name.indexOf(QStringLiteral(": "));
    if (colon >= 0)
        name = name.mid(colon + 2);
    const qsizetype paren = name.lastIndexOf(QStringLiteral(" ("));
    if (paren >= 0)
        name = name.left(paren);
    return trimBlanks(name);
}

Signer Signing::signer(const QString& path)
{
    using Kind = Signer::Kind;
    if (!QFileInfo::exists(path))
        return Signer::of(Kind::missing);
    const CodeSignature::Reading r = CodeSignature::read(path);
    if (!r.created)
        return Signer::of(Kind::unsignedCode);
    if (r.status == CodeSignature::kUnsigned)
        return Signer::of(Kind::unsignedCode);
    if (std::find(kBrokenStatuses.begin(), kBrokenStatuses.end(), r.status) != kBrokenStatuses.end())
        return Signer::of(Kind::broken);
    if (r.status != CodeSignature::kValid)
        return Signer::of(Kind::unverifiable);
    if (r.anchorApple)
        return Signer::of(Kind::apple);
    if (!r.info)
        return Signer::of(Kind::unsignedCode);
    if (r.info->team.isEmpty())
        return Signer::of(Kind::adHoc);
    if (!r.info->certificateSummary)
        return Signer::developer(r.info->team, r.info->team);
    return Signer::developer(developerName(*r.info->certificateSummary), r.info->team);
}
