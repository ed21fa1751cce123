/*
 * Tests the pure functions that turn a security report into what the security screen shows. These
 * decide which launch items and apps are flagged or fine, build the summary counts, and choose
 * tone, pose and symbols. They also word the pill, headline, counts, row hints and buttons in
 * English and Spanish. Small helpers build LaunchItem and Protection values and reduce result
 * lists to labels or file names, so results compare as plain string lists in order. Real files
 * come from the shell fixture's temporary tree and the language comes from its switch. The
 * classification test also narrows what counts as a temporary folder while it runs.
 */
#include "shell/shell_fixture.h"

#include "inspection/security/suspicious_path.h"
#include "screens/security/security_rows.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// The label is the plist's file name without its last suffix: "/a/developer.plist" gives
// "developer", and "tovalin.desktop" gives "tovalin". Every item made here runs at load.
LaunchItem item(const QString& plist, Signer signer, std::optional<QString> program, bool viaInterpreter = false,
                LaunchItem::Scope scope = LaunchItem::Scope::user)
{
    LaunchItem i;
    i.plist = plist;
    i.label = QFileInfo(plist).completeBaseName();
    i.scope = scope;
    i.signer = std::move(signer);
    i.program = std::move(program);
    i.viaInterpreter = viaInterpreter;
    i.runsAtLoad = true;
    return i;
}

// An `on` of std::nullopt stands for a state that could not be read, as distinct from false (off).
Protection protection(Protection::Kind kind, std::optional<bool> on, const QString& detail = {})
{
    return Protection{kind, on, detail};
}

// Keeps the items' order, so a comparison also checks the order the rows functions return.
QStringList plists(const QList<LaunchItem>& items)
{
    QStringList out;
    for (const LaunchItem& i : items)
        out.append(i.label);
    return out;
}

// Keeps only the file name, so "/x/Broken.app" gives "Broken.app"; order is kept.
QStringList paths(const QList<SignedThing>& things)
{
    QStringList out;
    for (const SignedThing& t : things)
        out.append(QFileInfo(t.path).fileName());
    return out;
}

class SecurityRowsTest : public ShellTest {};

