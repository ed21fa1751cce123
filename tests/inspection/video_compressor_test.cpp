/*
 * Exercises VideoCompressor::compress and the destination naming rule. compress re-encodes a clip
 * into a movie beside it and keeps that movie only when it is smaller and still plays. The first
 * tests make real clips with the ffmpeg tool and inspect the output with VideoExport::probe or
 * ffprobe. The later tests pass a fake Exporter, so the keep rule, stopping and naming can be
 * checked with exact sizes. The fixture installs a Defaults object set to English as the standard
 * one, since the new name's wording follows that setting. After each call the folder listing is
 * compared to show that no partial file stays behind.
 */
#include "inspection/video/video_compressor.h"

#include "platform/defaults.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using VideoCompressor::Failure;
using VideoCompressor::Outcome;
using VideoCompressor::Result;

// SetUp asserts that this path is executable before every test in the fixture.
const QString kFfmpeg = QStringLiteral("/usr/bin/ffmpeg");

// Makes a clip with the ffmpeg tool; `args` go between the inputs and the output.
void makeClip(const QString& path, const QStringList& args)
{
    // -v error limits ffmpeg's output to errors and -y overwrites an existing output. A failing
    // assert here returns from this helper only, not from the test that called it.
    QProcess ffmpeg;
    ffmpeg.start(kFfmpeg, QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args
                              + QStringList{path});
    ASSERT_TRUE(ffmpeg.waitForFinished(Waits::ceiling(60'000)));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

QStringList lavfi(const QString& source)
{
    // Reads a generated lavfi source instead of a file, so clips need no prepared input on disk.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
}

// Two seconds of moving pictures stored without loss, with a tone: shrinks a lot.
void makeHeavyClip(const QString& path)
{
    // -qp 0 stores every frame without loss, which makes the clip large enough that re-encoding
    // saves well over a fifth.
    makeClip(path, lavfi(QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"))
                       + lavfi(QStringLiteral("sine=frequency=440:duration=2"))
                       + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"),
                                     QStringLiteral("0"), QStringLiteral("-c:a"), QStringLiteral("aac")});
}

QStringList entries(const QString& folder)
{
    // Hidden and system entries are listed too, so any leftover temporary file shows up; sorting
    // by name makes the lists comparable with ==.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

qint64 mtimeNs(const QString& path)
{
    // Nanosecond mtime lets tests compare times exactly. If stat fails, the EXPECT records the
    // failure and the zeroed struct yields 0.
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

class VideoCompressorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(kFfmpeg).isExecutable()) << "scripts/install-deps.sh installs ffmpeg";
        // Each test gets its own prefs file inside prefsDir; language en selects the (compressed)
        // wording in new names.
        defaults = std::make_shared<Defaults>(prefsDir.path() + QStringLiteral("/prefs.conf"));
        defaults->set(QStringLiteral("language"), QStringLiteral("en"));
        Defaults::setStandard(defaults);
    }
    // Clearing the standard keeps this fixture's Defaults from remaining the standard for later
    // tests.
    void TearDown() override { Defaults::setStandard(nullptr); }

    QTemporaryDir prefsDir;
    std::shared_ptr<Defaults> defaults;
    TempTree tree;
};

TEST_F(VideoCompressorTest, aHeavyClipIsReencodedKeptBesideItAndCarriesItsSoundAndDate)
{
    const QString source = tree.path(QStringLiteral("clip.mp4"));
    makeHeavyClip(source);
    // A fixed past time shows that the output's time is copied from the source and is not the
    // moment of writing.
    tree.touch(QStringLiteral("clip.mp4"), QDateTime(QDate(2021, 5, 4), QTime(10, 30)));
    const qint64 sourceSize = VideoCompressor::size(source);
    const qint64 sourceTime = mtimeNs(source);

    QList<double> progress;
    // The callback collects every fraction, so their order and range can be checked below.
    const Outcome outcome = VideoCompressor::compress(source, [&](double p) { progress << p; });

    ASSERT_TRUE(std::holds_alternative<Result>(outcome));
    const Result& result = std::get<Result>(outcome);
    EXPECT_EQ(result.output, tree.path(QStringLiteral("clip (compressed).mov")));
    EXPECT_EQ(result.before, sourceSize);
    EXPECT_EQ(result.after, VideoCompressor::size(result.output));
    // The re-encode must save at least a fifth, the same bound the keep rule applies.
    EXPECT_LE(result.after, sourceSize * 0.8);
    // Only the source and the new movie remain, so nothing temporary is left in the folder.
    EXPECT_EQ(entries(tree.root()), (QStringList{QStringLiteral("clip (compressed).mov"), QStringLiteral("clip.mp4")}));
    EXPECT_EQ(VideoCompressor::size(source), sourceSize);
    EXPECT_EQ(mtimeNs(source), sourceTime);
    EXPECT_EQ(mtimeNs(result.output), sourceTime);

    const auto probe = VideoExport::probe(result.output);
    ASSERT_TRUE(probe.has_value());
    EXPECT_TRUE(probe->hasVideo);
    EXPECT_EQ(probe->audioStreams, 1);
    EXPECT_NEAR(probe->duration, 2.0, 0.2);

    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    EXPECT_GT(progress.first(), 0.0);
    EXPECT_GE(progress.last(), 0.85);
    EXPECT_LE(progress.last(), 1.0);
}

TEST_F(VideoCompressorTest, deepColourRotationAndWhenAndWhereAreKept)
{
    const QString plain = tree.path(QStringLiteral("plain.mp4"));
    // A lossless 10-bit 4:2:2 source with bt709 colour tags tests that depth and colour survive
    // re-encoding.
    makeClip(plain, lavfi(QStringLiteral("testsrc2=size=320x240:rate=30:duration=2"))
                        + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"),
                                      QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv422p10le"),
                                      QStringLiteral("-color_primaries"), QStringLiteral("bt709"),
                                      QStringLiteral("-color_trc"), QStringLiteral("bt709"),
                                      QStringLiteral("-colorspace"), QStringLiteral("bt709")});
    const QString source = tree.path(QStringLiteral("turned.mp4"));
    // Stream copy adds a 90 degree rotation to the video stream, plus creation time and location
    // tags on the container, without re-encoding plain.mp4.
    makeClip(source, {QStringLiteral("-i"), plain, QStringLiteral("-c"), QStringLiteral("copy"),
                      QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"),
                      QStringLiteral("-metadata"), QStringLiteral("creation_time=2020-01-02T03:04:05Z"),
                      QStringLiteral("-metadata"), QStringLiteral("location=+40.4168-003.7038/")});

    const Outcome outcome = VideoCompressor::compress(source, {});
    ASSERT_TRUE(std::holds_alternative<Result>(outcome));
    QProcess ffprobe;
    // The flat format prints one key=value per line, which the loop below searches as text.
    ffprobe.start(QStringLiteral("/usr/bin/ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_name,codec_tag_string,profile,pix_fmt,width,height,r_frame_rate,"
                                  "color_primaries:stream_side_data=rotation:format_tags=creation_time,location"),
                   QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-of"),
                   QStringLiteral("flat"), std::get<Result>(outcome).output});
    ASSERT_TRUE(ffprobe.waitForFinished(Waits::ceiling(30'000)));
    const QString info = QString::fromUtf8(ffprobe.readAllStandardOutput());
    // hevc with the hvc1 tag and the Main 10 profile shows the 10-bit depth was kept.
    // creation_time is matched only up to the seconds, so any trailing fraction or zone passes.
    for (const char* expected : {"codec_name=\"hevc\"", "codec_tag_string=\"hvc1\"", "profile=\"Main 10\"",
                                 "width=320", "height=240", "r_frame_rate=\"30/1\"", "color_primaries=\"bt709\"",
                                 "rotation=90", "creation_time=\"2020-01-02T03:04:05", "location=\"+40.4168-003.7038/\""})
        EXPECT_TRUE(info.contains(QString::fromUtf8(expected))) << expected << "\n" << info.toStdString();
}

TEST_F(VideoCompressorTest, everySoundTrackSurvivesWhetherCopiedOrReencoded)
{
    const QString source = tree.path(QStringLiteral("two voices.mkv"));
    // One track QuickTime carries as it is (AAC), one it does not (Vorbis).
    makeClip(source, lavfi(QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"))
                         + lavfi(QStringLiteral("sine=frequency=440:duration=2"))
                         + lavfi(QStringLiteral("sine=frequency=660:duration=2"))
                         + QStringList{QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"),
                                       QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("2"),
                                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"),
                                       QStringLiteral("0"), QStringLiteral("-c:a:0"), QStringLiteral("aac"),
                                       QStringLiteral("-c:a:1"), QStringLiteral("libvorbis")});
    // The Vorbis track has to be re-encoded while the AAC track can be copied; a count of 2 shows
    // neither was dropped.
    const Outcome outcome = VideoCompressor::compress(source, {});
    ASSERT_TRUE(std::holds_alternative<Result>(outcome));
    const auto probe = VideoExport::probe(std::get<Result>(outcome).output);
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->audioStreams, 2);
    EXPECT_NEAR(probe->duration, 2.0, 0.3);
}

TEST_F(VideoCompressorTest, aClipThatDoesNotShrinkIsDiscardedWithoutATrace)
{
    const QString source = tree.path(QStringLiteral("tiny.mp4"));
    // -crf 51 is libx264's coarsest quality, so the clip is already too small to lose a fifth.
    makeClip(source, lavfi(QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"))
                         + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
                                       QStringLiteral("51")});
    const qint64 before = VideoCompressor::size(source);
    const Outcome outcome = VideoCompressor::compress(source, {});
    ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
    EXPECT_EQ(std::get<Failure>(outcome).kind, Failure::Kind::NotSmaller);
    // The Failure carries the size the attempt reached, here above zero, while the attempt itself
    // is deleted.
    EXPECT_GT(std::get<Failure>(outcome).size, 0);
    EXPECT_EQ(entries(tree.root()), QStringList{QStringLiteral("tiny.mp4")});
    EXPECT_EQ(VideoCompressor::size(source), before);
}

TEST_F(VideoCompressorTest, whatIsNotAVideoCannotBeRead)
{
    // Sound without pictures, text named .mp4, an empty file and a missing path must all be
    // refused alike, with the folder left as it was.
    makeClip(tree.path(QStringLiteral("voice.m4a")),
             lavfi(QStringLiteral("sine=duration=1")) + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac")});
    tree.file(QStringLiteral("notes.mp4"), "these are not moving pictures\n");
    tree.file(QStringLiteral("empty.mov"));
    for (const QString& name : {QStringLiteral("voice.m4a"), QStringLiteral("notes.mp4"), QStringLiteral("empty.mov"),
                                QStringLiteral("missing.mp4")}) {
        const QStringList before = entries(tree.root());
        const Outcome outcome = VideoCompressor::compress(tree.path(name), {});
        ASSERT_TRUE(std::holds_alternative<Failure>(outcome)) << name.toStdString();
        EXPECT_EQ(std::get<Failure>(outcome), Failure::cannotRead()) << name.toStdString();
        EXPECT_EQ(entries(tree.root()), before);
    }
}

TEST_F(VideoCompressorTest, aPlaylistDisguisedAsAVideoIsRefusedWithoutOpeningWhatItLists)
{
    const QString segment = tree.path(QStringLiteral("private/segment.ts"));
    QDir().mkpath(tree.path(QStringLiteral("private")));
    makeClip(segment, lavfi(QStringLiteral("testsrc2=size=160x120:rate=10:duration=1"))
                          + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264")});
    // A playlist named .mp4 lists a real local segment and a network address. compress must refuse
    // it as unreadable without following either entry.
    tree.file(QStringLiteral("holiday.mp4"), "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + QFile::encodeName(segment)
                                                 + "\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n#EXT-X-ENDLIST\n");

    // inotify on the segment records any open or read. With IN_NONBLOCK an empty queue makes read
    // return -1, which is what the check below expects.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(segment).constData(), IN_OPEN | IN_ACCESS), 0);

    const Outcome outcome = VideoCompressor::compress(tree.path(QStringLiteral("holiday.mp4")), {});
    EXPECT_EQ(outcome, Outcome(Failure::cannotRead()));

    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the listed segment was opened";
    ::close(watch);
}

// --- The keep rule, over a fake exporter -------------------------------------

struct FakeMovie {
    // bytes is the size the export grows its output to, duration and audio are what probing the
    // new movie reports, and error, when set, is returned by the export instead.
    qint64 bytes = 0;
    double duration = 10;
    int audio = 1;
    std::optional<QString> error;
};

VideoCompressor::Exporter fakeExporter(const FakeMovie& made, const VideoExport::Probe& source)
{
    VideoCompressor::Exporter exporter;
    exporter.canExport = [](const QString&) { return true; };
    // run reports half progress, then returns the error if one is set; otherwise it sizes the
    // given descriptor to bytes with ftruncate, and bytes 0 leaves the output empty.
    exporter.run = [made](const QString&, int fd, const VideoCompressor::Progress& progress,
                          const std::stop_token&) -> std::optional<QString> {
        if (progress)
            progress(0.5);
        if (made.error)
            return made.error;
        if (made.bytes > 0 && ::ftruncate(fd, made.bytes) != 0)
            return QStringLiteral("disk full");
        return std::nullopt;
    };
    exporter.probe = [made, source](const QString& path) -> std::optional<VideoExport::Probe> {
        // Paths under /proc/self/fd/ or containing .tovalin- get the new movie's figures; any
        // other path is taken as the source and gets its probe.
        if (path.startsWith(QStringLiteral("/proc/self/fd/")) || path.contains(QStringLiteral(".tovalin-")))
            return VideoExport::Probe{true, made.duration, made.audio};
        return source;
    };
    return exporter;
}

TEST_F(VideoCompressorTest, keepsOnlyWhatSavesAFifthAndPlaysAsLongWithItsSound)
{
    struct Case {
        const char* what;
        qint64 sourceBytes;
        FakeMovie made;
        std::optional<Failure> expected;
    };
    // The source plays 10 s with one sound track. A result is kept only if its size is at most 80%
    // of the source: 80,000 of 100,000 passes and 80,001 fails, and an empty result or any result
    // from an empty source fails. Duration may drop by 0.9 s but not by 1.1 s. An unknown duration
    // or lost sound fails, and an export error passes its message through.
    const VideoExport::Probe source{true, 10, 1};
    const QList<Case> cases{
        {"exactly a fifth smaller", 100'000, {80'000, 10, 1, {}}, {}},
        {"one byte short of a fifth", 100'000, {80'001, 10, 1, {}}, Failure::notSmaller(80'001)},
        {"larger than the source", 100'000, {150'000, 10, 1, {}}, Failure::notSmaller(150'000)},
        {"empty result", 100'000, {0, 10, 1, {}}, Failure::notSmaller(0)},
        {"empty source", 0, {10, 10, 1, {}}, Failure::notSmaller(10)},
        {"0.9 s shorter", 100'000, {50'000, 9.1, 1, {}}, {}},
        {"1.1 s shorter", 100'000, {50'000, 8.9, 1, {}}, Failure::doesNotPlay()},
        {"duration unknown", 100'000, {50'000, NAN, 1, {}}, Failure::doesNotPlay()},
        {"lost its sound", 100'000, {50'000, 10, 0, {}}, Failure::doesNotPlay()},
        {"export error", 100'000, {50'000, 10, 1, QStringLiteral("encoder gave up")},
         Failure::exportFailed(QStringLiteral("encoder gave up"))},
    };
    for (const Case& c : cases) {
        TempTree folder;
        // sized makes a file of the given byte count, which is enough here since the exporter
        // never decodes it.
        folder.sized(QStringLiteral("clip.mov"), c.sourceBytes);
        const Outcome outcome = VideoCompressor::compress(folder.path(QStringLiteral("clip.mov")), {}, {},
                                                          fakeExporter(c.made, source));
        if (c.expected) {
            EXPECT_EQ(outcome, Outcome(*c.expected)) << c.what;
            EXPECT_EQ(entries(folder.root()), QStringList{QStringLiteral("clip.mov")}) << c.what;
        } else {
            EXPECT_EQ(outcome, Outcome(Result{folder.path(QStringLiteral("clip (compressed).mov")), c.sourceBytes,
                                              c.made.bytes}))
                << c.what;
        }
        // Whatever the outcome, the source keeps its size.
        EXPECT_EQ(VideoCompressor::size(folder.path(QStringLiteral("clip.mov"))), c.sourceBytes) << c.what;
    }
}

// Asked to stop halfway (the app is closing), the export ends and the half
// written movie is gone, as after a failure.
TEST_F(VideoCompressorTest, aStoppedExportLeavesNothingBehind)
{
    tree.sized(QStringLiteral("clip.mov"), 100'000);
    std::stop_source stopper;
    VideoCompressor::Exporter exporter = fakeExporter({50'000, 10, 1, {}}, {true, 10, 1});
    bool sawStop = false;
    // This run writes half a movie, then stops the caller's source itself and returns
    // VideoExport::kStopped, as an export cut short would.
    exporter.run = [&](const QString&, int fd, const VideoCompressor::Progress&,
                       const std::stop_token& stop) -> std::optional<QString> {
        if (::ftruncate(fd, 50'000) != 0)
            return QStringLiteral("disk full");
        stopper.request_stop();
        sawStop = stop.stop_requested();
        return QString::fromLatin1(VideoExport::kStopped);
    };
    const Outcome outcome =
        VideoCompressor::compress(tree.path(QStringLiteral("clip.mov")), {}, stopper.get_token(), exporter);
    EXPECT_TRUE(sawStop) << "the exporter is handed the caller's token";
    EXPECT_EQ(outcome, Outcome(Failure::stopped()));
    EXPECT_EQ(entries(tree.root()), QStringList{QStringLiteral("clip.mov")});
}

TEST_F(VideoCompressorTest, theNewNameNeverTakesAnExistingFile)
{
    // Both earlier names are taken, so the counter moves on to 3. In a.b.mp4 only the last suffix
    // is replaced, and .hidden keeps its whole name as the base.
    tree.file(QStringLiteral("clip.mov")).file(QStringLiteral("clip (compressed).mov"), "mine")
        .file(QStringLiteral("clip (compressed 2).mov"), "mine too");
    EXPECT_EQ(VideoCompressor::destination(tree.path(QStringLiteral("clip.mov"))),
              tree.path(QStringLiteral("clip (compressed 3).mov")));
    EXPECT_EQ(VideoCompressor::destination(tree.path(QStringLiteral("a.b.mp4"))),
              tree.path(QStringLiteral("a.b (compressed).mov")));
    EXPECT_EQ(VideoCompressor::destination(tree.path(QStringLiteral(".hidden"))),
              tree.path(QStringLiteral(".hidden (compressed).mov")));
    // The language is read when the name is made, so changing it after SetUp switches the wording
    // to comprimido.
    defaults->set(QStringLiteral("language"), QStringLiteral("es"));
    EXPECT_EQ(VideoCompressor::destination(tree.path(QStringLiteral("clip.mov"))),
              tree.path(QStringLiteral("clip (comprimido).mov")));

    tree.sized(QStringLiteral("big.mov"), 100'000);
    // compress names its output through the same rule, and the existing file named (compressed)
    // keeps its own content.
    const Outcome outcome = VideoCompressor::compress(tree.path(QStringLiteral("big.mov")), {}, {},
                                                      fakeExporter({50'000, 10, 1, {}}, {true, 10, 1}));
    ASSERT_TRUE(std::holds_alternative<Result>(outcome));
    EXPECT_EQ(std::get<Result>(outcome).output, tree.path(QStringLiteral("big (comprimido).mov")));
    QFile mine(tree.path(QStringLiteral("clip (compressed).mov")));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
}

} // namespace
