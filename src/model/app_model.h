#pragma once

#include "engine/apps/cloud_file.h"
#include "engine/apps/installed_app.h"
#include "engine/base/module.h"
#include "engine/clutter/clutter_scanner.h"
#include "engine/clutter/duplicate_set.h"
#include "engine/clutter/loose_file.h"
#include "engine/junk/finding.h"
#include "engine/prefs/prefs.h"
#include "engine/quarantine/quarantine.h"
#include "inspection/diskmap/disk_node.h"
#include "inspection/media/media_report.h"
#include "inspection/security/launch_item.h"
#include "inspection/security/protection.h"
#include "inspection/security/signed_thing.h"
#include "model/arrival.h"
#include "model/pending_move.h"
#include "model/toast.h"
#include "model/tour_progress.h"
#include "platform/volume.h"

#include <QtCore/QDateTime>
#include <QtCore/QFuture>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActivityLog;
class Defaults;
class Notifier;
class ProgressRelay;
class Settings;
class WorkPools;
struct AppUsage;
struct MeasuredLeftover;
template <typename T>
class JobOutcome;
namespace AppRemoval {
struct Plan;
}

using PathSet = QSet<QString>;

// The one model of the app: every screen reads its properties and changes the
// app only through its setters and methods. Lives on the main thread; long
// work runs on its pools and comes back to the main thread to publish.
//
// Publishing is transactional: setters compare and mark a property changed;
// when the outermost transaction of a method or continuation ends, the change
// signals go out in the order the properties were first set, then one
// changed(). A slot never sees half a result. A scan's progress step alone
// emits only progressChanged(): what follows changed() does not redo its
// work a few dozen times a second for a moving bar. The same holds for a new
// reading of the volume, read once after every other change.
class AppModel : public QObject {
    Q_OBJECT

public:
    // What the model reads of the machine; tests replace each part. Its
    // parts name the engine's scanners, so it lives in model/app_environment.h,
    // which only the places that make a model include.
    struct Environment;

    // The real machine: the standard defaults, the app's quarantine folder and
    // the system clock; parts left empty in an Environment take these too.
    // Running apps and installed-app names come from RunningApps and
    // AppLookup, which tests replace with their fakes.
    explicit AppModel(QObject* parent = nullptr);
    explicit AppModel(Environment environment, QObject* parent = nullptr);
    ~AppModel() override;

    // --- Shell, navigation and reports ---
    [[nodiscard]] Module module() const { return m_module; }
    // Also sets worldDirection: -1 when moving to an earlier screen, else +1.
    void setModule(Module module);
    [[nodiscard]] double worldDirection() const { return m_worldDirection; }
    [[nodiscard]] const std::optional<Toast>& toast() const { return m_toast; }
    // Views only clear it (the user dismissed the toast); notify() sets it.
    void setToast(std::optional<Toast> toast);
    [[nodiscard]] bool onboarded() const { return m_onboarded; }
    [[nodiscard]] bool autoScan() const { return m_autoScan; }
    void setAutoScan(bool autoScan);
    [[nodiscard]] const std::optional<Arrival>& arrival() const { return m_arrival; }
    [[nodiscard]] int arrivals() const { return m_arrivals; }
    void setArrivals(int arrivals);
    [[nodiscard]] const TourProgress& tour() const { return m_tour; }
    [[nodiscard]] const std::optional<PendingMove>& pendingMove() const { return m_pendingMove; }
    void setPendingMove(std::optional<PendingMove> pendingMove);

    // The home folder's volume: read when the model is made, after every
    // change of its state (a single system call) and when a view asks
    // (readVolume); every view that shows it shows this one reading.
    [[nodiscard]] const Volume::Space& volume() const { return m_volume; }
    void readVolume();

    // --- Cleanup ---
    [[nodiscard]] const QList<Finding>& findings() const { return m_findings; }
    [[nodiscard]] const PathSet& selected() const { return m_selected; }
    void setSelected(PathSet selected);
    [[nodiscard]] bool scanning() const { return m_scanning; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] bool scannedOnce() const { return m_scannedOnce; }

