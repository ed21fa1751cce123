#include "model/app_model.h"
#include "model/app_model_internals.h"
#include "model/safe_finding.h"

#include "engine/junk/catalog.h"
#include "engine/junk/companions.h"
#include "engine/prefs/settings.h"
#include "engine/base/disk_usage.h"
#include "engine/prefs/text.h"
#include "model/error_text.h"
#include "model/failure_text.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>

namespace {

// A thrown item goes with its record, and an emulator device with its
// pointer, together or not at all, so a put-back returns both. Runs on a
// pool: it reads the disk.
QList<Quarantine::Item> withCompanions(const QList<Quarantine::Item>& items)
{
    QList<Quarantine::Item> out;
    out.reserve(items.size());
    for (const Quarantine::Item& item : items) {
        out.append(item);
        if (const auto companion = Companions::of(item.path))
            out.append({*companion, DiskUsage::size(*companion), true});
    }
    return out;
}

QString appsOpenText()
{
    return Text::pick("Those apps are open now: quit them and try again.",
                      "Esas apps están abiertas ahora: ciérralas y vuelve a intentarlo.");
}

// Why the left items stayed, by what holds them: a cache or a log its app or
// a program uses, an emulator device running now, a chat app's files while
// the app runs. One kind is said in its own sentence; several in one line
// that counts each, so the toast keeps to its two lines. The confirmation
// says the same of what it leaves out.
QString leftInPlaceText(const QList<Finding>& left)
{
    struct Kind {
        qsizetype count = 0;
        Text::Pair one, many;           // the sentence when it is the only kind
        Text::Pair oneNoun, manyNouns; // its count in the line of several
    };
    enum { cache, log, device, chat };
    Kind kinds[] = {
        {0,
         {"1 cache belongs to an app open now; I left it.", "1 caché es de una app abierta ahora; la dejé."},
         {"%1 caches belong to apps open now; I left them.", "%1 cachés son de apps abiertas ahora; las dejé."},
         {"1 cache", "1 caché"},
         {"%1 caches", "%1 cachés"}},
        {0,
         {"1 log belongs to an app open now; I left it.", "1 registro es de una app abierta ahora; lo dejé."},
         {"%1 logs belong to apps open now; I left them.", "%1 registros son de apps abiertas ahora; los dejé."},
         {"1 log", "1 registro"},
         {"%1 logs", "%1 registros"}},
        {0,
         {"1 Android emulator device is running now; I left it.",
          "1 dispositivo del emulador de Android está en marcha ahora; lo dejé."},
         {"%1 Android emulator devices are running now; I left them.",
          "%1 dispositivos del emulador de Android están en marcha ahora; los dejé."},
         {"1 emulator device", "1 dispositivo del emulador"},
         {"%1 emulator devices", "%1 dispositivos del emulador"}},
        {0,
         {"1 chat folder belongs to an app open now; I left it.",
          "1 carpeta de chat es de una app abierta ahora; la dejé."},
         {"%1 chat folders belong to apps open now; I left them.",
          "%1 carpetas de chat son de apps abiertas ahora; las dejé."},
         {"1 chat folder", "1 carpeta de chat"},
         {"%1 chat folders", "%1 carpetas de chat"}},
    };
    for (const Finding& finding : left) {
        if (finding.place.id == QLatin1String("unused-simulators"))
            ++kinds[device].count;
        else if (finding.place.group == Place::Group::Messaging)
            ++kinds[chat].count;
        else if (finding.place.group == Place::Group::Logs)
            ++kinds[log].count;
        else
            ++kinds[cache].count;
    }
    QStringList counted;
    QString alone;
    for (const Kind& kind : kinds) {
        if (kind.count < 1)
            continue;
        counted << Text::count(kind.count, kind.oneNoun, kind.manyNouns);
        alone = Text::count(kind.count, kind.one, kind.many);
    }
    if (counted.size() <= 1)
        return alone;
    return Text::pick("In use by programs open now, so I left them: %1.",
                      "En uso por programas abiertos ahora, así que los dejé: %1.")
        .arg(counted.join(QStringLiteral(", ")));
}

// Says why, from the reasons the store gave.
QString notMovedText(const QList<ItemFailure>& failed)
{
    return Text::count(failed.size(),
                       {"1 item wasn't moved (%1) and stayed where it was.",
                        "1 elemento no se movió (%1) y quedó donde estaba."},
                       {"%1 items weren't moved (%2) and stayed where they were.",
                        "%1 elementos no se movieron (%2) y quedaron donde estaban."})
        .arg(FailureText::reasons(failed));
}

// Whether one of `path`'s parent folders is in `folders` (clean absolute paths).
bool insideAny(const QString& path, const QSet<QString>& folders)
{
    for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > 0;
         slash = path.lastIndexOf(QLatin1Char('/'), slash - 1)) {
        if (folders.contains(path.first(slash)))
            return true;
    }
    return false;
}

