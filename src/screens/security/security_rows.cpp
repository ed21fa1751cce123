/*
 * Turns the model's raw check results into what the security screen shows: filtered lists, a
 * Summary of counts, a Tone, and the texts in both languages. summarize folds the three filters
 * (off protections, flagged items, flagged apps) into one findings count, and tone, pose, pill and
 * headline all read that Summary, so a change in any filter moves the shield, the pill and the
 * headline together. The Own paths passed in keep the program's own autostart entry and executable
 * out of every flagged list. Each function depends only on its arguments, the file system for
 * paths, and the language Text picks.
 */
#include "screens/security/security_rows.h"

#include "engine/prefs/text.h"
#include "inspection/security/security_scan.h"
#include "screens/common/launch_row.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A path as the file system names it: links and "." resolved where it
// exists, cleaned otherwise.
QString canonical(const QString& path)
{
    // An empty path returns empty at once, so it never goes through QFileInfo or cleanPath.
    if (path.isEmpty())
        return {};
    // canonicalFilePath is empty when the file does not exist; cleanPath then still folds
    // "a/./b/../c" to "a/c", so a missing file is compared by its tidied spelling.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(path) : real;
}

// The middle dot that joins the parts of counts and installerDetail.
QString separator() { return u" · "_s; }

} // namespace

QList<Protection> SecurityRows::offProtections(const QList<Protection>& protections)
{
    // Tests on == false rather than !on: an unread protection (nullopt) is neither on nor off, so
    // it never becomes a finding here and summarize reports it through unknown instead.
    QList<Protection> off;
    std::copy_if(protections.begin(), protections.end(), std::back_inserter(off),
                 [](const Protection& p) { return p.on == false; });
    return off;
}

bool SecurityRows::isOwnEntry(const LaunchItem& item, const Own& own)
{
    return LaunchRows::isOwn(item, own.entry);
}

QList<LaunchItem> SecurityRows::flaggedItems(const QList<LaunchItem>& items, const Own& own)
{
    // The predicate here and the one in okItems are exact complements, so each item lands in one
    // list only, in its original order; our own entry always goes to ok, even when its verdict is
    // not fine.
    QList<LaunchItem> flagged;
    std::copy_if(items.begin(), items.end(), std::back_inserter(flagged), [&own](const LaunchItem& item) {
        return item.verdict() != Verdict::fine && !isOwnEntry(item, own);
    });
    return flagged;
}

QList<LaunchItem> SecurityRows::okItems(const QList<LaunchItem>& items, const Own& own)
{
    QList<LaunchItem> ok;
    std::copy_if(items.begin(), items.end(), std::back_inserter(ok), [&own](const LaunchItem& item) {
        return item.verdict() == Verdict::fine || isOwnEntry(item, own);
    });
    return ok;
}

QList<SignedThing> SecurityRows::flaggedApps(const QList<SignedThing>& apps, const Own& own)
{
    // An app is flagged only when it deserves a look and is not our program. Its path is
    // canonicalised because own.app is canonical. The isEmpty test turns the exclusion off when
    // own.app is empty; otherwise an app whose path is also empty would canonicalise to "" and
    // match.
    QList<SignedThing> flagged;
    std::copy_if(apps.begin(), apps.end(), std::back_inserter(flagged), [&own](const SignedThing& app) {
        return SecurityScan::deservesALook(app) && (own.app.isEmpty() || canonical(app.path) != own.app);
    });
    return flagged;
}