    // --- Clutter, media and hand-off ---
    [[nodiscard]] const QList<LooseFile>& large() const { return m_large; }
    [[nodiscard]] const QList<LooseFile>& forgotten() const { return m_forgotten; }
    [[nodiscard]] const QList<DuplicateSet>& duplicates() const { return m_duplicates; }
    [[nodiscard]] const PathSet& clutterSelected() const { return m_clutterSelected; }
    void setClutterSelected(PathSet selected);
    [[nodiscard]] bool clutterScanning() const { return m_clutterScanning; }
    [[nodiscard]] bool clutterDone() const { return m_clutterDone; }
    [[nodiscard]] const QStringList& blockedFolders() const { return m_blockedFolders; }
    // Files the last walk left out of every list: no path names them (their
    // names are not valid UTF-8), so nothing can act on them.
    [[nodiscard]] const ClutterScanner::Unlisted& clutterUnreadable() const { return m_clutterUnreadable; }
    [[nodiscard]] const MediaReport& media() const { return m_media; }
    [[nodiscard]] const PathSet& mediaSelected() const { return m_mediaSelected; }
    void setMediaSelected(PathSet selected);
    [[nodiscard]] const QMap<QString, double>& compressing() const { return m_compressing; }
    [[nodiscard]] bool handingOff() const { return m_handingOff; }
    // A clean or a clutter move into the quarantine is running.
    [[nodiscard]] bool moving() const { return m_moving; }

    // --- Apps and cloud ---
    [[nodiscard]] bool appsLoading() const { return m_appsLoading; }
    [[nodiscard]] const PathSet& cloudSelected() const { return m_cloudSelected; }
    void setCloudSelected(PathSet selected);
    [[nodiscard]] bool cloudScanning() const { return m_cloudScanning; }
    [[nodiscard]] bool cloudDone() const { return m_cloudDone; }
    // Local copies of cloud files are being dropped.
    [[nodiscard]] bool cloudEvicting() const { return m_cloudEvicting; }
    [[nodiscard]] const QList<InstalledApp>& apps() const { return m_apps; }
    [[nodiscard]] const QList<CloudFile>& cloud() const { return m_cloud; }

    // --- Speed and security ---
    [[nodiscard]] bool launchScanned() const { return m_launchScanned; }
    [[nodiscard]] bool securityScanning() const { return m_securityScanning; }
    [[nodiscard]] bool securityDone() const { return m_securityDone; }
    [[nodiscard]] const QList<LaunchItem>& launchItems() const { return m_launchItems; }
    [[nodiscard]] const QList<Protection>& protections() const { return m_protections; }
    [[nodiscard]] const QList<SignedThing>& appSignatures() const { return m_appSignatures; }
    [[nodiscard]] const QList<SignedThing>& downloadRisks() const { return m_downloadRisks; }
    // The security screen drops an installer it moved into the quarantine.
    void setDownloadRisks(QList<SignedThing> risks);

    // --- Disk map ---
    [[nodiscard]] bool lensScanning() const { return m_lensScanning; }
    [[nodiscard]] const QString& lensStatus() const { return m_lensStatus; }
    [[nodiscard]] const QList<DiskNodePtr>& lensStack() const { return m_lensStack; }
    // The screen pushes and pops the nodes it drills into.
    void setLensStack(QList<DiskNodePtr> stack);

    // --- Quarantine and reports ---
    // Empty until the first listing publishes, after the constructor.
    [[nodiscard]] const QList<Quarantine::Batch>& batches() const { return m_batches; }
    // The ids of the batches a restore or a purge is working on.
    [[nodiscard]] const QSet<QString>& busyBatches() const { return m_busyBatches; }
    // Those of the busy batches that are being put back (the rest are being freed).
    [[nodiscard]] const QSet<QString>& restoringBatches() const { return m_restoringBatches; }
    // The listing the constructor started (for tests and the shell).
    [[nodiscard]] QFuture<void> firstListing() const { return m_firstListing; }
    [[nodiscard]] const std::optional<Arrival>& celebration() const { return m_celebration; }
    void setCelebration(std::optional<Arrival> celebration);
    [[nodiscard]] const std::optional<QString>& message() const { return m_message; }
    void setMessage(std::optional<QString> message);
    // A reveal the desktop couldn't carry out: the message says so.
    void revealFailed();
    [[nodiscard]] const PathSet& userUnchecked() const { return m_userUnchecked; }
    void setUserUnchecked(PathSet unchecked);
    // Ticks (`on`) or unticks `paths` on the cleanup screen: ticked paths go
    // into selected and out of userUnchecked, unticked ones the reverse. Both
    // sets publish in one transaction, so a slot on either sees the other.
    void setTicked(const QStringList& paths, bool on);