// The findings of `chosen` that nothing running uses right now, and those
// left for that. Read on a pool, afresh for each step of a clean, never at
// scan time: an app or an emulator may have started or quit, or opened a
// cache, since. Every group gets the same reading its place makes at scan
// time.
struct Movable {
    QList<Finding> items;
    QList<Finding> left;
};

Movable movable(const QList<Finding>& chosen)
{
    const JunkScanner::Running running = JunkScanner::readRunning();
    Movable out;
    for (const Finding& finding : chosen)
        (JunkScanner::inUseNow(finding.place, finding.path, running) ? out.left : out.items).append(finding);
    return out;
}

} // namespace

QFuture<void> AppModel::scanJunk()
{
    if (m_scanning)
        return QtFuture::makeReadyFuture();
    {
        Transaction transaction(*this);
        assign(m_scanning, true, &AppModel::scanningChanged);
        assign(m_progress, 0.0, &AppModel::progressChanged);
    }
    // The texts of the places follow the language at the start of the scan.
    const QList<Place> places = Catalog::all();
    const std::shared_ptr<ProgressRelay> relay = progressRelay();
    const JunkScanner::Progress progress = [this, relay](double fraction) {
        relay->send([this, fraction] { assign(m_progress, fraction, &AppModel::progressChanged); });
    };
    return settle(
        m_pools->utility([scan = m_env->scanJunk, places, progress](std::stop_token stop) {
            return scan(places, progress, stop);
        }),
        relay,
        [this](const QList<Finding>& found) {
            Transaction transaction(*this);
            ++m_namingRun;
            assign(m_findings, found, &AppModel::findingsChanged);
            assign(m_selected, PathSet{}, &AppModel::selectedChanged);
            // The last fraction may still wait in the relay, which dropped it.
            assign(m_progress, 1.0, &AppModel::progressChanged);
            assign(m_scanning, false, &AppModel::scanningChanged);
            assign(m_scannedOnce, true, &AppModel::scannedOnceChanged);
            settings().setLastScan(static_cast<double>(now().toMSecsSinceEpoch()) / 1000.0);
        },
        [this](const std::exception_ptr& error) {
            assign(m_scanning, false, &AppModel::scanningChanged);
            if (error)
                setMessage(scanFailedText(error));
        });
}

void AppModel::renameFindings()
{
    const quint64 run = ++m_namingRun;
    const QList<Finding> findings = m_findings;
    settle(
        m_pools->utility([findings](std::stop_token stop) {
            QList<Finding> named = findings;
            for (Finding& finding : named) {
                if (stop.stop_requested())
                    break;
                finding.shownName = Finding::nameOf(finding.path, finding.place);
            }
            return named;
        }),
        [this, run](const QList<Finding>& named) {
            // A later naming, scan or clean since has the last word.
            if (run != m_namingRun || named.size() != m_findings.size())
                return;
            QList<Finding> current = m_findings;
            for (qsizetype i = 0; i < current.size(); ++i) {
                if (current[i].path != named[i].path || current[i].place.id != named[i].place.id)
                    return;
                current[i].shownName = named[i].shownName;
            }
            assign(m_findings, std::move(current), &AppModel::findingsChanged);
        },
        [] {});
}

QList<Finding> AppModel::selectedFindings() const
{
    QList<Finding> chosen;
    for (const Finding& finding : m_findings) {
        if (m_selected.contains(finding.path))
            chosen.append(finding);
    }
    return chosen;
}

qint64 AppModel::selectedBytes() const
{
    qint64 total = 0;
    for (const Finding& finding : selectedFindings())
        total += finding.bytes;
    return total;
}

QList<Finding> AppModel::safeFindings() const
{
    QList<Finding> safe;
    for (const Finding& finding : m_findings) {
        if (isSafeFinding(finding, m_userUnchecked))
            safe.append(finding);
    }
    return safe;
}

QFuture<void> AppModel::cleanSelected()
{
    if (m_moving)
        return QtFuture::makeReadyFuture();
    const QList<Finding> chosen = selectedFindings();
    if (chosen.isEmpty())
        return QtFuture::makeReadyFuture();
    const QPointer<AppModel> self(this);
    return settle(
        m_pools->user([chosen] { return movable(chosen); }),
        [this, self](const Movable& now) {
            if (now.items.isEmpty()) {
                // Reported from this reading alone: a second reading could find an
                // app quit meanwhile and move its caches without any confirmation.
                setMessage(appsOpenText());
                return;
            }
            QList<PendingMove::Line> lines;
            for (const Finding& finding : now.items)
                lines.append(PendingMove::Line(finding.name(), finding.place.title, finding.bytes));
            // The move takes these lines and nothing else: what was held now
            // and is free by the confirmation was never shown, so it stays.
            PendingMove move(lines, std::nullopt, std::nullopt, std::nullopt, {}, [self, listed = now.items] {
                if (self)
                    self->performCleanSelected(listed);
            });
            if (!now.left.isEmpty())
                move.leftOut = leftInPlaceText(now.left);
            setPendingMove(move);
        },
        [this](const std::exception_ptr& error) {
            if (error)
                setMessage(quarantineFailedText(error));
        });
}

