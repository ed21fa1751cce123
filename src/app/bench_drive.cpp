/*
 * Runs a scripted benchmark session. start() either opens the one screen named in the environment
 * and stops there, or builds a list of steps and hands them to a Drive that runs them in order.
 * For each step the drive prints "phase NAME" and runs the step's action, then checks its done
 * test every kLookMs. Once the step is done it prints "work-ms NAME MS" and waits the step's
 * settle time before moving on. Screen steps also print "switch-ms" for the module change and
 * leave a NextFrame behind, which prints "frame-ms" after the window's next repaint. After the
 * last step the process prints its resident memory and "end", then exits at once.
 */
#include "app/bench_drive.h"

#include "app/startup_memory.h"
#include "model/app_model.h"
#include "shell/main_window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// How often the drive looks whether a step's work is done.
constexpr int kLookMs = 50;

// Each line is flushed as it is written, so a script reading the pipe gets it when it is printed
// rather than when a buffer fills.
void say(const QString& line) { QTextStream(stdout) << line << '\n' << Qt::flush; }

// Says, as "frame-ms NAME MS", the time from `clock`'s start until the
// window has painted its next frame: the first repaint it begins after this
// is made (Qt posts it to the window's widget), heard through, then an
// event of high priority, delivered once that repaint has returned.
class NextFrame : public QObject {
public:
    NextFrame(QString name, QElapsedTimer clock, QWidget* window)
        : QObject(window), m_name(std::move(name)), m_clock(clock)
    {
        // The widget and its native window handle get events of their own, so both are watched;
        // when there is no handle yet, only the widget is watched.
        window->installEventFilter(this);
        if (QWindow* handle = window->windowHandle())
            handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Only the first repaint event counts. The report is posted rather than said here, so the
        // high-priority event is handled only after the repaint this event starts has returned.
        if (!m_seen && (type == QEvent::UpdateRequest || type == QEvent::Expose)) {
            m_seen = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        // The event always goes on to the watched object: the filter only watches.
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // The clock was started before the module change and then copied in, so frame-ms includes
        // the switch time that switch-ms reported.
        say(QStringLiteral("frame-ms %1 %2").arg(m_name).arg(m_clock.elapsed()));
        // Deleting the object also ends both filters, so each NextFrame reports at most once.
        deleteLater();
        return true;
    }

private:
    QString m_name;
    QElapsedTimer m_clock;
    // Set on the first repaint event, so one report is posted even if more events arrive before
    // the posted one is handled.
    bool m_seen = false;
};

// One stretch of the drive. An empty act does nothing, and an empty done counts as finished as
// soon as it is checked.
struct Step {
    QString phase;
    std::function<void()> act;
    std::function<bool()> done;
    // The time the step stays on screen after its work, as a person looks.
    int settleMs = 1000;
};

class Drive : public QObject {
public:
    Drive(std::vector<Step> steps, QObject* owner) : QObject(owner), m_steps(std::move(steps))
    {
        m_look.setInterval(kLookMs);
        connect(&m_look, &QTimer::timeout, this, &Drive::look);
    }

    void begin() { next(); }

private:
    // When m_at has passed the last step, std::_Exit ends the process without running destructors
    // or atexit handlers, so nothing after this point runs.
    void next()
    {
        if (m_at >= m_steps.size()) {
            say(QStringLiteral("rss-kb %1").arg(residentKb()));
            say(QStringLiteral("end"));
            std::fflush(stdout);
            // The measure ends here, as the start-up report's does.
            std::_Exit(0);
        }
        const Step& step = m_steps[m_at];
        say(QStringLiteral("phase ") + step.phase);
        // The clock starts before the action, so work-ms covers the action's own time on the main
        // thread plus the wait for done.
        m_clock.start();
        if (step.act)
            step.act();
        m_look.start();
        // Looking once straight away lets a step with no done test, or one already done, finish
        // without waiting a full kLookMs.
        look();
    }