    // --- Stores ---
    [[nodiscard]] const ActivityLog& activity() const { return *m_activity; }
    // When the last expiry purge started; none before the first.
    [[nodiscard]] std::optional<QDateTime> lastPurgeCheck() const { return m_lastPurgeCheck; }

    // --- Settings ---
    // What the preferences hold, kept current from Defaults::changed, so a
    // write from anywhere (another thread, an erase) is heard. Setters write
    // the preference; the property follows when the write is announced.
    [[nodiscard]] AppLanguage language() const { return m_language; }
    void setLanguage(AppLanguage language);
    [[nodiscard]] Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    // 3, 7, 14 or 30; any other stored value reads as 7.
    [[nodiscard]] int quarantineDays() const { return m_quarantineDays; }
    void setQuarantineDays(int days);
    [[nodiscard]] bool ambientMotion() const { return m_ambientMotion; }
    void setAmbientMotion(bool on);
    // Whether the tray icon and its panel are present.
    [[nodiscard]] bool showMenuBar() const { return m_showMenuBar; }
    void setShowMenuBar(bool on);
    // As typed; Prefs::name and Prefs::firstName trim it for display.
    [[nodiscard]] const QString& profileName() const { return m_profileName; }
    void setProfileName(const QString& name);
    // An index into Prefs::avatarColors (0 when absent).
    [[nodiscard]] int profileColor() const { return m_profileColor; }
    void setProfileColor(int index);
    [[nodiscard]] bool remindersLowDisk() const { return m_remindersLowDisk; }
    void setRemindersLowDisk(bool on);
    [[nodiscard]] bool remindersWeekly() const { return m_remindersWeekly; }
    void setRemindersWeekly(bool on);
    // Turning a reminder on asks the desktop for leave to notify; when it
    // refuses, notices are blocked and both reminders turn off. Never stored:
    // each run starts unblocked.
    [[nodiscard]] bool remindersBlocked() const { return m_remindersBlocked; }
    // Where the desktop has a pane for its notices; Linux desktops have none
    // that can be opened from here, so nothing happens.
    void openNotificationSettings();

    // --- Shell actions ---
    // Shows a toast that clears itself after 3.2 s in sight unless another
    // replaced it.
    void notify(const QString& text, Toast::Tone tone);
    // While held (a sheet covers it), the toast's time does not run; let go,
    // it has its whole time again, so a toast a sheet hid is still seen.
    void holdToast(bool held);
    // The bytes held in the quarantine.
    [[nodiscard]] qint64 quarantined() const;
    // The model's clock (the environment's, else the system's): what
    // "today" and "unused for 3 months" are measured against.
    [[nodiscard]] QDateTime now() const;
    void finishOnboarding(bool scan);
    // Brings the welcome back (onboarded false) without touching a
    // preference: finishing it again stores what it stores.
    void showWelcome();
    // Whether the guided tour was shown once (read afresh).
    [[nodiscard]] bool tourSeen() const;
    // Starts the guided tour at its first step and remembers it was shown,
    // so it starts by itself only once.
    void startTour();
    void nextTourStep();
    void endTour();

    // --- Expiry purge ---
    // Purges expired batches unless one started at most an hour ago; then the
    // future is ready at once.
    QFuture<void> purgeExpiredNow();
    // The expiry purge started last (for tests and the shell's quit path).
    [[nodiscard]] QFuture<void> expiryPurge() const { return m_expiryPurge; }

    // --- Cleanup actions ---
    // Ready at once while a scan runs.
    QFuture<void> scanJunk();
    [[nodiscard]] QList<Finding> selectedFindings() const;
    [[nodiscard]] qint64 selectedBytes() const;
    [[nodiscard]] QList<Finding> safeFindings() const;
    // Reads what runs now on a pool, then publishes the confirmation of a
    // clean, or reports that nothing can move; ready at once while a move
    // runs or nothing is selected.
    QFuture<void> cleanSelected();

