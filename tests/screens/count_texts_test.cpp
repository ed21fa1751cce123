// Every count the screens show or speak agrees with its noun, in English and
// in Spanish: one of a thing is never "1 days" nor "1 días".
#include "engine/apps/installed_app.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "engine/quarantine/activity_log.h"
#include "screens/apps/apps_view.h"
#include "screens/common/duplicates_rows.h"
#include "screens/media/media_rows.h"
#include "screens/security/security_rows.h"
#include "screens/settings/settings_texts.h"
#include "shell/shell_fixture.h"

#include <functional>

namespace {

class CountTexts : public ShellTest {
protected:
    // `n` cleaning days, one in each of the last `n` weeks: `n` days, `n` weeks in a row.
    ActivityLog activityOf(int n)
    {
        // Clears the stored activity first, so the log starts empty and holds only the n days
        // recorded below.
        m_defaults->remove(Prefs::Key::activity);
        ActivityLog log(*m_defaults);
        for (int i = 0; i < n; ++i)
            log.record(1024, m_now.addDays(-7 * i));
        return log;
    }

    QList<InstalledApp> appsOf(int n) const
    {
        QList<InstalledApp> apps;
        for (int i = 0; i < n; ++i)
            apps.append(InstalledApp{QStringLiteral("/apps/%1.desktop").arg(i), QStringLiteral("App %1").arg(i), {},
                                     {}, 1, m_now, false});
        return apps;
    }
};

TEST_F(CountTexts, everyCountAgreesWithItsNounInBothLanguages)
{
    struct Case {
        const char* what;
        int n;
        const char* english;
        const char* spanish;
        std::function<QString(int)> text;
    };
    // Index 1 of the stat labels is the day label and index 2 is the week label; the tile lambdas
    // below join the value at the same index to its label with a space, the way the tile is read
    // aloud.
    const auto dayLabel = [this](int n) { return SettingsTexts::statLabels(activityOf(n), m_now).at(1); };
    const auto weekLabel = [this](int n) { return SettingsTexts::statLabels(activityOf(n), m_now).at(2); };
    const auto dayTile = [this](int n) {
        const ActivityLog log = activityOf(n);
        return SettingsTexts::statValues(log, m_now, 0).at(1) + u' ' + SettingsTexts::statLabels(log, m_now).at(1);
    };
    const auto weekTile = [this](int n) {
        const ActivityLog log = activityOf(n);
        return SettingsTexts::statValues(log, m_now, 0).at(2) + u' ' + SettingsTexts::statLabels(log, m_now).at(2);
    };
    const auto appsPill = [this](int n) { return AppsView::pill(appsOf(n), m_now).value_or(QString()); };
    const auto checked = [](int n) {
        SecurityRows::Summary summary;
        summary.protections = 6;
        summary.on = 6;
        summary.launchItems = 2;
        summary.apps = n;
        // Keeps only the last " · " part of the counts, the apps-checked phrase; the other summary
        // fields are fixed so only the app count varies.
        return SecurityRows::counts(summary).split(QStringLiteral(" · ")).last();
    };
    const auto signedOpen = [](int n) { return SecurityRows::disclosure(n, true); };
    const auto signedClosed = [](int n) { return SecurityRows::disclosure(n, false); };
    // Adds n to kShownGroups so that exactly n groups overflow, giving "1 more group" for n = 1.
    const auto moreGroups = [](int n) { return MediaRows::Texts::groupsOverflow(MediaRows::kShownGroups + n); };
    const auto moreSets = [](int n) { return DuplicatesRows::Texts::more(n); };
    const auto days = [](int n) { return Prefs::days(n); };

    const Case cases[] = {
        {"a cleaning day", 1, "cleaning day", "día limpiando", dayLabel},
        {"cleaning days", 2, "cleaning days", "días limpiando", dayLabel},
        {"no cleaning day yet", 0, "cleaning days", "días limpiando", dayLabel},
        {"a week in a row", 1, "week in a row", "semana seguida", weekLabel},
        {"weeks in a row", 3, "weeks in a row", "semanas seguidas", weekLabel},
        {"no week yet", 0, "weeks in a row", "semanas seguidas", weekLabel},
        {"the day tile as heard", 1, "1 cleaning day", "1 día limpiando", dayTile},
        {"the week tile as heard", 1, "1 week in a row", "1 semana seguida", weekTile},
        {"the week tile of two", 2, "2 weeks in a row", "2 semanas seguidas", weekTile},
        {"one app", 1, "1 app · 0 unused", "1 app · 0 sin usar", appsPill},
        {"two apps", 2, "2 apps · 0 unused", "2 apps · 0 sin usar", appsPill},
        {"one app checked", 1, "1 app checked", "1 app revisada", checked},
        {"apps checked", 4, "4 apps checked", "4 apps revisadas", checked},
        {"one signed, shown", 1, "Hide the 1 signed one", "Ocultar el 1 firmado", signedOpen},
        {"signed, shown", 3, "Hide the 3 signed ones", "Ocultar los 3 firmados", signedOpen},
        {"one signed, folded", 1, "See the 1 signed by a known developer",
         "Ver el 1 firmado por un desarrollador conocido", signedClosed},
        {"signed, folded", 3, "See the 3 signed by known developers",
         "Ver los 3 firmados por desarrolladores conocidos", signedClosed},
        {"one more group of photos", 1, "…and 1 more group. Review these and search again.",
         "…y 1 grupo más. Revisa estos y vuelve a buscar.", moreGroups},
        {"more groups of photos", 2, "…and 2 more groups. Review these and search again.",
         "…y 2 grupos más. Revisa estos y vuelve a buscar.", moreGroups},
        {"one more group of copies", 1, "…and 1 more group. Clean these and search again.",
         "…y 1 grupo más. Limpia estos y vuelve a buscar.", moreSets},
        {"more groups of copies", 5, "…and 5 more groups. Clean these and search again.",
         "…y 5 grupos más. Limpia estos y vuelve a buscar.", moreSets},
        {"a day of quarantine", 1, "1 day", "1 día", days},
        {"days of quarantine", 7, "7 days", "7 días", days},
    };
    // Every case runs once per language, and SCOPED_TRACE names the case and the language in any
    // failure.
    for (const bool spanish : {false, true}) {
        const Text::LanguagePin language(spanish);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (spanish ? " (es)" : " (en)"));
            EXPECT_EQ(c.text(c.n), QString::fromUtf8(spanish ? c.spanish : c.english));
        }
    }
}

} // namespace