SecurityRows::Summary SecurityRows::summarize(const QList<Protection>& protections, const QList<LaunchItem>& items,
                                              const QList<SignedThing>& apps, const Own& own)
{
    Summary summary;
    // Example: one protection off, two flagged items and no flagged apps give findings 3.
    summary.findings = offProtections(protections).size() + flaggedItems(items, own).size()
        + flaggedApps(apps, own).size();
    // Only true counts. With six protections, four on, one off and one unreadable: on 4,
    // protections 6, unknown true, and only the off one adds to findings.
    summary.on = std::count_if(protections.begin(), protections.end(), [](const Protection& p) { return p.on == true; });
    summary.protections = protections.size();
    // launchItems leaves out our own entry, while apps counts every app, ours included.
    summary.launchItems = std::count_if(items.begin(), items.end(),
                                        [&own](const LaunchItem& item) { return !isOwnEntry(item, own); });
    summary.apps = apps.size();
    summary.unknown = std::any_of(protections.begin(), protections.end(),
                                  [](const Protection& p) { return !p.on.has_value(); });
    return summary;
}

SecurityRows::Tone SecurityRows::tone(const Summary& summary)
{
    // Findings outrank unknown: findings 1 gives warning whatever was unreadable, while findings 0
    // with unknown true gives unknown.
    if (summary.findings > 0)
        return Tone::warning;
    // What could not be read is not shown as protected.
    return summary.unknown ? Tone::unknown : Tone::healthy;
}

QString SecurityRows::shieldSymbol(Tone tone)
{
    // Only warning gets the exclamation shield; unknown shares the checkmark with healthy and
    // differs only in the colour the view paints.
    return tone == Tone::warning ? u"exclamationmark.shield.fill"_s : u"checkmark.shield.fill"_s;
}

std::optional<Pose> SecurityRows::pose(bool scanning, bool done, const Summary& summary)
{
    // scanning is tested first, so a rescan after a finished check shows the searching pose even
    // while done is still true. Once done, only a healthy tone celebrates; warning and unknown
    // both give Idea.
    if (scanning)
        return Pose::Buscando;
    if (!done)
        return std::nullopt;
    return tone(summary) == Tone::healthy ? Pose::Celebrando : Pose::Idea;
}

QString SecurityRows::pill(qsizetype findings)
{
    // The pill reads findings alone; an unreadable protection with no findings still shows
    // "Nothing to review".
    if (findings == 0)
        return Text::pick("Nothing to review", "Nada que revisar");
    return Text::count(findings, {"1 thing to review", "1 cosa para revisar"},
                       {"%1 things to review", "%1 cosas para revisar"});
}

QString SecurityRows::headline(const Summary& summary)
{
    switch (tone(summary)) {
    case Tone::healthy:
        return Text::pick("All in order", "Todo en orden");
    case Tone::unknown:
        return Text::pick("All I could check is in order", "Todo lo que pude revisar está en orden");
    case Tone::warning:
        // Warning breaks out of the switch to the count text below; findings 3, for example, gives
        // "3 things deserve a look".
        break;
    }
    return Text::count(summary.findings, {"1 thing deserves a look", "1 cosa merece una mirada"},
                       {"%1 things deserve a look", "%1 cosas merecen una mirada"});
}

QString SecurityRows::counts(const Summary& summary)
{
    // Example: on 4, protections 6, 12 launch items and 40 apps read "4 of 6 protections on · 12
    // things start on their own · 40 apps checked"; the two arg calls fill %1 then %2.
    return Text::pick("%1 of %2 protections on", "%1 de %2 protecciones activas").arg(summary.on).arg(summary.protections)
        + separator()
        + Text::count(summary.launchItems, {"1 thing starts on its own", "1 cosa se abre sola"},
                      {"%1 things start on their own", "%1 cosas se abren solas"})
        + separator()
        + Text::count(summary.apps, {"1 app checked", "1 app revisada"}, {"%1 apps checked", "%1 apps revisadas"});
}

QString SecurityRows::hint(const Protection& protection)
{
    // Up to three sentences joined by spaces: the explanation always, the detail flattened to one
    // line and closed with a period when present, then the how-to text only when the protection
    // reads off, never when it is unread.
    QString hint = protection.explain();
    if (!protection.detail.isEmpty())
        hint += QLatin1Char(' ') + Text::oneLine(protection.detailText()) + QLatin1Char('.');
    // No settings pane turns these on here: the row says how.
    if (protection.on == false)
        hint += QLatin1Char(' ') + protection.howToTurnOn();
    return hint;
}