    // --- Clutter and media actions ---
    // One walk for the clutter and the media lists; ready at once while one runs.
    QFuture<void> scanClutter();
    // The text to show; empty (and ready at once) while that video is compressing.
    QFuture<QString> compressVideo(const LooseFile& file);
    // Measures the files, then publishes the confirmation of moving them
    // into the quarantine; `done` learns whether anything moved (false at
    // once for no files or while a move runs).
    QFuture<void> moveClutter(const QStringList& urls, std::function<void(bool)> done = {});
    [[nodiscard]] bool isMarked(const QString& path, bool media) const;
    void mark(const QString& path, bool on, bool media);
    // Makes `url` the copy (or the photo) that stays, and unticks it.
    void keepInstead(const DuplicateSet& set, const QString& url);
    void keepInstead(const SimilarGroup& group, const QString& url);

    // --- Hand-off to another disk ---
    // Asks for a folder on another disk, checks it and publishes the
    // confirmation; cancelling the picker does nothing.
    void handOff(const QStringList& urls);

    // --- Folder access ---
    // Read afresh on every call.
    [[nodiscard]] bool hasFullDiskAccess() const;
    void openFullDiskAccessSettings();
    void openFolderAccessSettings();

    // --- Quarantine actions ---
    // Each starts nothing (ready at once) while a restore or purge works on
    // the same batch, and purgeAll while any does.
    QFuture<void> restore(const Quarantine::Batch& batch);
    QFuture<void> purge(const Quarantine::Batch& batch);
    // Silent and ready at once when no listed batch has that id.
    QFuture<void> purge(const QString& batchID);
    QFuture<void> purgeAll();

    // --- Apps and cloud actions ---
    // Ready at once while a listing runs.
    QFuture<void> loadApps();
    // Sends the app and the chosen leftovers to the Trash, or has the
    // system's tools remove the app and then trashes the leftovers; a
    // running app is not touched.
    QFuture<void> uninstall(const InstalledApp& app, const QStringList& leftovers);
    // Cancels the removal the system's tools are waiting on (the
    // administrator's password); it then changes nothing and says so.
    void cancelUninstall();
    // How the app would be removed, what needs it and what to run instead;
    // reads dpkg's records and asks for PackageKit on the user pool.
    QFuture<AppRemoval::Plan> removalPlan(const InstalledApp& app);
    // What the app left in the home folder, each measured, in the scanner's
    // order; reads the disk on the user pool, publishes nothing.
    QFuture<QList<MeasuredLeftover>> measureLeftovers(const InstalledApp& app);
    // Ready at once while a scan runs.
    QFuture<void> scanCloud();
    // Drops the local copies of the selected cloud files that are safely
    // uploaded; ready at once while a drop runs.
    QFuture<void> evictCloud();

    // --- Speed and security actions ---
    // Every call runs; the last to finish publishes last.
    QFuture<void> scanLaunchItems();
    // Ready at once while a security scan runs.
    QFuture<void> scanSecurity();
    // Moves the user's own autostart entry or unit link into the quarantine
    // (no confirmation, no arrival), leaving what keeps a system-wide entry
    // of the same name off for this user; says why when something else would
    // still start it, and then moves nothing. Any other item is left alone
    // in silence.
    QFuture<void> disableLaunchItem(const LaunchItem& item);
    // The bytes of caches a junk clean of the safe findings would free.
    [[nodiscard]] qint64 safeCacheBytes() const;
    // Asks a running app to quit as its window's close button would; silent
    // when it is gone, its process id now belongs to another program, or it
    // can't be asked.
    void quit(const AppUsage& app);

