/*
 * Judges an item that launches a program and explains that judgement in the user's language.
 * verdict() merges two signals: how suspicious the program's folder is according to
 * SuspiciousPath, and how its signature checked out according to the signer's kind, with a script
 * run through an interpreter judged less strictly than a bare binary. why() reads the same signals
 * in the same order, folder first, so the sentence it gives names whichever one decides.
 * isUpdater() is a plain keyword match on the item's label and program path.
 */
#include "inspection/security/launch_item.h"

#include "engine/prefs/text.h"
#include "inspection/security/suspicious_path.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace {

// The folder of a path as written, "/" for a file at the top.
QString folderOf(const QString& path)
{
    // A path with no slash gives -1 and "/x" gives 0, so both land on "/"; "/usr/bin/x" gives
    // "/usr/bin".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

Verdict LaunchItem::verdict(const Signer& signer, bool viaInterpreter, const std::optional<QString>& program)
{
    using Kind = Signer::Kind;
    // With no program there is no folder to judge, so the signer alone decides.
    const std::optional<Verdict> level = program ? SuspiciousPath::level(*program) : std::nullopt;
    // A risky folder outranks any signature, even a valid developer one.
    if (level == Verdict::risky)
        return Verdict::risky;
    const Verdict p = level.value_or(Verdict::fine);
    // std::max keeps whichever Verdict ranks higher, so a doubtful folder can raise the signer's
    // level but never lower it.
    switch (signer.kind) {
    // An unsigned binary in an ordinary folder comes out as max(fine, risky), which is risky; the
    // same file run as a script stops at doubtful.
    case Kind::unsignedCode: return std::max(p, viaInterpreter ? Verdict::doubtful : Verdict::risky);
    case Kind::broken: return Verdict::risky;
    case Kind::adHoc:
    case Kind::missing:
    case Kind::unverifiable: return std::max(p, Verdict::doubtful);
    case Kind::apple:
    case Kind::developer: return std::max(p, viaInterpreter ? Verdict::doubtful : Verdict::fine);
    }
    // Reached only by a kind value outside the enum, which counts as risky.
    return Verdict::risky;
}

QString LaunchItem::programFolder() const
{
    // Empty when the item names no program.
    return program ? folderOf(*program) : QString();
}

QString LaunchItem::why() const
{
    using Kind = Signer::Kind;
    if (program) {
        const std::optional<Verdict> level = SuspiciousPath::level(*program);
        const QString folder = folderOf(*program);
        // These checks match verdict(), so a risky or doubtful folder is what the reason names,
        // whatever the signature.
        if (level == Verdict::risky)
            return Text::pick("Runs from a temporary or shared folder, where almost no legitimate program lives (",
                              "Se ejecuta desde una carpeta temporal o compartida, donde casi ningún programa legítimo vive (")
                + folder + QStringLiteral(").");
        if (level == Verdict::doubtful)
            return Text::pick("Runs from a hidden folder (", "Se ejecuta desde una carpeta oculta (") + folder
                + Text::pick("). Many tools do; if you don't recognise it, check it.",
                             "). Muchas herramientas lo hacen; si no la reconoces, revísala.");
    }
    switch (signer.kind) {
    case Kind::unsignedCode:
        return viaInterpreter ? Text::pick("Runs an unsigned script. If you don't know which app it's from, check it.",
                                           "Ejecuta un script sin firma. Si no sabes de qué app es, revísalo.")
                              : Text::pick("The program isn't signed by any identified developer.",
                                           "El programa no tiene firma de ningún desarrollador identificado.");
    case Kind::adHoc:
        return Text::pick("Signed on this computer, with no identified developer. Normal for tools like Homebrew; "
                          "if you don't recognise it, check it.",
                          "Firmado en este equipo, sin desarrollador identificado. Es normal en herramientas como "
                          "Homebrew; si no lo reconoces, revísalo.");
    case Kind::broken:
        return Text::pick("The program is signed, but it no longer matches: it was modified after signing.",
                          "El programa tiene firma, pero ya no coincide: alguien lo modificó después de firmarlo.");
    case Kind::missing:
        return Text::pick("Points to a program that is gone. Usually left behind by an uninstalled app.",
                          "Apunta a un programa que ya no está. Suele quedar al desinstalar una app.");
    case Kind::unverifiable:
        return Text::pick("The system couldn't check its signature. That doesn't make it bad; check it if you don't "
                          "recognise it.",
                          "El sistema no pudo comprobar su firma. No significa que sea malo; revísalo si no lo "
                          "reconoces.");
    case Kind::apple:
    case Kind::developer:
        if (viaInterpreter)
            return Text::pick("Runs a script. If you don't know which app it's from, check it.",
                              "Ejecuta un script. Si no sabes de qué app es, revísalo.");
        // A valid signature that is run directly names the signer instead of giving a warning.
        return Text::pick("Signed by ", "Firmado por ") + signer.label();
    }
    return {};
}

bool LaunchItem::isUpdater() const
{
    // Label and path are lowercased and joined, so "/Applications/Sparkle.app" matches "sparkle".
    const QString text = (label + QLatin1Char(' ') + program.value_or(QString())).toLower();
    static const QStringList words{QStringLiteral("keystone"), QStringLiteral("googleupdater"),
                                   QStringLiteral("update"), QStringLiteral("sparkle"),
                                   QStringLiteral("autoupdate")};
    // A substring match: any name containing "update" counts, "Updates" included.
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return text.contains(w); });
}