TEST_F(SecurityRowsTest, ClassificationTable)
{
    // The temporary folder of this test stands for /tmp.
    m_tree.file(QStringLiteral("tmp/agent"), "x").file(QStringLiteral("apps/Tool.app"), "x").file(
        QStringLiteral("apps/Own.app"), "x");
    // The canonical path is used so the temporary-folder prefix lines up with the program path
    // built from it below, even when the test tree's path goes through a symlink.
    const QString tmp = QFileInfo(m_tree.path(QStringLiteral("tmp"))).canonicalFilePath();
    // While this object lives, SuspiciousPath takes the test's tmp folder as temporary, so a
    // program there is judged as one in /tmp would be.
    const SuspiciousPath::ScopedTemporaryFolders temporary({tmp + QLatin1Char('/')});
    const QString ordinary = m_tree.path(QStringLiteral("apps/Tool.app"));
    const Signer developer = Signer::developer(QStringLiteral("Example Ltd"), QStringLiteral("TEAM"));

    // The six items cover these cases: Apple-signed but running from a temporary folder; unsigned
    // and run through an interpreter; a known developer; no program with a missing signer; no
    // program with a developer signer; and signing that could not be verified.
    const QList<LaunchItem> items{
        item(QStringLiteral("/a/apple-in-tmp.plist"), Signer::of(Signer::Kind::apple), tmp + QStringLiteral("/agent")),
        item(QStringLiteral("/a/unsigned-script.plist"), Signer::of(Signer::Kind::unsignedCode), ordinary, true),
        item(QStringLiteral("/a/developer.plist"), developer, ordinary),
        item(QStringLiteral("/a/no-program-missing.plist"), Signer::of(Signer::Kind::missing), std::nullopt),
        item(QStringLiteral("/a/no-program-developer.plist"), developer, std::nullopt),
        item(QStringLiteral("/a/unverifiable.plist"), Signer::of(Signer::Kind::unverifiable), ordinary),
    };
    // The unsigned program run through an interpreter is already judged doubtful by the item
    // itself, before any rows logic.
    EXPECT_EQ(items.at(1).verdict(), Verdict::doubtful);
    // Own holds the app's own bundle path and its own autostart entry. Only the bundle is set
    // here, so no launch item is left out as the app's own.
    const SecurityRows::Own own{QFileInfo(m_tree.path(QStringLiteral("apps/Own.app"))).canonicalFilePath(), {}};
    // Flagged and OK items split the six with no overlap and in their original order: four
    // flagged, two OK. An Apple signature does not clear a program in a temporary folder. With no
    // program, the missing signer is flagged but the developer one is not.
    EXPECT_EQ(plists(SecurityRows::flaggedItems(items, own)),
              (QStringList{"apple-in-tmp", "unsigned-script", "no-program-missing", "unverifiable"}));
    EXPECT_EQ(plists(SecurityRows::okItems(items, own)), (QStringList{"developer", "no-program-developer"}));

    // Own.app is unsigned but is the app's own bundle. Tool.app is ad hoc signed in an ordinary
    // folder. Mine.AppImage is unsigned but under the user's home. Gone, Unknown, Fine and System
    // are not flagged either.
    const QList<SignedThing> apps{
        {m_tree.path(QStringLiteral("apps/Own.app")), Signer::of(Signer::Kind::unsignedCode), {}},
        {m_tree.path(QStringLiteral("apps/Tool.app")), Signer::of(Signer::Kind::adHoc), {}},
        {QStringLiteral("/x/Broken.app"), Signer::of(Signer::Kind::broken), {}},
        {QStringLiteral("/opt/loose/loose.desktop"), Signer::of(Signer::Kind::unsignedCode), {}},
        {QDir::homePath() + QStringLiteral("/Applications/Mine.AppImage"), Signer::of(Signer::Kind::unsignedCode), {}},
        {QStringLiteral("/x/Gone.app"), Signer::of(Signer::Kind::missing), {}},
        {QStringLiteral("/x/Unknown.app"), Signer::of(Signer::Kind::unverifiable), {}},
        {QStringLiteral("/x/Fine.app"), developer, {}},
        {QStringLiteral("/x/System.app"), Signer::vendor(QStringLiteral("Debian GNU/Linux")), {}},
    };
    // Only a broken app, or one of no package outside the user's own
    // folders, deserves a look.
    EXPECT_EQ(paths(SecurityRows::flaggedApps(apps, own)), (QStringList{"Broken.app", "loose.desktop"}));

    // One protection on, one off and one unreadable.
    const QList<Protection> protections{protection(Protection::Kind::gatekeeper, true),
                                        protection(Protection::Kind::sip, false),
                                        protection(Protection::Kind::fileVault, std::nullopt)};
    // Only an explicit false counts as off; the unreadable FileVault does not.
    EXPECT_EQ(SecurityRows::offProtections(protections).size(), 1);
    const SecurityRows::Summary summary = SecurityRows::summarize(protections, items, apps, own);
    // Findings are the one off protection, plus the four flagged items, plus the two flagged apps:
    // 1 + 4 + 2 = 7.
    EXPECT_EQ(summary.findings, 1 + 4 + 2);
    // Only an explicit true counts as on, so the unreadable protection adds nothing here either.
    EXPECT_EQ(summary.on, 1);
    EXPECT_EQ(summary.protections, 3);
    EXPECT_EQ(summary.launchItems, 6);
    // Our own app counts among the apps checked.
    EXPECT_EQ(summary.apps, 9);
    // Set because one protection's state is std::nullopt.
    EXPECT_TRUE(summary.unknown);
}

TEST_F(SecurityRowsTest, OurOwnAutostartEntryIsNeverFlaggedNorCounted)
{
    // A real file is needed because Own holds a canonical path, and that path exists only for a
    // file on disk.
    m_tree.file(QStringLiteral("config/autostart/tovalin.desktop"), "[Desktop Entry]\n");
    const QString entry = QFileInfo(m_tree.path(QStringLiteral("config/autostart/tovalin.desktop"))).canonicalFilePath();
    const SecurityRows::Own own{{}, entry};
    // The first path reaches the app's own entry through "../autostart", so matching has to see
    // past that spelling. The second has the same file name but sits in the all-users folder, so
    // it is a different file.
    const QList<LaunchItem> items{
        item(m_tree.path(QStringLiteral("config/autostart/../autostart/tovalin.desktop")),
             Signer::of(Signer::Kind::unverifiable), std::nullopt),
        item(QStringLiteral("/etc/xdg/autostart/tovalin.desktop"), Signer::of(Signer::Kind::unverifiable),
             std::nullopt, false, LaunchItem::Scope::allUsers),
    };
    // Both items are labelled "tovalin", so the split can be told only by count: one flagged and
    // one OK.
    EXPECT_EQ(plists(SecurityRows::flaggedItems(items, own)), QStringList{"tovalin"});
    EXPECT_EQ(SecurityRows::okItems(items, own).size(), 1);
    // The summary counts one finding and one launch item out of two, leaving the app's own entry
    // out of both counts.
    const SecurityRows::Summary summary = SecurityRows::summarize({}, items, {}, own);
    EXPECT_EQ(summary.findings, 1);
    EXPECT_EQ(summary.launchItems, 1);
}