QString SecurityRows::protectionSymbol(const std::optional<bool>& on)
{
    // Three symbols for three states: unread gets the question mark, on the checked shield, off
    // the warning triangle.
    if (!on)
        return u"questionmark.circle.fill"_s;
    return *on ? u"checkmark.shield.fill"_s : u"exclamationmark.triangle.fill"_s;
}

std::optional<SystemPanes::Pane> SecurityRows::pane(Protection::Kind kind)
{
    switch (kind) {
    case Protection::Kind::gatekeeper:
        return SystemPanes::Pane::Gatekeeper;
    case Protection::Kind::fileVault:
        return SystemPanes::Pane::FileVault;
    case Protection::Kind::firewall:
        return SystemPanes::Pane::Firewall;
    case Protection::Kind::updates:
        return SystemPanes::Pane::SecurityUpdates;
    // SIP and XProtect break out to nullopt, so they never offer "Turn on" and their row relies on
    // the how-to text in hint.
    case Protection::Kind::sip:
    case Protection::Kind::xprotect:
        break;
    }
    return std::nullopt;
}

bool SecurityRows::offersTurnOn(const Protection& protection)
{
    const std::optional<SystemPanes::Pane> shown = pane(protection.kind);
    // All three conditions must hold: read as off (unread does not count), a pane exists for the
    // kind, and SystemPanes reports it can open that pane.
    return protection.on == false && shown && SystemPanes::canOpen(*shown);
}

QString SecurityRows::signerExplain(const Signer& signer)
{
    // Only unsigned, ad-hoc and broken signers get an explanation; every other kind goes through
    // default to the signer's own label.
    switch (signer.kind) {
    case Signer::Kind::unsignedCode:
        return Text::pick("It isn't signed by any developer. Make sure it comes from a site you trust.",
                          "No tiene firma de ningún desarrollador. Asegúrate de que venga de un sitio en el que "
                          "confías.");
    case Signer::Kind::adHoc:
        return Text::pick("Signed only on this computer, with no identified developer. Normal if you built it; "
                          "otherwise check where it came from.",
                          "Firmada solo en este equipo, sin desarrollador identificado. Normal si la compilaste tú; "
                          "si no, revisa de dónde vino.");
    case Signer::Kind::broken:
        return Text::pick("The signature no longer matches the app: it was modified after signing. If you didn't "
                          "change it, delete it and download it again from its official site.",
                          "La firma ya no coincide con la app: fue modificada después de firmarse. Si no la "
                          "cambiaste tú, bórrala y descárgala de nuevo desde su sitio oficial.");
    default:
        break;
    }
    return signer.label();
}

QString SecurityRows::appName(const QString& path)
{
    // cleanPath first drops a trailing slash, so "/Applications/Foo.app/" still has a file name.
    // completeBaseName cuts only the last extension ("Foo.app" gives "Foo", "a.tar.gz" gives
    // "a.tar"); for ".hidden" it is empty, so the full file name is used instead.
    const QFileInfo info(QDir::cleanPath(path));
    const QString name = info.completeBaseName();
    return Text::oneLine(name.isEmpty() ? info.fileName() : name);
}

QString SecurityRows::fileName(const QString& path) { return Text::oneLine(QFileInfo(QDir::cleanPath(path)).fileName()); }

QString SecurityRows::installerDetail(const SignedThing& thing)
{
    // Without an origin the signer label stands alone, with no separator.
    if (!thing.origin)
        return thing.signer.label();
    return Text::pick("Downloaded from %1", "Descargado de %1").arg(Text::oneLine(*thing.origin)) + separator()
        + thing.signer.label();
}

