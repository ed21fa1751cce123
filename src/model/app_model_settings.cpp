#include "model/app_model.h"

#include "engine/junk/catalog.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "platform/notifier.h"
#include "platform/system_panes.h"

#include <QtCore/QPointer>

void AppModel::followSettings()
{
    for (const QString& key : {Prefs::Key::language, Prefs::Key::appearance, Prefs::Key::quarantineDays,
                               Prefs::Key::ambientMotion, Prefs::Key::showMenuBar, Prefs::Key::profileName,
                               Prefs::Key::profileColor, Prefs::Key::remindersLowDisk,
                               Prefs::Key::remindersWeekly}) {
        readSetting(key);
    }
    // Queued when another thread wrote: the model publishes on its own thread.
    connect(m_env.defaults.get(), &Defaults::changed, this, &AppModel::readSetting);
}

void AppModel::readSetting(const QString& key)
{
    const Defaults& store = defaults();
    Transaction transaction(*this);
    if (key == Prefs::Key::language) {
        assign(m_language, AppLanguage::current(store), &AppModel::languageChanged);
        retextFindings();
    }
    else if (key == Prefs::Key::appearance)
        assign(m_appearance, Appearance::current(store), &AppModel::appearanceChanged);
    else if (key == Prefs::Key::quarantineDays)
        assign(m_quarantineDays, Prefs::quarantineDays(store), &AppModel::quarantineDaysChanged);
    else if (key == Prefs::Key::ambientMotion)
        assign(m_ambientMotion, store.boolValue(key, true), &AppModel::ambientMotionChanged);
    else if (key == Prefs::Key::showMenuBar)
        assign(m_showMenuBar, store.boolValue(key, true), &AppModel::showMenuBarChanged);
    else if (key == Prefs::Key::profileName)
        assign(m_profileName, store.string(key, QString()), &AppModel::profileNameChanged);
    else if (key == Prefs::Key::profileColor)
        assign(m_profileColor, static_cast<int>(store.integer(key, 0)), &AppModel::profileColorChanged);
    else if (key == Prefs::Key::remindersLowDisk)
        assign(m_remindersLowDisk, store.boolValue(key, false), &AppModel::remindersLowDiskChanged);
    else if (key == Prefs::Key::remindersWeekly)
        assign(m_remindersWeekly, store.boolValue(key, false), &AppModel::remindersWeeklyChanged);
    else if (key == Prefs::Key::activity)
        markDirty(&AppModel::activityChanged);
}

void AppModel::setLanguage(AppLanguage language) { defaults().set(Prefs::Key::language, language.rawValue()); }

void AppModel::setAppearance(Appearance appearance)
{
    defaults().set(Prefs::Key::appearance, appearance.rawValue());
}

void AppModel::setQuarantineDays(int days) { defaults().set(Prefs::Key::quarantineDays, days); }

void AppModel::setAmbientMotion(bool on) { defaults().set(Prefs::Key::ambientMotion, on); }

void AppModel::setShowMenuBar(bool on) { defaults().set(Prefs::Key::showMenuBar, on); }

void AppModel::setProfileName(const QString& name) { defaults().set(Prefs::Key::profileName, name); }

void AppModel::setProfileColor(int index) { defaults().set(Prefs::Key::profileColor, index); }

void AppModel::setRemindersLowDisk(bool on)
{
    defaults().set(Prefs::Key::remindersLowDisk, on);
    if (on)
        askForNotices();
}

void AppModel::setRemindersWeekly(bool on)
{
    defaults().set(Prefs::Key::remindersWeekly, on);
    if (on)
        askForNotices();
}

void AppModel::askForNotices()
{
    // Every switch-on asks again: leave given once may have been withdrawn.
    const QPointer<AppModel> self(this);
    const auto answered = [self](bool granted) {
        if (!self)
            return;
        Transaction transaction(*self);
        self->assign(self->m_remindersBlocked, !granted, &AppModel::remindersBlockedChanged);
        if (!granted) {
            self->setRemindersLowDisk(false);
            self->setRemindersWeekly(false);
        }
    };
    if (m_env.askNotices) {
        m_env.askNotices(answered);
        return;
    }
    if (!m_notices)
        m_notices = new Notifier({}, this);
    m_notices->requestPermission(answered);
}

void AppModel::openNotificationSettings() { SystemPanes::open(SystemPanes::Pane::Notifications); }

void AppModel::retextFindings()
{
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