TEST_F(SecurityRowsTest, PillHeadlineAndCountsInBothLanguages)
{
    // Summary is brace-initialised in the field order findings, on, protections, launchItems,
    // apps, unknown. For example, {1, 5, 6, 1, 1, false} yields "5 of 6 protections on · 1 thing
    // starts on its own · 1 app checked".
    struct Case {
        const char* language;
        SecurityRows::Summary summary;
        const char* pill;
        const char* headline;
        const char* counts;
    };
    // The cases use 0, 1 and more for each count, so singular and plural are both met in each
    // language. The third English case sets unknown with two findings, and its headline still
    // speaks of the findings.
    const Case cases[] = {
        {"en", {0, 6, 6, 0, 3, false}, "Nothing to review", "All in order",
         "6 of 6 protections on · 0 things start on their own · 3 apps checked"},
        {"en", {1, 5, 6, 1, 1, false}, "1 thing to review", "1 thing deserves a look",
         "5 of 6 protections on · 1 thing starts on its own · 1 app checked"},
        {"en", {2, 0, 6, 4, 0, true}, "2 things to review", "2 things deserve a look",
         "0 of 6 protections on · 4 things start on their own · 0 apps checked"},
        {"es", {0, 6, 6, 0, 3, false}, "Nada que revisar", "Todo en orden",
         "6 de 6 protecciones activas · 0 cosas se abren solas · 3 apps revisadas"},
        {"es", {1, 5, 6, 1, 1, false}, "1 cosa para revisar", "1 cosa merece una mirada",
         "5 de 6 protecciones activas · 1 cosa se abre sola · 1 app revisada"},
        {"es", {2, 0, 6, 4, 0, false}, "2 cosas para revisar", "2 cosas merecen una mirada",
         "0 de 6 protecciones activas · 4 cosas se abren solas · 0 apps revisadas"},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        // The pill depends only on the number of findings.
        EXPECT_EQ(SecurityRows::pill(c.summary.findings), QString::fromUtf8(c.pill));
        EXPECT_EQ(SecurityRows::headline(c.summary), QString::fromUtf8(c.headline));
        EXPECT_EQ(SecurityRows::counts(c.summary), QString::fromUtf8(c.counts));
    }
}

TEST_F(SecurityRowsTest, WhatCouldNotBeReadIsNeverShownAsProtected)
{
    const QList<Protection> unknown{protection(Protection::Kind::gatekeeper, std::nullopt),
                                    protection(Protection::Kind::sip, std::nullopt)};
    // Two unreadable protections give no findings, but the summary is marked unknown.
    const SecurityRows::Summary all = SecurityRows::summarize(unknown, {}, {}, {});
    EXPECT_EQ(all.findings, 0);
    EXPECT_EQ(SecurityRows::tone(all), SecurityRows::Tone::unknown);
    // The first flag of pose is whether a check is running and the second whether one has
    // finished, as the calls at the end show. A finished check with an unknown state gets the Idea
    // pose, not a celebration.
    EXPECT_EQ(SecurityRows::pose(false, true, all), Pose::Idea);
    EXPECT_EQ(SecurityRows::pill(all.findings), QStringLiteral("Nothing to review"));
    // The headline says only that what could be checked is in order.
    EXPECT_EQ(SecurityRows::headline(all), QStringLiteral("All I could check is in order"));
    // An unreadable state is shown with a question mark, never with a green symbol.
    EXPECT_EQ(SecurityRows::protectionSymbol(std::nullopt), QStringLiteral("questionmark.circle.fill"));
    setLanguage("es");
    EXPECT_EQ(SecurityRows::headline(all), QStringLiteral("Todo lo que pude revisar está en orden"));

    // Every state known, none off: green, "All in order", a celebration.
    const QList<Protection> known{protection(Protection::Kind::gatekeeper, true),
                                  protection(Protection::Kind::sip, true)};
    const SecurityRows::Summary fine = SecurityRows::summarize(known, {}, {}, {});
    EXPECT_EQ(SecurityRows::tone(fine), SecurityRows::Tone::healthy);
    EXPECT_EQ(SecurityRows::shieldSymbol(SecurityRows::tone(fine)), QStringLiteral("checkmark.shield.fill"));
    EXPECT_EQ(SecurityRows::pose(false, true, fine), Pose::Celebrando);
    setLanguage("en");
    EXPECT_EQ(SecurityRows::headline(fine), QStringLiteral("All in order"));
    // A finding wins over what is unknown.
    SecurityRows::Summary mixed = all;
    mixed.findings = 1;
    EXPECT_EQ(SecurityRows::tone(mixed), SecurityRows::Tone::warning);
    EXPECT_EQ(SecurityRows::shieldSymbol(SecurityRows::tone(mixed)), QStringLiteral("exclamationmark.shield.fill"));
    // Before a check: the world's own pose; while one runs: searching.
    EXPECT_EQ(SecurityRows::pose(false, false, fine), std::nullopt);
    EXPECT_EQ(SecurityRows::pose(true, true, fine), Pose::Buscando);
}