QList<SignedThing> SecurityRows::without(const QList<SignedThing>& risks, const QString& path)
{
    QList<SignedThing> kept;
    // Plain string comparison with no canonicalising; every risk at exactly that path is dropped
    // and the rest keep their order.
    std::copy_if(risks.begin(), risks.end(), std::back_inserter(kept),
                 [&path](const SignedThing& thing) { return thing.path != path; });
    return kept;
}

QString SecurityRows::title() { return Text::pick("Security", "Seguridad"); }

QString SecurityRows::subtitle()
{
    return Text::pick("An honest review: whether your protections are on, what starts on its own and who signed "
                      "it, and which apps have a broken signature. Checked on your computer, offline.",
                      "Una revisión honesta: si tus protecciones están activas, qué se abre solo y quién lo firmó, "
                      "y qué apps tienen la firma rota. Todo se revisa en tu equipo, sin internet.");
}

QString SecurityRows::note()
{
    return Text::pick("Tovalin isn't an antivirus and never says \"your computer has a virus\". Your system's "
                      "updates already close the security holes that are known. Tovalin shows you what almost "
                      "nobody looks at and lets you act.",
                      "Tovalin no es un antivirus y no dice «tu equipo tiene virus». Las actualizaciones de tu "
                      "sistema ya cierran los fallos de seguridad conocidos. Tovalin te muestra lo que casi nadie "
                      "mira y te deja actuar.");
}

QString SecurityRows::checking()
{
    return Text::pick("Checking protections, what starts on its own and your apps' signatures…",
                      "Revisando protecciones, lo que se abre solo y las firmas de tus apps…");
}

QString SecurityRows::startText()
{
    return Text::pick("Takes a few seconds and changes nothing: it only looks.",
                      "Tarda unos segundos y no cambia nada: solo mira.");
}

QString SecurityRows::startButton() { return Text::pick("Check my computer", "Revisar mi equipo"); }
QString SecurityRows::checkAgain() { return Text::pick("Check again", "Revisar de nuevo"); }
QString SecurityRows::protectionsTitle() { return Text::pick("Your computer's protections", "Protecciones de tu equipo"); }
QString SecurityRows::turnOn() { return Text::pick("Turn on", "Activar"); }
QString SecurityRows::startsTitle() { return Text::pick("Starts on its own", "Se abre solo al encender"); }

QString SecurityRows::allClear()
{
    return Text::pick("Everything that starts on its own is signed by an identified developer.",
                      "Todo lo que se abre solo está firmado por un desarrollador identificado.");
}

QString SecurityRows::disclosure(qsizetype ok, bool open)
{
    // The wording flips with open while the number stays the count of ok items.
    if (open)
        return Text::count(ok, {"Hide the 1 signed one", "Ocultar el 1 firmado"},
                           {"Hide the %1 signed ones", "Ocultar los %1 firmados"});
    return Text::count(ok, {"See the 1 signed by a known developer", "Ver el 1 firmado por un desarrollador conocido"},
                       {"See the %1 signed by known developers", "Ver los %1 firmados por desarrolladores conocidos"});
}

QString SecurityRows::appsTitle()
{
    return Text::pick("Apps with a broken or missing signature", "Apps con la firma rota o sin firma");
}

QString SecurityRows::installersTitle() { return Text::pick("Installers in Downloads", "Instaladores en Descargas"); }

QString SecurityRows::advice()
{
    return Text::pick("If you already installed what was inside, the installer is spare. If you don't recognise "
                      "where it came from, don't open it.",
                      "Si ya instalaste lo que había dentro, el instalador sobra. Si no reconoces de dónde vino, no "
                      "lo abras.");
}

QString SecurityRows::toQuarantine() { return Text::pick("To quarantine", "A la cuarentena"); }

QString SecurityRows::moveToQuarantine(const QString& file)
{
    // The file name is inserted as given, so callers pass it already flattened, as fileName
    // returns it.
    return Text::pick("Move %1 to quarantine", "Mover %1 a la cuarentena").arg(file);
}