    void look()
    {
        const Step& step = m_steps[m_at];
        // Until done() turns true, the timer calls back every kLookMs with no time limit.
        if (step.done && !step.done())
            return;
        m_look.stop();
        say(QStringLiteral("work-ms %1 %2").arg(step.phase).arg(m_clock.elapsed()));
        // Advancing before the single shot makes next() run the following step. For scan, work-ms
        // is printed when idle turns true, then 3000 ms pass before "phase open-cleanup".
        ++m_at;
        QTimer::singleShot(step.settleMs, this, &Drive::next);
    }

    std::vector<Step> m_steps;
    std::size_t m_at = 0;
    QTimer m_look;
    QElapsedTimer m_clock;
};

// Searches the window's descendants by object name and gives null while no such button exists; the
// confirm-open step's done test relies on that.
QAbstractButton* button(MainWindow& window, const QString& name)
{
    return window.findChild<QAbstractButton*>(name);
}

void click(MainWindow& window, const QString& name)
{
    // A missing button is skipped silently, and the step's done test then decides how long the
    // drive waits.
    if (QAbstractButton* found = button(window, name))
        found->click();
}

} // namespace

bool BenchDrive::asked()
{
    // Either variable is enough: the drive value must be exactly "1", while the screen variable
    // only needs to be set.
    return qEnvironmentVariable("TOVALIN_BENCH_DRIVE") == QStringLiteral("1")
        || qEnvironmentVariableIsSet("TOVALIN_BENCH_SCREEN");
}

void BenchDrive::start(AppModel& model, MainWindow& window, QObject* owner)
{
    // A screen value that names a module takes precedence: the module is opened and start returns,
    // with no steps and no exit. An unknown value falls through to the drive check.
    if (const auto screen = Module::fromRaw(qEnvironmentVariable("TOVALIN_BENCH_SCREEN"))) {
        model.setModule(*screen);
        return;
    }
    if (qEnvironmentVariable("TOVALIN_BENCH_DRIVE") != QStringLiteral("1"))
        return;
    // Idle means at least one scan has finished and none of the five checked scans or loads is
    // still running.
    const auto idle = [&model] {
        return model.scannedOnce() && !model.scanning() && !model.clutterScanning() && !model.appsLoading()
            && !model.cloudScanning();
    };
    // Settle times are the last field, in ms. confirm-open is done once a button named
    // confirmPrimary exists, and clean is done once the model stops moving.
    std::vector<Step> steps{
        {QStringLiteral("idle"), {}, {}, 1000},
        {QStringLiteral("scan"), [&window] { click(window, QStringLiteral("scan")); }, idle, 3000},
        {QStringLiteral("open-cleanup"), [&model] { model.setModule(Module::Cleanup); }, {}, 1500},
        {QStringLiteral("tick-all"),
         [&model] {
             QStringList paths;
             for (const Finding& finding : model.findings())
                 paths.append(finding.path);
             model.setTicked(paths, true);
         },
         {}, 1000},
        {QStringLiteral("confirm-open"), [&model] { model.cleanSelected(); },
         [&window] { return button(window, QStringLiteral("confirmPrimary")) != nullptr; }, 1500},
        {QStringLiteral("clean"), [&window] { click(window, QStringLiteral("confirmPrimary")); },
         [&model] { return !model.moving(); }, 3000},
    };
    // Each change of screen: the time the switch itself held the main
    // thread ("switch-ms") and the time until its first frame ("frame-ms").
    for (const Module module : Module::allCases()) {
        // Phase names carry the module's raw value, for example "screen-speed".
        const QString phase = QStringLiteral("screen-") + module.rawValue();
        steps.push_back({phase,
                         [&model, &window, module, phase] {
                             QElapsedTimer clock;
                             clock.start();
                             model.setModule(module);
                             say(QStringLiteral("switch-ms %1 %2").arg(phase).arg(clock.elapsed()));
                             // Parented to the window, it deletes itself after its report.
                             new NextFrame(phase, clock, &window);
                         },
                         {}, 1500});
    }
    // Owned by owner; once started, the drive ends only by exiting the process after its last
    // step.
    auto* drive = new Drive(std::move(steps), owner);
    drive->begin();
}