    // --- Disk-map actions ---
    // Measures the folder and makes its tree the whole stack; dropped while
    // a map is drawn (the future is then ready at once).
    QFuture<void> map(const QString& folder);
    // Lets the user pick the folder first; nothing happens on cancel.
    QFuture<void> chooseAndMap();

public slots:
    // The shell connects the application's "became active" event here.
    void applicationBecameActive();

signals:
    void moduleChanged();
    void worldDirectionChanged();
    void toastChanged();
    void onboardedChanged();
    void autoScanChanged();
    void arrivalChanged();
    void arrivalsChanged();
    void tourChanged();
    void pendingMoveChanged();
    void findingsChanged();
    void selectedChanged();
    void scanningChanged();
    void progressChanged();
    void volumeChanged();
    void scannedOnceChanged();
    void largeChanged();
    void forgottenChanged();
    void duplicatesChanged();
    void clutterSelectedChanged();
    void clutterScanningChanged();
    void clutterDoneChanged();
    void blockedFoldersChanged();
    void clutterUnreadableChanged();
    void mediaChanged();
    void mediaSelectedChanged();
    void compressingChanged();
    void handingOffChanged();
    void movingChanged();
    void appsLoadingChanged();
    void cloudSelectedChanged();
    void cloudScanningChanged();
    void cloudDoneChanged();
    void cloudEvictingChanged();
    void appsChanged();
    void cloudChanged();
    void launchScannedChanged();
    void securityScanningChanged();
    void securityDoneChanged();
    void launchItemsChanged();
    void protectionsChanged();
    void appSignaturesChanged();
    void downloadRisksChanged();
    void lensScanningChanged();
    void lensStatusChanged();
    void lensStackChanged();
    void batchesChanged();
    void busyBatchesChanged();
    void celebrationChanged();
    void messageChanged();
    void userUncheckedChanged();
    void languageChanged();
    void appearanceChanged();
    void quarantineDaysChanged();
    void ambientMotionChanged();
    void showMenuBarChanged();
    void profileNameChanged();
    void profileColorChanged();
    void remindersLowDiskChanged();
    void remindersWeeklyChanged();
    void remindersBlockedChanged();
    // After the activity record was written or erased; read it through activity().
    void activityChanged();
    // After every published change but a progress step or a volume reading
    // alone, once per transaction.
    void changed();

private:
    using Signal = void (AppModel::*)();

    // Holds publishing until the outermost one ends.
    class Transaction {
    public:
        explicit Transaction(AppModel& model);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        AppModel& m_model;
    };

    struct MoveResult;
    struct Listing;
    struct Store;
    template <typename T>
    struct Listed;
    struct Stored;

    template <typename T>
    void assign(T& field, T value, Signal signal)
    {
        if (field == value)
            return;
        Transaction transaction(*this);
        field = std::move(value);
        markDirty(signal);
    }
    void markDirty(Signal signal);
    void flush();

    // Hands a pool job's result to `publish` on the main thread, or runs
    // `recover` there when it threw (model/app_model_internals.h).
    template <typename T, typename Publish, typename Recover>
    auto settle(QFuture<JobOutcome<T>> job, Publish publish, Recover recover);
    template <typename T, typename Publish, typename Recover>
    auto settle(QFuture<JobOutcome<T>> job, std::shared_ptr<ProgressRelay> relay, Publish publish, Recover recover);
    // A relay of progress values to this model, closed at the latest when
    // the model goes away.
    [[nodiscard]] std::shared_ptr<ProgressRelay> progressRelay();

    [[nodiscard]] Defaults& defaults() const;
    [[nodiscard]] Settings settings() const;
    void retextFindings();
    // Names the listed apps in the language now in force, from the names
    // their listing read (no disk is read again).
    void retextApps();
    // The apps named in the language now in force (a listing started in
    // another language may publish after a switch).
    [[nodiscard]] static QList<InstalledApp> named(QList<InstalledApp> apps);
    // Names the findings again on a pool (their names read the disk) and
    // shows the names if the findings are still the same items.
    void renameFindings();
    // Publishes a listing unless a later one already has.
    void publishBatches(const Listing& listing);
    // Lists the batches on a pool and publishes them (a recovery's reload).
    QFuture<void> refreshBatches();
    // Marks the batches busy (being put back when `restoring`, else being
    // freed); false, and nothing marked, when one already is.
    bool claimBatches(const QStringList& ids, bool restoring);
    void releaseBatches(const QStringList& ids);
    // Runs `job` on the user pool while `ids` are busy, then publishes its
    // value with the batches listed after it; starts nothing when one of
    // `ids` is busy already.
    template <typename T>
    QFuture<void> workOnBatches(const QStringList& ids, bool restoring, std::function<T(const Quarantine&)> job,
                                std::function<void(const Listed<T>&)> publish);
    // Reads every setting and follows the defaults' announcements.
    void followSettings();
    void readSetting(const QString& key);
    // Asks for leave to notify, after a reminder was switched on.
    void askForNotices();

    // Moves the confirmed lines of a clean that nothing uses at this moment.
    QFuture<void> performCleanSelected(const QList<Finding>& listed);
    // The one road into the quarantine: made on the main thread, run on a
    // pool (model/app_model_internals.h).
    struct Mover;
    [[nodiscard]] Mover moveLater() const;
    // On the main thread: publishes the batches, reports what stayed behind
    // and says what moved.
    MoveResult publishMove(const QList<Quarantine::Item>& items, const Stored& stored);
    // Records what a purge freed, publishes the batches and says how much.
    void publishPurge(const Listed<Quarantine::PurgeResult>& purged);

