// tovalin-bench SUBCOMMAND ARGS...
// Runs one engine job and prints its result alone on stdout, so scripts can
// time it beside a public tool and compare the answers.
#include "engine/apps/apps_scanner.h"
#include "engine/apps/launcher_apps.h"
#include "engine/apps/package_index.h"
#include "engine/junk/catalog.h"
#include "engine/base/disk_usage.h"
#include "engine/junk/junk_scanner.h"
#include "inspection/diskmap/lens_scanner.h"
#include "inspection/system/process_sampler.h"
#include "inspection/video/video_compressor.h"
#include "platform/machine_root.h"
#include "platform/process_table.h"
#include "engine/clutter/clutter_scanner.h"
#include "media_bench.h"
#include "security_bench.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>

namespace {

int usage()
{
    std::fputs("usage: tovalin-bench du PATH\n"
               "       tovalin-bench junk HOME\n"
               "       tovalin-bench lens PATH\n"
               "       tovalin-bench sample\n"
               "       tovalin-bench compress FILE\n"
               "       tovalin-bench clutter ROOT [MINBYTES]\n"
               "       tovalin-bench dupes ROOT [MINBYTES]\n"
               "       tovalin-bench sha256 FILE\n"
               "       tovalin-bench similar DIR\n"
               "       tovalin-bench headers PATH...\n"
               "       tovalin-bench make-photos DIR [SCENES [PER_SCENE]]\n"
               "       tovalin-bench apps [--list] [FIXTURE]\n"
               "       tovalin-bench make-apps FIXTURE [ENTRIES]\n"
               "       tovalin-bench security [FIXTURE]\n"
               "       tovalin-bench apt ROOT\n",
               stderr);
    return 2;
}

int du(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    std::printf("%lld\n", static_cast<long long>(DiskUsage::walk(args.first())));
    return 0;
}

// Compresses as the app would; prints the kept movie and its size, or the failure.
int compress(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    const VideoCompressor::Outcome outcome = VideoCompressor::compress(args.first(), {});
    if (const auto* result = std::get_if<VideoCompressor::Result>(&outcome)) {
        std::printf("%s\t%lld\n", qPrintable(result->output), static_cast<long long>(result->after));
        return 0;
    }
    if (const auto* failure = std::get_if<VideoCompressor::Failure>(&outcome)) {
        static const char* const names[] = {"exportFailed", "notSmaller", "cannotRead", "doesNotPlay", "stopped"};
        std::printf("%s\t%lld\t%s\n", names[static_cast<int>(failure->kind)], static_cast<long long>(failure->size),
                    qPrintable(failure->description));
        return 1;
    }
    std::printf("moveFailed\t%s\n", qPrintable(std::get<VideoCompressor::MoveError>(outcome).description));
    return 1;
}

// The disk map of PATH, three levels deep: the total, then bytes TAB name per
// top-level entry.
int lens(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    const DiskNodePtr root = LensScanner::map(args.first(), 3);
    std::printf("%lld\n", static_cast<long long>(root->bytes()));
    for (const DiskNodePtr& child : root->children())
        std::printf("%lld\t%s\n", static_cast<long long>(child->bytes()), qPrintable(child->name()));
    return 0;
}

double threadCpuMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One process sample after a warm-up one: memory TAB cpu TAB name per app on
// stdout, the sample's wall and processor time on stderr.
int sample(const QStringList& args)
{
    if (!args.isEmpty())
        return usage();
    ProcessSampler sampler;
    (void)sampler.sample();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMilliseconds();
    const QList<AppUsage> apps = sampler.sample();
    const double cpu = threadCpuMilliseconds() - cpuStart;
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    for (const AppUsage& app : apps)
        std::printf("%lld\t%.1f\t%s\n", static_cast<long long>(app.memory), app.cpu.value_or(-1),
                    qPrintable(app.name));
    std::fprintf(stderr, "sample: %.3f ms wall, %.3f ms cpu, %lld apps\n", wall, cpu,
                 static_cast<long long>(apps.size()));

    // The worst case: every process of the machine belonging to some app.
    const double everyStart = threadCpuMilliseconds();
    const QList<qint32> pids = ProcessSampler::allPids();
    qint64 readable = 0;
    for (const qint32 pid : pids)
        readable += ProcessTable::times(pid) && ProcessTable::memory(pid) ? 1 : 0;
    std::fprintf(stderr, "every process: %.3f ms cpu for %lld of %lld processes\n",
                 threadCpuMilliseconds() - everyStart, static_cast<long long>(readable),
                 static_cast<long long>(pids.size()));
    return 0;
}

// The junk scan of the catalog over the home folder HOME, one finding a line:
// bytes<TAB>place<TAB>path, largest first.
int junk(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    const QByteArray home = QFile::encodeName(QFileInfo(args.first()).absoluteFilePath());
    ::setenv("HOME", home.constData(), 1);
    // The cache folder and the Trash of that home, not of the user running this.
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    const QList<Finding> findings = JunkScanner::scan(Catalog::all(), {});
    for (const Finding& f : findings) {
        std::printf("%lld\t%s\t%s\n", static_cast<long long>(f.bytes), f.place.id.toUtf8().constData(),
                    QFile::encodeName(f.path).constData());
    }
    return 0;
}

// The clutter walk of ROOT (the model's 30 000-byte minimum), then the large
// files of at least MINBYTES (default: the model's 500 000 000): bytes TAB path.
int clutter(const QStringList& args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage();
    const qint64 min = args.size() == 2 ? args[1].toLongLong() : 500'000'000;
    const QList<LooseFile> files = ClutterScanner::files({args[0]}, std::min<qint64>(min, 30'000));
    for (const LooseFile& f : ClutterScanner::large(files, min))
        std::printf("%lld\t%s\n", static_cast<long long>(f.bytes), f.url.toUtf8().constData());
    return 0;
}

// The duplicate sets among the walk of ROOT with files of at least MINBYTES
// (default: the model's 1 000 000): one line per set, its paths sorted and
// joined by TAB; lines sorted.
int dupes(const QStringList& args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage();
    const qint64 min = args.size() == 2 ? args[1].toLongLong() : ClutterScanner::kDuplicateMinBytes;
    const QList<LooseFile> files = ClutterScanner::files({args[0]}, std::min<qint64>(min, 30'000));
    QStringList lines;
    for (const DuplicateSet& set : ClutterScanner::duplicates(files, min))
        lines << set.files.join(QLatin1Char('\t'));
    lines.sort();
    for (const QString& line : lines)
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}

// The SHA-256 of one file, as sha256sum prints it.
int sha256(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    const auto digest = ClutterScanner::digest(args[0]);
    if (!digest)
        return 1;
    std::printf("%s  %s\n", digest->toLatin1().constData(), args[0].toUtf8().constData());
    return 0;
}

// Writes a file, making its folders.
bool put(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A machine of ENTRIES launcher entries (default 500) below FIXTURE: FIXTURE/home
// holds user Flatpaks with their deployments, AppImages with their
// integration entries and the user's own apps; FIXTURE/root holds Debian
// packages' entries with dpkg's records, and Snaps.
int makeApps(const QStringList& args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage();
    const QString home = args[0] + QStringLiteral("/home");
    const QString root = args[0] + QStringLiteral("/root");
    const int entries = args.size() == 2 ? args[1].toInt() : 500;
    const QByteArray filler(20'000, 'x');
    QByteArray status;
    bool ok = true;
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray id = "org.bench.App" + n;
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=App " + n + "\nName[es]=Aplicación " + n
            + "\nIcon=" + id + "\n";
        switch (i % 4) {
        case 0: { // a user Flatpak
            const QString app = home + QStringLiteral("/.local/share/flatpak/app/") + QString::fromLatin1(id);
            const QString deploy = app + QStringLiteral("/x86_64/stable/c0ffee");
            ok = ok && put(deploy + QStringLiteral("/metadata"), "[Application]\nname=" + id + "\n");
            for (int f = 0; f < 20; ++f)
                ok = ok && put(deploy + QStringLiteral("/files/lib/part%1").arg(f), filler);
            QDir().mkpath(app + QStringLiteral("/x86_64/stable"));
            QFile::link(QStringLiteral("x86_64/stable"), app + QStringLiteral("/current"));
            QFile::link(QStringLiteral("c0ffee"), app + QStringLiteral("/x86_64/stable/active"));
            ok = ok && put(home + QStringLiteral("/.local/share/flatpak/exports/share/applications/")
                               + QString::fromLatin1(id) + QStringLiteral(".desktop"),
                           entry + "Exec=/usr/bin/flatpak run " + id + "\nX-Flatpak=" + id + "\n");
            break;
        }
        case 1: { // an AppImage with its integration entry
            const QString image = home + QStringLiteral("/Applications/App") + QString::fromLatin1(n)
                + QStringLiteral(".AppImage");
            ok = ok && put(image, filler) && put(home + QStringLiteral("/.local/share/applications/appimagekit_")
                                                     + QString::fromLatin1(n) + QStringLiteral(".desktop"),
                                                 entry + "Exec=\"" + image.toUtf8() + "\" %U\n");
            break;
        }
        case 2: { // a Debian package's entry
            const QByteArray file = "/usr/share/applications/" + id + ".desktop";
            ok = ok && put(root + QString::fromLatin1(file), entry + "Exec=/usr/bin/app" + n + "\n")
                && put(root + QStringLiteral("/usr/bin/app") + QString::fromLatin1(n), filler)
                && put(root + QStringLiteral("/var/lib/dpkg/info/app") + QString::fromLatin1(n) + QStringLiteral(".list"),
                       "/.\n/usr\n/usr/bin/app" + n + "\n" + file + "\n");
            status += "Package: app" + n + "\nStatus: install ok installed\nInstalled-Size: 1234\nVersion: 1." + n
                + "\n\n";
            break;
        }
        default: // the user's own app
            ok = ok && put(home + QStringLiteral("/.local/bin/app") + QString::fromLatin1(n), filler)
                && put(home + QStringLiteral("/.local/share/applications/") + QString::fromLatin1(id)
                           + QStringLiteral(".desktop"),
                       entry + "Exec=" + home.toUtf8() + "/.local/bin/app" + n + "\n");
            break;
        }
    }
    ok = ok && put(root + QStringLiteral("/var/lib/dpkg/status"), status);
    return ok ? 0 : 1;
}

const char* originWord(InstalledApp::Origin origin)
{
    switch (origin) {
    case InstalledApp::Origin::package:
        return "deb";
    case InstalledApp::Origin::userFlatpak:
        return "flatpak-user";
    case InstalledApp::Origin::systemFlatpak:
        return "flatpak-system";
    case InstalledApp::Origin::snap:
        return "snap";
    case InstalledApp::Origin::appImage:
        return "appimage";
    case InstalledApp::Origin::bundle:
    case InstalledApp::Origin::local:
    case InstalledApp::Origin::system:
        break;
    }
    return "own";
}

// One line per app: origin, id, name, bytes, the local date of its last use
// ("-" when none is recorded) and whether it is the base system's, by tabs.
void printList(const QList<InstalledApp>& apps)
{
    QTextStream out(stdout);
    for (const InstalledApp& app : apps) {
        const QString used = app.lastUsed ? app.lastUsed->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))
                                          : QStringLiteral("-");
        // A tab or line break inside a name would break the line's columns.
        QString name = app.name;
        name.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << originWord(app.origin) << '\t' << app.bundleID << '\t' << name << '\t' << app.bytes << '\t' << used
            << '\t' << (app.isApple ? "yes" : "no") << '\n';
    }
}

// Lists the installed apps twice, as the app does (of this machine, or of a
// fixture that make-apps wrote: FIXTURE/root as the machine's root and
// FIXTURE/home as the home folder), and prints how many and how long each
// took: the first listing measures, the second finds the measures cached.
// With --list, lists them once and prints each app instead.
int apps(QStringList args)
{
    const bool list = !args.isEmpty() && args.first() == QLatin1String("--list");
    if (list)
        args.removeFirst();
    if (args.size() > 1)
        return usage();
    std::optional<MachineRoot::Scoped> root;
    if (args.size() == 1)
        SecurityBench::useFixture(args[0], root);
    if (list) {
        printList(AppsScanner::installed());
        return 0;
    }
    for (const char* pass : {"cold", "warm"}) {
        const auto start = std::chrono::steady_clock::now();
        auto lap = start;
        QByteArray steps;
        const auto step = [&](const char* name) {
            const auto now = std::chrono::steady_clock::now();
            steps += QByteArray(name) + ' '
                + QByteArray::number(std::chrono::duration<double, std::milli>(now - lap).count(), 'f', 1) + " ms  ";
            lap = now;
        };
        // The listing's own readings first, one by one, so the listing after
        // them finds them kept and the steps add up to the whole.
        const LauncherApps::Places places = LauncherApps::Places::current();
        (void)PackageIndex::apps({places.dpkgInfo, places.dpkgStatus, places.systemRoot});
        step("dpkg");
        const QList<InstalledApp> found = AppsScanner::installed();
        step("entries");
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Where the time went, on the error stream so the lines below stay as they are.
        std::fprintf(stderr, "%s: %s\n", pass, steps.constData());
        qint64 bytes = 0;
        for (const InstalledApp& app : found)
            bytes += app.bytes;
        std::printf("%s\t%lld apps\t%lld bytes\t%.1f ms\n", pass, static_cast<long long>(found.size()),
                    static_cast<long long>(bytes), ms);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tovalin"));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return usage();

    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("du"), du},
        {QStringLiteral("compress"), compress},
        {QStringLiteral("lens"), lens},
        {QStringLiteral("sample"), sample},
        {QStringLiteral("junk"), junk},
        {QStringLiteral("similar"), MediaBench::similar},
        {QStringLiteral("headers"), MediaBench::headers},
        {QStringLiteral("make-photos"), MediaBench::makePhotos},
        {QStringLiteral("clutter"), clutter},
        {QStringLiteral("dupes"), dupes},
        {QStringLiteral("sha256"), sha256},
        {QStringLiteral("apps"), apps},
        {QStringLiteral("make-apps"), makeApps},
        {QStringLiteral("security"), SecurityBench::security},
        {QStringLiteral("apt"), SecurityBench::apt},
    };
    const auto command = commands.find(args.takeFirst());
    if (command == commands.end())
        return usage();
    return command->second(args);
}
