// A process where the codec module can't be opened: every caller takes the
// way of a file that can't be read, and the log says why once. The module is
// looked up once per process, so the missing module is set before main().
#include "inspection/codecs/codec_library.h"
#include "inspection/media/embedded_preview.h"
#include "inspection/media/photo_header.h"
#include "inspection/media/photo_thumbnail.h"
#include "inspection/video/video_export.h"
#include "platform/module_loader.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <atomic>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts calls to the failing opener; the first test expects exactly one across all threads.
std::atomic<int> g_lookups = 0;

// Each call fails with a loader-style message naming the file, so the module is never found.
ModuleLoader::Found missing(const char* file, const char*)
{
    ++g_lookups;
    return QStringLiteral("%1: cannot open shared object file").arg(QLatin1StringView(file));
}

// A namespace-scope object, so the failing opener is in place before main() and before any code
// looks the module up.
const ModuleLoader::ScopedOpener g_missingModule{&missing};

std::atomic<int> g_warnings = 0;
QtMessageHandler g_previousHandler = nullptr;

// Counts only warnings that mention the codec module, then passes every message on to the handler
// that was installed before.
void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QStringLiteral("codec module")))
        ++g_warnings;
    g_previousHandler(type, context, text);
}

TEST(CodecModuleMissing, EveryCallerTakesItsCannotBeReadWayAndTheLogSaysSoOnce)
{
    g_previousHandler = qInstallMessageHandler(&countWarnings);
    // Files the module would read: only its absence makes them unreadable.
    TempTree tree;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(tree.path(QStringLiteral("photo.jpg")), "JPEG"));
    const QString movie = tree.path(QStringLiteral("clip.mp4"));
    QProcess ffmpeg;
    // The clip is made by the ffmpeg program, not through the module, so the files themselves are
    // valid and only the missing module can make them unreadable.
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc=size=64x48:rate=10:duration=0.5"), movie});
    ASSERT_TRUE(ffmpeg.waitForFinished(Waits::ceiling(60'000)));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    const QString photo = tree.path(QStringLiteral("photo.jpg"));
    const QString output = tree.path(QStringLiteral("out.mov"));

    // From several threads at once, as jobs call: one lookup, one warning.
    const auto readAll = [&] {
        EXPECT_EQ(VideoExport::probe(movie), std::nullopt);
        EXPECT_FALSE(VideoExport::canExport(movie));
        // The descriptor is created empty and must still be empty after the failed export.
        const int fd = ::open(QFile::encodeName(output).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        bool progressed = false;
        const std::optional<QString> error = VideoExport::exportHevc(movie, fd, [&](double) { progressed = true; });
        EXPECT_TRUE(error.has_value());
        EXPECT_FALSE(error.value_or(QString()).isEmpty());
        // The error must be the module's failure, not the message used when an export is stopped.
        EXPECT_NE(error, QString::fromLatin1(VideoExport::kStopped));
        // The progress callback must never fire when the export cannot start.
        EXPECT_FALSE(progressed);
        struct stat written {};
        EXPECT_EQ(::fstat(fd, &written), 0);
        EXPECT_EQ(written.st_size, 0);
        ::close(fd);
        EXPECT_EQ(PhotoHeader::read(photo), std::nullopt);
        EXPECT_TRUE(PhotoThumbnail::load(photo, 32).isNull());
        EXPECT_TRUE(EmbeddedPreview::load(photo, 8, 32).isNull());
    };
    std::vector<std::thread> jobs;
    // Four threads race on the first lookup, then the main thread runs once more after they join,
    // so later calls must reuse the recorded failure.
    for (int i = 0; i < 4; ++i)
        jobs.emplace_back(readAll);
    for (std::thread& job : jobs)
        job.join();
    readAll();

    EXPECT_EQ(CodecLibrary::entryPoints(), nullptr);
    // One lookup and one warning across five runs of every reader.
    EXPECT_EQ(g_lookups.load(), 1);
    EXPECT_EQ(g_warnings.load(), 1);
    qInstallMessageHandler(g_previousHandler);
}

// What the module's entry point gives is checked before it is used.
const CodecEntryPoints* g_table = nullptr;
// Returned as the module's entry point; it hands back whatever table refusal() set.
const CodecEntryPoints* giveTable() { return g_table; }

// Installs the given opener for this call, resolves the module, and returns the refusal reason, or
// nullopt after checking that the resolved table is the one supplied.
std::optional<QString> refusal(const ModuleLoader::Opener& opener, const CodecEntryPoints* table)
{
    g_table = table;
    const ModuleLoader::ScopedOpener fake(opener);
    const auto found = CodecLibrary::resolve();
    if (const auto* reason = std::get_if<QString>(&found))
        return *reason;
    EXPECT_EQ(std::get<const CodecEntryPoints*>(found), table);
    return std::nullopt;
}

TEST(CodecModuleLookup, RefusesAMissingEntryPointOrATableFromAnotherBuild)
{
    const ModuleLoader::Opener noSymbol = [](const char*, const char* name) -> ModuleLoader::Found {
        return QStringLiteral("undefined symbol: %1").arg(QLatin1StringView(name));
    };
    const ModuleLoader::Opener entry = [](const char*, const char*) -> ModuleLoader::Found {
        return reinterpret_cast<void*>(&giveTable);
    };
    // Three tables: a matching one, one a version older, and one 8 bytes smaller; only the
    // matching table may be accepted.
    const CodecEntryPoints current{.version = kCodecEntryPointsVersion, .size = sizeof(CodecEntryPoints)};
    const CodecEntryPoints older{.version = kCodecEntryPointsVersion - 1, .size = sizeof(CodecEntryPoints)};
    const CodecEntryPoints otherSize{.version = kCodecEntryPointsVersion, .size = sizeof(CodecEntryPoints) - 8};

    // A missing symbol is refused with a reason that names the entry symbol.
    EXPECT_TRUE(refusal(noSymbol, &current).value_or(QString()).contains(QLatin1StringView(kCodecEntrySymbol)));
    EXPECT_TRUE(refusal(entry, nullptr).has_value());
    EXPECT_TRUE(refusal(entry, &older).has_value());
    EXPECT_TRUE(refusal(entry, &otherSize).has_value());
    EXPECT_EQ(refusal(entry, &current), std::nullopt);
}

} // namespace
