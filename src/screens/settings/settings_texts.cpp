/*
 * Produces the settings page's words, choice lists and links: the greeting, the profile lines,
 * avatar colour names, statistics, the labels and stored values behind each picker, hints for
 * login and the quarantine, the version string, and the support and privacy URLs. Each text goes
 * through Text::pick when it is called, so it follows the language chosen at that moment. Label
 * and value lists are parallel: an item's index in one is its index in the other, and that is how
 * the pickers map positions to stored values. The URL builders return an empty QUrl whenever they
 * reject their input.
 */
#include "screens/settings/settings_texts.h"

#include "engine/quarantine/activity_log.h"
#include "engine/prefs/date_text.h"
#include "engine/prefs/text.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QUrlQuery>

#include <settings_config.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QString SettingsTexts::title(const QString& name)
{
    QString first = Prefs::firstName(Text::oneLine(name));
    if (first.isEmpty())
        return Text::pick("Profile & settings", "Perfil y ajustes");
    // The header wraps between words only: a word of any length must fit it.
    constexpr qsizetype kLongest = 40;
    // The length is counted in UTF-16 units. For example, a 50-unit first name is cut at 40, and
    // if position 40 falls inside a grapheme it moves back to the previous boundary, so no
    // character is split before the ellipsis.
    if (first.size() > kLongest) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, first);
        graphemes.setPosition(kLongest);
        if (!graphemes.isAtBoundary())
            graphemes.toPreviousBoundary();
        first = first.left(graphemes.position()) + u'…';
    }
    return Text::pick("Hi, ", "Hola, ") + first;
}

QString SettingsTexts::subtitle()
{
    return Text::pick("What I call you, how Tovalin looks and how it looks after your computer. Everything stays "
                      "on this computer.",
                      "Cómo te llamo, cómo se ve Tovalin y cómo cuida tu equipo. Todo se guarda solo en este "
                      "equipo.");
}

QString SettingsTexts::nameLine(const QString& name)
{
    // The fallback is chosen by an empty first name, not an empty name. Otherwise the whole name
    // is shown on one line.
    return Prefs::firstName(name).isEmpty() ? Text::pick("Your profile", "Tu perfil") : Text::oneLine(name);
}

std::optional<QString> SettingsTexts::sinceLine(const QVariant& firstLaunch, const QLocale& locale)
{
    bool ok = false;
    const double seconds = firstLaunch.toDouble(&ok);
    // Missing, non-numeric, infinite or NaN, zero and negative values all give no line, so only a
    // positive count of seconds since the epoch is shown.
    if (!firstLaunch.isValid() || !ok || !std::isfinite(seconds) || seconds <= 0)
        return std::nullopt;
    // Beyond what a date can hold, the line would name no day.
    constexpr double kLatest = 253402300799.0; // 9999-12-31
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(std::min(seconds, kLatest) * 1000.0), Qt::UTC);
    // The date keeps together on its own line when the line wraps.
    QString date = DateText::dayMonthYear(when, locale);
    date.replace(u' ', QChar::Nbsp);
    return Text::pick("With Tovalin since ", "Con Tovalin desde ") + date;
}

GradientPair SettingsTexts::avatarPair(qint64 index)
{
    const QList<GradientPair>& pairs = Prefs::avatarColors();
    // An index outside the list is clamped to the nearest end, so -3 gives the first pair and 99
    // gives the last.
    return pairs.at(std::clamp<qint64>(index, 0, pairs.size() - 1));
}

QString SettingsTexts::colourName(qsizetype index)
{
    // Each gradient by the hue it reads as, in the order of Prefs::avatarColors().
    switch (index) {
    case 0:
        return Text::pick("Blue", "Azul");
    case 1:
        return Text::pick("Purple", "Morado");
    case 2:
        return Text::pick("Teal", "Verde azulado");
    case 3:
        return Text::pick("Indigo", "Índigo");
    case 4:
        return Text::pick("Orange", "Naranja");
    // Indices past the five named gradients give an empty name.
    default:
        return {};
    }
}

QStringList SettingsTexts::statValues(const ActivityLog& activity, const QDateTime& now, qint64 quarantined)
{
    // Four values in the same order as statLabels and statSymbols: total freed, cleaning days,
    // week streak, bytes in quarantine.
    return {Text::bytes(activity.total()), QString::number(activity.days().size()),
            QString::number(activity.weekStreak(now)), Text::bytes(quarantined)};
}

QStringList SettingsTexts::statLabels(const ActivityLog& activity, const QDateTime& now)
{
    return {Text::pick("freed", "liberados"),
            Text::agreeing(activity.days().size(), {"cleaning day", "día limpiando"},
                           {"cleaning days", "días limpiando"}),
            Text::agreeing(activity.weekStreak(now), {"week in a row", "semana seguida"},
                           {"weeks in a row", "semanas seguidas"}),
            Text::pick("in quarantine", "en cuarentena")};
}

QStringList SettingsTexts::statSymbols()
{
    return {u"sparkles"_s, u"calendar"_s, u"flame.fill"_s, u"shield.lefthalf.filled"_s};
}

QStringList SettingsTexts::themeLabels()
{
    QStringList labels;
    // The labels come in allCases order, the same order as themeValues and the theme segments.
    for (const Appearance appearance : Appearance::allCases())
        labels << appearance.label();
    return labels;
}

