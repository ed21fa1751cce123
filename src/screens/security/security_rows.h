#pragma once

#include "design/tokens/pose.h"
#include "inspection/security/launch_item.h"
#include "inspection/security/protection.h"
#include "inspection/security/signed_thing.h"
#include "platform/system_panes.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// What the security screen makes of a check: the lists it flags, the count
// and its texts. Pure: texts follow the language in force; the paths of our
// own app and autostart entry are handed in.
namespace SecurityRows {

// What we are ourselves, so the check never flags it.
struct Own {
    QString app;   // the running program, canonical
    QString entry; // our autostart entry, canonical where it exists
    bool operator==(const Own&) const = default;
};

// Protections read as off; one that could not be read is not off.
[[nodiscard]] QList<Protection> offProtections(const QList<Protection>& protections);
[[nodiscard]] bool isOwnEntry(const LaunchItem& item, const Own& own);
// Items whose verdict is above fine, our own entry never among them.
[[nodiscard]] QList<LaunchItem> flaggedItems(const QList<LaunchItem>& items, const Own& own);
// Every other item, in the same order.
[[nodiscard]] QList<LaunchItem> okItems(const QList<LaunchItem>& items, const Own& own);
// Apps whose files changed since their package installed them, or that
// belong to no package outside the user's own folders; never our own program.
[[nodiscard]] QList<SignedThing> flaggedApps(const QList<SignedThing>& apps, const Own& own);

// The state of the shield: fine, something to look at, or nothing to look at
// among what could be read while some protection could not be read.
enum class Tone { healthy, warning, unknown };

struct Summary {
    qsizetype findings = 0;  // off protections, flagged items and flagged apps
    qsizetype on = 0;        // protections read as on
    qsizetype protections = 0;
    qsizetype launchItems = 0; // every item but our own entry
    qsizetype apps = 0;        // every app, our own included
    bool unknown = false;      // some protection could not be read
    bool operator==(const Summary&) const = default;
};

[[nodiscard]] Summary summarize(const QList<Protection>& protections, const QList<LaunchItem>& items,
                                const QList<SignedThing>& apps, const Own& own);
[[nodiscard]] Tone tone(const Summary& summary);
[[nodiscard]] QString shieldSymbol(Tone tone);
// Searching while a check runs, then the count's pose once checked, else the
// world's own (absent).
[[nodiscard]] std::optional<Pose> pose(bool scanning, bool done, const Summary& summary);
[[nodiscard]] QString pill(qsizetype findings);
[[nodiscard]] QString headline(const Summary& summary);
[[nodiscard]] QString counts(const Summary& summary);

// A protection's row: its explanation, its detail, and how to turn it on
// when it is off.
[[nodiscard]] QString hint(const Protection& protection);
[[nodiscard]] QString protectionSymbol(const std::optional<bool>& on);
// The pane that turns it on, for the kinds that have one.
[[nodiscard]] std::optional<SystemPanes::Pane> pane(Protection::Kind kind);
// "Turn on" shows only when off and the desktop can open its pane.
[[nodiscard]] bool offersTurnOn(const Protection& protection);

[[nodiscard]] QString signerExplain(const Signer& signer);
// The file name without its extension.
[[nodiscard]] QString appName(const QString& path);
[[nodiscard]] QString fileName(const QString& path);
// "Downloaded from <origin> · <signer>", or the signer alone.
[[nodiscard]] QString installerDetail(const SignedThing& thing);
// Every risk but those at `path`.
[[nodiscard]] QList<SignedThing> without(const QList<SignedThing>& risks, const QString& path);

// Fixed texts.
[[nodiscard]] QString title();
[[nodiscard]] QString subtitle();
[[nodiscard]] QString note();
[[nodiscard]] QString checking();
[[nodiscard]] QString startText();
[[nodiscard]] QString startButton();
[[nodiscard]] QString checkAgain();
[[nodiscard]] QString protectionsTitle();
[[nodiscard]] QString turnOn();
[[nodiscard]] QString startsTitle();
[[nodiscard]] QString allClear();
[[nodiscard]] QString disclosure(qsizetype ok, bool open);
[[nodiscard]] QString appsTitle();
[[nodiscard]] QString installersTitle();
[[nodiscard]] QString advice();
[[nodiscard]] QString toQuarantine();
// What a screen reader hears for an installer's "To quarantine": every
// installer has one, so each names the file it moves.
[[nodiscard]] QString moveToQuarantine(const QString& file);

} // namespace SecurityRows