    // Takes paths that left their folders out of every clutter and media
    // list and out of both selections.
    void forget(const PathSet& paths);
    QFuture<void> performMoveClutter(const QStringList& urls, const std::function<void(bool)>& done);
    // `urls` without the videos being compressed (their original leaves on
    // its own when the copy is ready); a toast says how many were left out.
    [[nodiscard]] QStringList withoutCompressing(const QStringList& urls);
    // Measures the files and checks the chosen folder on a pool, then
    // publishes the confirmation or the folder's problem.
    QFuture<void> answerHandOff(const QStringList& urls, const QString& folder);
    void performHandOff(const QList<Quarantine::Item>& items, const QString& folder, const QString& disk);

    std::unique_ptr<Environment> m_env;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ActivityLog> m_activity;
    std::optional<QDateTime> m_lastPurgeCheck;
    QFuture<void> m_expiryPurge;
    QFuture<void> m_firstListing;
    quint64 m_batchesStamp = 0;

    int m_depth = 0;
    QList<Signal> m_dirty;
    std::vector<std::weak_ptr<ProgressRelay>> m_relays;

    Module m_module = Module::OneTap;
    double m_worldDirection = 1.0;
    std::optional<Toast> m_toast;
    bool m_toastHeld = false;
    // Counts the toast's timers: only the latest clears it.
    quint64 m_toastRound = 0;
    bool m_onboarded = false;
    bool m_autoScan = false;
    std::optional<Arrival> m_arrival;
    int m_arrivals = 0;
    TourProgress m_tour;
    std::optional<PendingMove> m_pendingMove;

    QList<Finding> m_findings;
    quint64 m_namingRun = 0;
    PathSet m_selected;
    bool m_scanning = false;
    double m_progress = 0.0;
    Volume::Space m_volume;
    bool m_scannedOnce = false;

    QList<LooseFile> m_large;
    QList<LooseFile> m_forgotten;
    QList<DuplicateSet> m_duplicates;
    PathSet m_clutterSelected;
    bool m_clutterScanning = false;
    bool m_clutterDone = false;
    QStringList m_blockedFolders;
    ClutterScanner::Unlisted m_clutterUnreadable;
    MediaReport m_media;
    PathSet m_mediaSelected;
    QMap<QString, double> m_compressing;
    bool m_handingOff = false;
    bool m_moving = false;

    bool m_appsLoading = false;
    PathSet m_cloudSelected;
    bool m_cloudScanning = false;
    bool m_cloudDone = false;
    bool m_cloudEvicting = false;
    QList<InstalledApp> m_apps;
    // Set by cancelUninstall(); each uninstall starts with a fresh flag.
    std::shared_ptr<std::atomic_bool> m_uninstallCancelled = std::make_shared<std::atomic_bool>(false);
    QList<CloudFile> m_cloud;

    bool m_launchScanned = false;
    quint64 m_launchScanRun = 0;
    bool m_securityScanning = false;
    bool m_securityDone = false;
    QList<LaunchItem> m_launchItems;
    QList<Protection> m_protections;
    QList<SignedThing> m_appSignatures;
    QList<SignedThing> m_downloadRisks;

    bool m_lensScanning = false;
    QString m_lensStatus;
    QList<DiskNodePtr> m_lensStack;

    QList<Quarantine::Batch> m_batches;
    QSet<QString> m_busyBatches;
    QSet<QString> m_restoringBatches;
    std::optional<Arrival> m_celebration;
    std::optional<QString> m_message;
    PathSet m_userUnchecked;

    AppLanguage m_language;
    Appearance m_appearance;
    int m_quarantineDays = Prefs::kDefaultQuarantineDays;
    bool m_ambientMotion = true;
    bool m_showMenuBar = true;
    QString m_profileName;
    int m_profileColor = 0;
    bool m_remindersLowDisk = false;
    bool m_remindersWeekly = false;
    bool m_remindersBlocked = false;
    // The default askNotices' link to the notification service, made on
    // first use.
    Notifier* m_notices = nullptr;

    // Last, so its destructor waits for running jobs before anything they
    // use goes away.
    std::unique_ptr<WorkPools> m_pools;
};