QStringList SettingsTexts::themeValues()
{
    QStringList values;
    for (const Appearance appearance : Appearance::allCases())
        values << appearance.rawValue();
    return values;
}

QStringList SettingsTexts::languageLabels()
{
    // The two languages are named in their own words, whatever is chosen.
    return {Text::pick("Like the system", "Como el sistema"), u"Español"_s, u"English"_s};
}

QStringList SettingsTexts::languageValues()
{
    // These values run parallel to languageLabels. AppLanguage::allCases() must list "system",
    // Spanish and English in that order for a picked label to store its own language.
    QStringList values;
    for (const AppLanguage language : AppLanguage::allCases())
        values << language.rawValue();
    return values;
}

// The four quarantine durations in days. The day picker's positions map to these.
QList<int> SettingsTexts::dayOptions() { return {3, 7, 14, 30}; }

int SettingsTexts::indexOf(const QStringList& values, const QVariant& stored)
{
    if (!stored.isValid())
        return 0; // nothing stored: the first choice, "system"
    // A stored value that is not in the list gives -1.
    return static_cast<int>(values.indexOf(stored.toString()));
}

int SettingsTexts::dayIndex(const QVariant& stored)
{
    // When nothing is stored, the picker selects the position of the default number of days.
    if (!stored.isValid())
        return static_cast<int>(dayOptions().indexOf(Prefs::kDefaultQuarantineDays));
    bool ok = false;
    // The stored text is trimmed and read as a whole number, so " 14 " gives index 2 while "14.5"
    // or "two" give -1. The clamp keeps very large numbers within int before the lookup, where
    // they simply find no match.
    const qint64 days = stored.toString().trimmed().toLongLong(&ok);
    return ok ? static_cast<int>(dayOptions().indexOf(static_cast<int>(std::clamp<qint64>(days, -1, 1000)))) : -1;
}

QString SettingsTexts::loginHint(bool trayShown)
{
    return trayShown ? Text::pick("Tovalin waits in the tray, ready, without a window.",
                                  "Tovalin queda en la bandeja, listo, sin ventana.")
                     : Text::pick("Tovalin opens its window when you log in.",
                                  "Tovalin abre su ventana al iniciar sesión.");
}

QString SettingsTexts::loginApproval()
{
    return Text::pick("The system asks you to approve it in its settings.",
                      "El sistema pide que lo apruebes en su configuración.");
}

QString SettingsTexts::loginRefused(const QString& reason)
{
    return Text::pick("The system didn't allow it: ", "El sistema no lo permitió: ") + reason;
}

QString SettingsTexts::emptyHint(qint64 quarantined)
{
    if (quarantined <= 0)
        return Text::pick("The quarantine is empty: you can uninstall without leaving anything behind.",
                          "La cuarentena está vacía: puedes desinstalar sin dejar nada atrás.");
    return Text::pick("There are ", "Hay ") + Text::bytes(quarantined)
        + Text::pick(" in the quarantine. If you delete Tovalin without emptying it, that space stays taken on "
                     "your disk.",
                     " en la cuarentena. Si borras Tovalin sin vaciarla, ese espacio queda ocupado en tu disco.");
}

QString SettingsTexts::emptyTitle(qint64 quarantined)
{
    return Text::pick("Empty the quarantine (", "¿Vaciar la cuarentena (") + Text::bytes(quarantined)
        + Text::pick(")?", ")?");
}

QString SettingsTexts::version(const QString& shortVersion, const QString& build)
{
    // Blank parts fall back to defaults and the rest are trimmed; for example, a blank short
    // version with build " 7 " gives "1.0 (7)".
    const QString first = shortVersion.trimmed().isEmpty() ? u"1.0"_s : shortVersion.trimmed();
    const QString second = build.trimmed().isEmpty() ? u"1"_s : build.trimmed();
    return first + u" ("_s + second + u')';
}

QString SettingsTexts::version()
{
    // Both parts come from the constants in settings_config.h.
    return version(QString::fromUtf8(kTovalinShortVersion), QString::fromUtf8(kTovalinBuild));
}

QUrl SettingsTexts::supportUrl(const QString& address)
{
    const QString trimmed = address.trimmed();
    // One plain address: nothing that would add recipients, headers or a body.
    if (trimmed.isEmpty() || !trimmed.contains(u'@')
        || trimmed.contains(QRegularExpression(u"[\\s?&#,;:<>\"/\\\\]"_s)))
        return {};
    // The address becomes the mailto path with a fixed subject. The check above has already
    // rejected characters that could end the path or start a query.
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(trimmed);
    QUrlQuery query;
    query.addQueryItem(u"subject"_s, u"Tovalin para Linux"_s);
    url.setQuery(query);
    return url.isValid() ? url : QUrl();
}

QUrl SettingsTexts::privacyUrl(const QString& address, bool spanish)
{
    // StrictMode rejects malformed input instead of correcting it. Only absolute http or https
    // addresses get through.
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
        return {};
    // Spanish gets the address unchanged. Otherwise idioma=en is added alongside any query items
    // the address already has.
    if (spanish)
        return url;
    QUrlQuery query(url);
    query.addQueryItem(u"idioma"_s, u"en"_s);
    url.setQuery(query);
    return url;
}

QString SettingsTexts::supportAddress() { return QString::fromUtf8(kTovalinSupportEmail); }

QString SettingsTexts::privacyAddress() { return QString::fromUtf8(kTovalinPrivacyUrl); }