TEST_F(SecurityRowsTest, RowTexts)
{
    const Protection plain = protection(Protection::Kind::firewall, true);
    // A protection that is on, or unreadable, gets only its own explanation as its hint.
    EXPECT_EQ(SecurityRows::hint(plain), plain.explain());
    const Protection unknown = protection(Protection::Kind::firewall, std::nullopt);
    EXPECT_EQ(SecurityRows::hint(unknown), unknown.explain());
    // Off: how to turn it on follows, as no settings pane does it here.
    const Protection off = protection(Protection::Kind::firewall, false);
    // Only an off protection gets the way to turn it on, joined to the explanation by one space.
    EXPECT_EQ(SecurityRows::hint(off), off.explain() + QLatin1Char(' ') + off.howToTurnOn());
    // The kernel's word for its lockdown is worded in the page's language; an
    // unknown word stays as the kernel wrote it, on one line.
    const Protection detailed = protection(Protection::Kind::xprotect, true, QStringLiteral("integrity"));
    const Protection strange = protection(Protection::Kind::xprotect, true, QStringLiteral("strange\nmode"));
    // The known word "integrity" is translated in Spanish as "integridad". The unknown word stays
    // in English, with its newline turned into a space.
    EXPECT_EQ(SecurityRows::hint(detailed), detailed.explain() + QStringLiteral(" Kernel lockdown: integrity."));
    EXPECT_EQ(SecurityRows::hint(strange), strange.explain() + QStringLiteral(" Kernel lockdown: strange mode."));
    setLanguage("es");
    EXPECT_EQ(SecurityRows::hint(detailed), detailed.explain() + QStringLiteral(" Bloqueo del kernel: integridad."));
    EXPECT_EQ(SecurityRows::hint(strange), strange.explain() + QStringLiteral(" Bloqueo del kernel: strange mode."));
    setLanguage("en");
    // The trailing slash and the ".app" suffix are both dropped.
    EXPECT_EQ(SecurityRows::appName(QStringLiteral("/Applications/Some Tool.app/")), QStringLiteral("Some Tool"));
    // A 2000-character origin shows that the detail still starts with "Downloaded from" and the
    // origin, and still ends with " · " and the signer's label, however long the origin is.
    const QString origin(2000, QLatin1Char('o'));
    const SignedThing download{QStringLiteral("/d/setup.run"), Signer::of(Signer::Kind::unsignedCode), origin};
    EXPECT_TRUE(SecurityRows::installerDetail(download).startsWith(QStringLiteral("Downloaded from ooo")));
    EXPECT_TRUE(SecurityRows::installerDetail(download).endsWith(QStringLiteral(" · ")
                                                                 + Signer::of(Signer::Kind::unsignedCode).label()));
    // With no origin, the detail is just the signer's label.
    const SignedThing bare{QStringLiteral("/d/setup.run"), Signer::of(Signer::Kind::adHoc), std::nullopt};
    EXPECT_EQ(SecurityRows::installerDetail(bare), bare.signer.label());
    EXPECT_EQ(SecurityRows::signerExplain(Signer::of(Signer::Kind::missing)),
              Signer::of(Signer::Kind::missing).label());
    // The disclosure's words carry the count and change with whether the list is open.
    EXPECT_EQ(SecurityRows::disclosure(3, false), QStringLiteral("See the 3 signed by known developers"));
    EXPECT_EQ(SecurityRows::disclosure(3, true), QStringLiteral("Hide the 3 signed ones"));
    setLanguage("es");
    // "Descargado de " is fourteen characters long, trailing space included.
    EXPECT_EQ(SecurityRows::installerDetail(download).left(14), QStringLiteral("Descargado de "));
    EXPECT_EQ(SecurityRows::disclosure(3, true), QStringLiteral("Ocultar los 3 firmados"));
    EXPECT_EQ(SecurityRows::startButton(), QStringLiteral("Revisar mi equipo"));
}

} // namespace