QFuture<void> AppModel::performCleanSelected(const QList<Finding>& listed)
{
    if (m_moving)
        return QtFuture::makeReadyFuture();
    const QList<Finding> chosen = selectedFindings();
    if (chosen.isEmpty())
        return QtFuture::makeReadyFuture();
    PathSet shown;
    for (const Finding& finding : listed)
        shown.insert(finding.path);
    assign(m_moving, true, &AppModel::movingChanged);
    struct Cleaned {
        QList<Finding> items;
        QList<Finding> left;
        QList<Quarantine::Item> pairs;
        Stored stored;
    };
    const Mover mover = moveLater();
    return settle(
        m_pools->user([mover, chosen, shown] {
            // A fresh reading: an app may have started or quit since the
            // confirmation was shown. Only what it listed may move; what it
            // left out stays even if free now, and what is in use now is said.
            Cleaned cleaned;
            Movable now = movable(chosen);
            for (Finding& finding : now.items) {
                if (shown.contains(finding.path))
                    cleaned.items.append(std::move(finding));
            }
            cleaned.left = std::move(now.left);
            if (cleaned.items.isEmpty())
                return cleaned;
            for (const Finding& finding : cleaned.items)
                cleaned.pairs.append({finding.path, finding.bytes});
            cleaned.stored = mover(withCompanions(cleaned.pairs));
            return cleaned;
        }),
        [this](const Cleaned& cleaned) {
            Transaction transaction(*this);
            if (cleaned.items.isEmpty()) {
                if (!cleaned.left.isEmpty())
                    setMessage(appsOpenText());
                assign(m_moving, false, &AppModel::movingChanged);
                return;
            }
            const MoveResult result = publishMove(cleaned.pairs, cleaned.stored);
            PathSet gone;
            for (const Finding& finding : cleaned.items) {
                if (result.moved.contains(QDir::cleanPath(finding.path)))
                    gone.insert(finding.path);
            }
            if (!gone.isEmpty()) {
                QList<Finding> kept;
                for (const Finding& finding : m_findings) {
                    if (!gone.contains(finding.path))
                        kept.append(finding);
                }
                assign(m_findings, kept, &AppModel::findingsChanged);
                assign(m_selected, m_selected - gone, &AppModel::selectedChanged);
            }
            if (!cleaned.left.isEmpty())
                notify(leftInPlaceText(cleaned.left), Toast::Tone::Info);
            if (result.bytes >= 1)
                assign(m_arrival, std::optional<Arrival>(Arrival{QUuid::createUuid(), result.bytes, result.batchID}),
                       &AppModel::arrivalChanged);
            assign(m_moving, false, &AppModel::movingChanged);
        },
        [this](const std::exception_ptr& error) {
            assign(m_moving, false, &AppModel::movingChanged);
            if (error)
                setMessage(quarantineFailedText(error));
            refreshBatches();
        });
}

AppModel::Mover AppModel::moveLater() const
{
    return {*m_store, now(), static_cast<double>(settings().quarantineDays())};
}

AppModel::Stored AppModel::Mover::operator()(const QList<Quarantine::Item>& items) const
{
    Stored stored;
    try {
        // A copy shares the store's cache; moving changes nothing else in it.
        Quarantine quarantine = store.quarantine;
        stored.result = quarantine.move(items, at, keepDays);
    } catch (const std::exception& error) {
        stored.error = errorText(error);
        return stored;
    }
    stored.listing = store.list();
    return stored;
}

AppModel::MoveResult AppModel::publishMove(const QList<Quarantine::Item>& items, const Stored& stored)
{
    Transaction transaction(*this);
    if (stored.error) {
        setMessage(quarantineFailedText(*stored.error));
        return {};
    }
    publishBatches(stored.listing);
    const Quarantine::MoveResult& moved = stored.result;
    if (!moved.failed.isEmpty())
        setMessage(notMovedText(moved.failed));

    MoveResult result;
    for (const Quarantine::Entry& entry : moved.batch.entries) {
        result.bytes += entry.bytes;
        result.moved.insert(entry.original);
    }
    // An item inside a folder that moved went with it and counts no bytes;
    // one the move refused (below a link that moved, say) stayed. Each item
    // looks its own parent folders up among the moved ones, so a clean of
    // many items stays linear in them.
    PathSet stayed;
    for (const ItemFailure& failure : moved.failed)
        stayed.insert(failure.path);
    for (const Quarantine::Item& item : items) {
        if (stayed.contains(item.path))
            continue;
        const QString clean = QDir::cleanPath(item.path);
        if (result.moved.contains(clean))
            continue;
        if (insideAny(clean, result.moved))
            result.moved.insert(clean);
    }
    if (!moved.batch.entries.isEmpty())
        result.batchID = moved.batch.id;
    return result;
}
