#pragma once

#include "engine/prefs/prefs.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <optional>

class ActivityLog;

// The settings screen's texts and figures, as pure functions of what the
// screen reads, in the language in force at the call.
namespace SettingsTexts {

// "Hi, Ana" for a name with a first word, else "Profile & settings".
[[nodiscard]] QString title(const QString& name);
[[nodiscard]] QString subtitle();
// The name as stored (on one line), else "Your profile".
[[nodiscard]] QString nameLine(const QString& name);
// "With Tovalin since …" in `locale`, only for a positive number of seconds
// since 1970; absent for a missing, zero, negative or non-numeric value.
[[nodiscard]] std::optional<QString> sinceLine(const QVariant& firstLaunch, const QLocale& locale);

// The avatar pair for a stored colour index, clamped into the list.
[[nodiscard]] GradientPair avatarPair(qint64 index);
// The colour a swatch chooses, by its index in Prefs::avatarColors(), as a
// person names it ("Blue"); empty past the list.
[[nodiscard]] QString colourName(qsizetype index);

// The four tiles' values: freed, cleaning days, weeks in a row, in quarantine.
[[nodiscard]] QStringList statValues(const ActivityLog& activity, const QDateTime& now, qint64 quarantined);
// Their labels, agreeing in number with the counts above them ("1 cleaning day").
[[nodiscard]] QStringList statLabels(const ActivityLog& activity, const QDateTime& now);
[[nodiscard]] QStringList statSymbols();

// The choices of the pickers, in the order shown, with what each stores.
[[nodiscard]] QStringList themeLabels();
[[nodiscard]] QStringList themeValues();
[[nodiscard]] QStringList languageLabels();
[[nodiscard]] QStringList languageValues();
[[nodiscard]] QList<int> dayOptions();
// The option that shows `stored`, or -1 when none matches.
[[nodiscard]] int indexOf(const QStringList& values, const QVariant& stored);
[[nodiscard]] int dayIndex(const QVariant& stored);

// The hint of "Open at login": where the app waits when it starts at login.
[[nodiscard]] QString loginHint(bool trayShown);
// The message when the desktop holds the entry for approval.
[[nodiscard]] QString loginApproval();
// The message when switching failed, with the system's reason.
[[nodiscard]] QString loginRefused(const QString& reason);

[[nodiscard]] QString emptyHint(qint64 quarantined);
[[nodiscard]] QString emptyTitle(qint64 quarantined);

// "1.0 (1)" style: the short version and the build, each defaulted.
[[nodiscard]] QString version(const QString& shortVersion, const QString& build);
// The version this build was made as.
[[nodiscard]] QString version();

// A pre-addressed mail to `address` with the subject "Tovalin para Linux";
// invalid for an empty or malformed address.
[[nodiscard]] QUrl supportUrl(const QString& address);
// The privacy page: `address` unchanged in Spanish, with idioma=en added in
// English (to any query it already has); invalid for an empty or relative one.
[[nodiscard]] QUrl privacyUrl(const QString& address, bool spanish);

// The addresses this build was configured with (empty when none).
[[nodiscard]] QString supportAddress();
[[nodiscard]] QString privacyAddress();

} // namespace SettingsTexts
