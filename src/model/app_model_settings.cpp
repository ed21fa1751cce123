/*
 * Mirrors stored preferences in the model's own fields. followSettings reads each listed key once,
 * then re-reads whichever key the settings store later reports changed; readSetting copies that
 * one value in and signals only when it differs. The setters only write to the store, so the
 * model's fields follow through that change notice back into readSetting. Switching on either
 * reminder asks for notification leave, and a refusal marks reminders blocked and switches both
 * off. A language change also re-texts the installed apps and the findings.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"

#include "engine/junk/catalog.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"
#include "platform/defaults.h"
#include "platform/notifier.h"
#include "platform/system_panes.h"

#include <QtCore/QPointer>

void AppModel::followSettings()
{
    // The activity key is left out here: it has no field to load, and readSetting only marks it
    // dirty when a change to it arrives.
    for (const QString& key : {Prefs::Key::language, Prefs::Key::appearance, Prefs::Key::quarantineDays,
                               Prefs::Key::ambientMotion, Prefs::Key::showMenuBar, Prefs::Key::profileName,
                               Prefs::Key::profileColor, Prefs::Key::remindersLowDisk,
                               Prefs::Key::remindersWeekly}) {
        readSetting(key);
    }
    // Queued when another thread wrote: the model publishes on its own thread.
    settings().onChange(this, [this](const QString& key) { readSetting(key); });
}

void AppModel::readSetting(const QString& key)
{
    const Settings store = settings();
    // One transaction per key, so the new language and the app and finding texts it changes are
    // published together.
    Transaction transaction(*this);
    if (key == Prefs::Key::language) {
        assign(m_language, store.language(), &AppModel::languageChanged);
        retextFindings();
        retextApps();
    }
    else if (key == Prefs::Key::appearance)
        assign(m_appearance, store.appearance(), &AppModel::appearanceChanged);
    else if (key == Prefs::Key::quarantineDays)
        assign(m_quarantineDays, store.quarantineDays(), &AppModel::quarantineDaysChanged);
    else if (key == Prefs::Key::ambientMotion)
        assign(m_ambientMotion, store.ambientMotion(), &AppModel::ambientMotionChanged);
    else if (key == Prefs::Key::showMenuBar)
        assign(m_showMenuBar, store.showMenuBar(), &AppModel::showMenuBarChanged);
    else if (key == Prefs::Key::profileName)
        assign(m_profileName, store.profileName(), &AppModel::profileNameChanged);
    else if (key == Prefs::Key::profileColor)
        assign(m_profileColor, store.profileColor(), &AppModel::profileColorChanged);
    else if (key == Prefs::Key::remindersLowDisk)
        assign(m_remindersLowDisk, store.remindersLowDisk(), &AppModel::remindersLowDiskChanged);
    else if (key == Prefs::Key::remindersWeekly)
        assign(m_remindersWeekly, store.remindersWeekly(), &AppModel::remindersWeeklyChanged);
    else if (key == Prefs::Key::activity)
        markDirty(&AppModel::activityChanged);
}

void AppModel::setLanguage(AppLanguage language) { settings().setLanguage(language); }

void AppModel::setAppearance(Appearance appearance) { settings().setAppearance(appearance); }

void AppModel::setQuarantineDays(int days) { settings().setQuarantineDays(days); }

void AppModel::setAmbientMotion(bool on) { settings().setAmbientMotion(on); }

void AppModel::setShowMenuBar(bool on) { settings().setShowMenuBar(on); }

void AppModel::setProfileName(const QString& name) { settings().setProfileName(name); }

void AppModel::setProfileColor(int index) { settings().setProfileColor(index); }

void AppModel::setRemindersLowDisk(bool on)
{
    settings().setRemindersLowDisk(on);
    if (on)
        askForNotices();
}

void AppModel::setRemindersWeekly(bool on)
{
    settings().setRemindersWeekly(on);
    if (on)
        askForNotices();
}

void AppModel::askForNotices()
{
    // Every switch-on asks again: leave given once may have been withdrawn.
    const QPointer<AppModel> self(this);
    // The answer can come after the model is destroyed; the QPointer makes it a no-op then.
    const auto answered = [self](bool granted) {
        if (!self)
            return;
        Transaction transaction(*self);
        self->assign(self->m_remindersBlocked, !granted, &AppModel::remindersBlockedChanged);
        if (!granted) {
            // Turning a reminder off does not ask again (setRemindersLowDisk asks only when
            // switched on), so a refusal cannot loop back here.
            self->setRemindersLowDisk(false);
            self->setRemindersWeekly(false);
        }
    };
    // An injected asker takes the place of the system notifier.
    if (m_env->askNotices) {
        m_env->askNotices(answered);
        return;
    }
    // Made on first use, owned by the model as its QObject parent and reused by every later ask.
    if (!m_notices)
        m_notices = new Notifier({}, this);
    m_notices->requestPermission(answered);
}

void AppModel::openNotificationSettings() { SystemPanes::open(SystemPanes::Pane::Notifications); }

void AppModel::retextApps()
{
    assign(m_apps, named(m_apps), &AppModel::appsChanged);
}

// Works on its own copy of the list and gives each app the name in the current language.
QList<InstalledApp> AppModel::named(QList<InstalledApp> apps)
{
    const bool spanish = Text::isSpanish();
    for (InstalledApp& app : apps)
        app.name = app.nameIn(spanish);
    return apps;
}

void AppModel::retextFindings()
{
    // With no findings there is nothing to re-text and no change to signal.
    if (m_findings.isEmpty())
        return;
    // The scan kept the places' texts of its own moment; a language change
    // takes the catalog's texts anew, matched by place.
    QHash<QString, Place> places;
    for (const Place& place : Catalog::all())
        places.insert(place.id, place);
    QList<Finding> findings = m_findings;
    for (Finding& finding : findings) {
        const auto found = places.constFind(finding.place.id);
        // A finding whose place the catalog no longer lists keeps the texts it already had.
        if (found == places.cend())
            continue;
        finding.place.title = found->title;
        finding.place.what = found->what;
        finding.place.ifDeleted = found->ifDeleted;
    }
    // Findings compare by path and place id, not by text: publish regardless.
    Transaction transaction(*this);
    m_findings = std::move(findings);
    markDirty(&AppModel::findingsChanged);
    renameFindings();
}
