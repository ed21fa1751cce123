/*
 * Re-encodes a video to HEVC inside a QuickTime container and writes it to a descriptor the caller
 * owns, keeping its sound and selected metadata. The source is read through its descriptor by a
 * custom IO context, and only a fixed list of containers is accepted. planFor picks the largest
 * decodable picture stream and decides for each sound stream whether to copy it or convert it to
 * AAC. Export::run opens the output, then the video stream, then the sound streams, and writes the
 * header. It then routes every packet to its lane, flushes decoders and encoders, and writes the
 * trailer. probeVideo and canExportVideo reuse the opening and planning steps without writing
 * anything.
 */
#include "inspection/codecs/module/codec_functions.h"

#include "inspection/codecs/module/open_file.h"

#include <QtCore/QFile>
#include <QtCore/QList>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Real video containers only. Playlists (hls), concat lists and the like are
// refused, since they would make the library read other files or addresses.
constexpr const char* kContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts";
// The buffer size for each custom IO context, for both reading and writing; the buffer is freed
// later through the context's own buffer field.
constexpr int kIoBufferSize = 1 << 16;
// Sound with more channels than this can't be re-encoded, so planFor refuses it.
constexpr int kMaxAacChannels = 8;
// The AAC bit rate scales with the channel count: 2 channels give 192000 bits per second.
constexpr int kAacBitsPerChannel = 96'000;
// Progress is reported only after it has grown by half a percent, so there are at most about 200
// callbacks.
constexpr double kProgressStep = 0.005;

// Metadata of the source worth keeping: when and where it was filmed.
constexpr const char* kKeptMetadata[] = {
    "creation_time",
    "location",
    "location-eng",
    "com.apple.quicktime.creationdate",
    "com.apple.quicktime.location.ISO6709",
};

// Only fatal messages are logged, and the level is set once per process; failures reach callers as
// return codes instead.
void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

QString errorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// Where the demuxer reads the source: through the descriptor it was given,
// at a position of its own.
struct SourceStream {
    int fd = -1;
    int64_t position = 0;
    int64_t size = 0;
};

// Read callback: it returns a positive count, AVERROR_EOF at end of file, or the errno error. The
// position advances only by what was actually read.
int readSource(void* opaque, uint8_t* data, int size)
{
    auto* stream = static_cast<SourceStream*>(opaque);
    const qint64 n = OpenFile::readAt(stream->fd, stream->position, data, size);
    if (n < 0)
        return AVERROR(errno);
    if (n == 0)
        return AVERROR_EOF;
    stream->position += n;
    return int(n);
}

// Seek callback. AVSEEK_SIZE asks for the total size without moving, and AVSEEK_FORCE is ignored.
// Example: at position 100, SEEK_CUR with offset -40 moves to 60. Positions past the end are
// accepted, and reads there simply hit end of file.
int64_t seekSource(void* opaque, int64_t offset, int whence)
{
    auto* stream = static_cast<SourceStream*>(opaque);
    if (whence & AVSEEK_SIZE)
        return stream->size;
    int64_t to = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        to += stream->position;
        break;
    case SEEK_END:
        to += stream->size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (to < 0)
        return AVERROR(EINVAL);
    stream->position = to;
    return to;
}

// Frees the reading of a source opened with its own IO context: the format
// context first (it leaves a caller's IO context alone), then that context
// and the stream it reads.
void freeSourceIo(AVIOContext* io)
{
    if (!io)
        return;
    // The stream is fetched before the context is freed, since it is only reachable through the
    // context.
    auto* stream = static_cast<SourceStream*>(io->opaque);
    // The buffer is freed through the context, because libav may have replaced the one it was
    // first given.
    av_freep(&io->buffer);
    avio_context_free(&io);
    delete stream;
}

// The IO pointer is taken first because avformat_close_input frees the format context that holds
// it. With custom IO, closing leaves the IO context and its stream to freeSourceIo.
struct InputCloser {
    void operator()(AVFormatContext* c) const
    {
        AVIOContext* io = c->pb;
        avformat_close_input(&c);
        freeSourceIo(io);
    }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFreer {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

// The source is read through `source`, never opened by path; the path only
// names it (its extension is a hint of the container).
Input openInput(int source, const QString& path)
{
    quietLibraries();
    const qint64 size = OpenFile::sizeOf(source);
    if (size < 0)
        return {};
    // From here on, the buffer, the stream and the IO context are tied together, and each failure
    // path below frees all three.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return {};
    auto* stream = new SourceStream{source, 0, size};
    // A write flag of 0 and no write callback make this context read-only.
    AVIOContext* io = avio_alloc_context(buffer, kIoBufferSize, 0, stream, readSource, nullptr, seekSource);
    if (!io) {
        av_free(buffer);
        delete stream;
        return {};
    }
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        freeSourceIo(io);
        return {};
    }
    context->pb = io;
    // The custom-IO flag makes the library treat pb as the caller's, so closing the input leaves
    // it to InputCloser.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    // Whitelists limit which protocols and containers the open may use; the path goes in as the
    // url only as a name and hint.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kContainers, 0);
    const QByteArray url = QFile::encodeName(path);
    // On failure the library frees the context, but not an IO context of
    // the caller's.
    const int opened = avformat_open_input(&context, url.constData(), nullptr, &options);
    // Options the library didn't consume remain in the dictionary, so it is freed whether or not
    // the open succeeded.
    av_dict_free(&options);
    if (opened < 0) {
        freeSourceIo(io);
        return {};
    }
    // From here on, Input owns the format context and, through InputCloser, the IO context, so an
    // early return frees both.
    Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return {};
    return input;
}

// Video streams that are only attached pictures, such as cover art, don't count as movies.
bool isMovie(const AVStream* s)
{
    return s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

struct AudioPlan {
    int index = -1;
    bool copy = false;
};

// video is the input index of the chosen picture stream; audio lists every sound stream in input
// order.
struct Plan {
    int video = -1;
    QList<AudioPlan> audio;
};

const AVOutputFormat* quickTime()
{
    return av_guess_format("mov", nullptr, nullptr);
}

// Sound that QuickTime files carry and Apple devices play as it is; any other
// sound is re-encoded to AAC.
bool carriesAsIs(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_ALAC:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_EAC3:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F32BE:
        // Even a codec in this list is copied only when the mov muxer accepts it at normal
        // compliance.
        return avformat_query_codec(quickTime(), codec, FF_COMPLIANCE_NORMAL) == 1;
    default:
        return false;
    }
}

// Which streams go where, or absent when the movie can't be exported whole.
std::optional<Plan> planFor(const AVFormatContext* in)
{
    Plan plan;
    // Starting below zero lets a stream of area 0 (unknown size) be chosen when it is the only
    // decodable one. Example: 1920x1080 (2073600) replaces an earlier 1280x720 (921600), while a
    // tie keeps the earlier stream.
    qint64 bestArea = -1;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* s = in->streams[i];
        if (isMovie(s)) {
            const qint64 area = qint64(s->codecpar->width) * s->codecpar->height;
            if (area > bestArea && avcodec_find_decoder(s->codecpar->codec_id)) {
                bestArea = area;
                plan.video = static_cast<int>(i);
            }
        } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            AudioPlan audio{static_cast<int>(i), carriesAsIs(s->codecpar->codec_id)};
            // A stream to be converted needs a decoder and 1 to 8 channels. One failing stream
            // refuses the whole export rather than being dropped.
            if (!audio.copy
                && (!avcodec_find_decoder(s->codecpar->codec_id) || s->codecpar->ch_layout.nb_channels < 1
                    || s->codecpar->ch_layout.nb_channels > kMaxAacChannels))
                return std::nullopt; // a sound track we could neither carry nor re-encode
            plan.audio << audio;
        }
    }
    // The export is also refused without a decodable picture stream, a libx265 encoder or the mov
    // muxer.
    if (plan.video < 0 || !avcodec_find_encoder_by_name("libx265") || !quickTime())
        return std::nullopt;
    return plan;
}

// Gives seconds: the container duration when it is known and positive, else the longest stream
// duration, else NaN. Example: a stream of 90000 ticks at 1/30000 gives 3.0.
double durationOf(const AVFormatContext* in)
{
    if (in->duration != AV_NOPTS_VALUE && in->duration > 0)
        return double(in->duration) / AV_TIME_BASE;
    double longest = NAN;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* s = in->streams[i];
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
            const double d = s->duration * av_q2d(s->time_base);
            if (std::isnan(longest) || d > longest)
                longest = d;
        }
    }
    return longest;
}

// Output to a descriptor the caller owns.
int writeToFd(void* opaque, uint8_t* data, int size)
{
    const int fd = *static_cast<int*>(opaque);
    // Loops until every byte is written, since write may accept only part of the data; an
    // interruption by a signal retries.
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return AVERROR(errno);
        }
        done += int(n);
    }
    return size;
}

int64_t seekFd(void* opaque, int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    // AVSEEK_SIZE reports the file's current size from fstat.
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? st.st_size : AVERROR(errno);
    }
    // Other seeks go straight to lseek with the force bit removed, so the descriptor's offset is
    // the write position.
    const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

// One sound stream's path from an input index to an output index. A copied lane uses none of the
// codec members. A converted lane decodes, resamples into the encoder's format, buffers samples in
// fifo and encodes whole frames. nextPts counts samples in the encoder's time base.
struct AudioLane {
    int input = -1;
    int output = -1;
    bool copy = true;
    Codec decoder;
    Codec encoder;
    std::unique_ptr<SwrContext, SwrFreer> resampler;
    std::unique_ptr<AVAudioFifo, FifoFreer> fifo;
    int64_t nextPts = AV_NOPTS_VALUE;
};

// One export. Its members are filled in as run proceeds; the destructor frees the output context
// and its IO context, and the smart pointers free everything else.
class Export {
public:
    Export(int fd, VideoExport::Progress progress, std::stop_token stop)
        : m_fd(fd), m_progress(std::move(progress)), m_stop(std::move(stop))
    {
    }
    ~Export();

    std::optional<QString> run(int source, const QString& path);

private:
    std::optional<QString> openVideo(const Plan& plan);
    std::optional<QString> openAudio(const AudioPlan& plan);
    std::optional<QString> openOutput();
    std::optional<QString> videoPacket(AVPacket* packet);
    std::optional<QString> encodeVideo(AVFrame* frame);
    std::optional<QString> audioPacket(AudioLane& lane, AVPacket* packet);
    std::optional<QString> encodeAudio(AudioLane& lane, bool flush);
    std::optional<QString> drainEncoder(AVCodecContext* encoder, int outputIndex);
    void report(const AVPacket* packet);

    int m_fd;
    VideoExport::Progress m_progress;
    std::stop_token m_stop;
    Input m_in;
    // Null until openOutput; owned here and freed in the destructor.
    AVFormatContext* m_out = nullptr;
    AVIOContext* m_io = nullptr;
    // Input index of the picture stream. Its output index is 0 because openVideo adds the first
    // output stream.
    int m_videoIn = -1;
    Codec m_videoDecoder;
    Codec m_videoEncoder;
    std::unique_ptr<SwsContext, SwsFreer> m_scaler;
    // Shared pointers keep each lane at one address while the list grows, since lanes are passed
    // on by reference.
    QList<std::shared_ptr<AudioLane>> m_audio;
    // The source's length in seconds, NaN when unknown; m_start is the container start in seconds
    // and is subtracted from packet times for progress.
    double m_duration = NAN;
    double m_start = 0;
    // The last fraction passed to m_progress.
    double m_reported = 0;
};

Export::~Export()
{
    // avformat_free_context doesn't free a custom IO context, so m_io and its buffer are freed
    // separately.
    if (m_out)
        avformat_free_context(m_out);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

std::optional<QString> Export::openVideo(const Plan& plan)
{
    m_videoIn = plan.video;
    const AVStream* in = m_in->streams[m_videoIn];
    const AVCodec* decoder = avcodec_find_decoder(in->codecpar->codec_id);
    m_videoDecoder.reset(avcodec_alloc_context3(decoder));
    if (!m_videoDecoder || avcodec_parameters_to_context(m_videoDecoder.get(), in->codecpar) < 0)
        return QStringLiteral("cannot prepare the video decoder");
    // Lets the decoder read packet times in the stream's time base.
    m_videoDecoder->pkt_timebase = in->time_base;
    // 0 lets the decoder choose its own thread count.
    m_videoDecoder->thread_count = 0;
    if (const int r = avcodec_open2(m_videoDecoder.get(), decoder, nullptr); r < 0)
        return errorText(r);

    const AVCodec* encoder = avcodec_find_encoder_by_name("libx265");
    m_videoEncoder.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* e = m_videoEncoder.get();
    const AVCodecContext* d = m_videoDecoder.get();
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(d->pix_fmt);
    // Sources with more than 8 bits in the first component become 10-bit 4:2:0, and all others
    // 8-bit 4:2:0. Example: a yuv420p10 source gives YUV420P10LE with the 10-bit profile.
    const bool deep = format && format->comp[0].depth > 8;
    e->width = d->width;
    e->height = d->height;
    // The stream's aspect ratio wins when its numerator is non-zero; otherwise the decoder's is
    // used.
    e->sample_aspect_ratio = in->sample_aspect_ratio.num ? in->sample_aspect_ratio : d->sample_aspect_ratio;
    e->pix_fmt = deep ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    // Encoder times use the source stream's time base, so decoded timestamps pass through
    // unchanged.
    e->time_base = in->time_base;
    e->framerate = av_guess_frame_rate(m_in.get(), const_cast<AVStream*>(in), nullptr);
    e->color_primaries = d->color_primaries;
    e->color_trc = d->color_trc;
    e->colorspace = d->colorspace;
    e->color_range = d->color_range;
    e->chroma_sample_location = d->chroma_sample_location;
    // Must be set before avcodec_open2 when the muxer keeps codec headers in the container rather
    // than in the stream.
    if (m_out->oformat->flags & AVFMT_GLOBALHEADER)
        e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set_int(e->priv_data, "crf", VideoExport::kCrf, 0);
    av_opt_set(e->priv_data, "preset", VideoExport::kPreset, 0);
    av_opt_set(e->priv_data, "profile", deep ? VideoExport::kProfile10Bit : VideoExport::kProfile8Bit, 0);
    av_opt_set(e->priv_data, "x265-params", "log-level=error", 0);
    // The wrapper passes thread_count on as x265's frame threads; the context's default of 1
    // would leave most cores idle, while 0 lets x265 size its frame threads and pool for the machine.
    e->thread_count = 0;
    if (const int r = avcodec_open2(e, encoder, nullptr); r < 0)
        return errorText(r);

    // Added first, so this stream's output index is 0, which drainEncoder relies on for progress.
    AVStream* out = avformat_new_stream(m_out, nullptr);
    if (!out || avcodec_parameters_from_context(out->codecpar, e) < 0)
        return QStringLiteral("cannot add the video stream");
    out->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1'); // plays on Apple devices too
    out->time_base = e->time_base;
    out->avg_frame_rate = e->framerate;
    out->sample_aspect_ratio = e->sample_aspect_ratio;
    av_dict_copy(&out->metadata, in->metadata, 0);
    size_t size = 0;
    // The display matrix (rotation) is copied as side data, so players turn the picture as they
    // did the source.
    if (const uint8_t* matrix = av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
        if (uint8_t* copy = av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, size))
            std::memcpy(copy, matrix, size);
    }
    return std::nullopt;
}

std::optional<QString> Export::openAudio(const AudioPlan& plan)
{
    auto lane = std::make_shared<AudioLane>();
    lane->input = plan.index;
    lane->copy = plan.copy;
    const AVStream* in = m_in->streams[plan.index];
    AVStream* out = avformat_new_stream(m_out, nullptr);
    if (!out)
        return QStringLiteral("cannot add a sound stream");
    lane->output = out->index;
    // Disposition and metadata follow the source; a default track, for example, stays the default.
    out->disposition = in->disposition;
    av_dict_copy(&out->metadata, in->metadata, 0);

    if (plan.copy) {
        if (avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
            return QStringLiteral("cannot copy a sound stream");
        // The source's codec tag is cleared so the mov muxer chooses its own tag for this codec.
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        m_audio << lane;
        return std::nullopt;
    }

    const AVCodec* decoder = avcodec_find_decoder(in->codecpar->codec_id);
    lane->decoder.reset(avcodec_alloc_context3(decoder));
    if (!lane->decoder || avcodec_parameters_to_context(lane->decoder.get(), in->codecpar) < 0)
        return QStringLiteral("cannot prepare a sound decoder");
    lane->decoder->pkt_timebase = in->time_base;
    if (const int r = avcodec_open2(lane->decoder.get(), decoder, nullptr); r < 0)
        return errorText(r);

    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac)
        return QStringLiteral("no AAC encoder");
    lane->encoder.reset(avcodec_alloc_context3(aac));
    AVCodecContext* e = lane->encoder.get();
    const AVCodecContext* d = lane->decoder.get();
    // Uses 48 kHz unless the AAC encoder lists the source rate. Example: a listed 44100 stays
    // 44100, while an unlisted rate becomes 48000.
    e->sample_rate = 48000;
    for (const int* rate = aac->supported_samplerates; rate && *rate; ++rate) {
        if (*rate == d->sample_rate)
            e->sample_rate = d->sample_rate;
    }
    if (av_channel_layout_copy(&e->ch_layout, &d->ch_layout) < 0)
        return QStringLiteral("cannot copy the channel layout");
    // An unspecified channel order gets the default layout for that channel count.
    if (e->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&e->ch_layout, d->ch_layout.nb_channels);
    e->sample_fmt = AV_SAMPLE_FMT_FLTP;
    // Example: 6 channels give 576000 bits per second.
    e->bit_rate = qint64(kAacBitsPerChannel) * e->ch_layout.nb_channels;
    // One tick equals one sample, which the sample-counting pts in encodeAudio relies on.
    e->time_base = {1, e->sample_rate};
    if (m_out->oformat->flags & AVFMT_GLOBALHEADER)
        e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int r = avcodec_open2(e, aac, nullptr); r < 0)
        return errorText(r);
    if (avcodec_parameters_from_context(out->codecpar, e) < 0)
        return QStringLiteral("cannot add a sound stream");
    out->time_base = e->time_base;

    SwrContext* swr = nullptr;
    // Converts from the decoder's layout, format and rate to the encoder's.
    if (swr_alloc_set_opts2(&swr, &e->ch_layout, e->sample_fmt, e->sample_rate, &lane->decoder->ch_layout, d->sample_fmt,
                            d->sample_rate, 0, nullptr) < 0 || swr_init(swr) < 0) {
        swr_free(&swr);
        return QStringLiteral("cannot convert the sound");
    }
    lane->resampler.reset(swr);
    // The FIFO starts with room for one encoder frame (1024 samples when frame_size is unset) and
    // grows as samples are written.
    lane->fifo.reset(av_audio_fifo_alloc(e->sample_fmt, e->ch_layout.nb_channels, e->frame_size > 0 ? e->frame_size : 1024));
    if (!lane->fifo)
        return QStringLiteral("out of memory");
    m_audio << lane;
    return std::nullopt;
}

std::optional<QString> Export::openOutput()
{
    // The output context is made for the mov muxer with no file; every byte goes through m_io to
    // m_fd.
    if (avformat_alloc_output_context2(&m_out, quickTime(), nullptr, nullptr) < 0 || !m_out)
        return QStringLiteral("cannot prepare the movie file");
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    // The opaque is the address of m_fd, so the Export must stay in place while writing.
    m_io = avio_alloc_context(buffer, kIoBufferSize, 1, &m_fd, nullptr, writeToFd, seekFd);
    if (!m_io) {
        av_free(buffer);
        return QStringLiteral("out of memory");
    }
    // Marked seekable so the muxer can go back and update what it wrote earlier.
    m_io->seekable = AVIO_SEEKABLE_NORMAL;
    m_out->pb = m_io;
    m_out->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Only the listed keys of the container's metadata are carried over.
    for (const char* key : kKeptMetadata) {
        if (const AVDictionaryEntry* entry = av_dict_get(m_in->metadata, key, nullptr, 0))
            av_dict_set(&m_out->metadata, key, entry->value, 0);
    }
    return std::nullopt;
}

void Export::report(const AVPacket* packet)
{
    // Nothing is reported without a callback, a known positive duration and a timestamp.
    if (!m_progress || std::isnan(m_duration) || m_duration <= 0 || packet->pts == AV_NOPTS_VALUE)
        return;
    const AVStream* out = m_out->streams[packet->stream_index];
    const double position = packet->pts * av_q2d(out->time_base) - m_start;
    // Example: with a 100 s duration, a start of 0 and a packet at 37.2 s, the fraction is 0.372;
    // it is reported only if at least 0.005 above the last one.
    const double fraction = std::clamp(position / m_duration, 0.0, 1.0);
    if (fraction >= m_reported + kProgressStep) {
        m_reported = fraction;
        m_progress(fraction);
    }
}

std::optional<QString> Export::drainEncoder(AVCodecContext* encoder, int outputIndex)
{
    Packet packet(av_packet_alloc());
    for (;;) {
        // EAGAIN means the encoder wants more input and EOF means it is fully flushed; both end
        // the loop without an error.
        const int r = avcodec_receive_packet(encoder, packet.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return std::nullopt;
        if (r < 0)
            return errorText(r);
        packet->stream_index = outputIndex;
        // Moves timestamps from the encoder's time base to the stream's, which the muxer may have
        // changed while writing the header.
        av_packet_rescale_ts(packet.get(), encoder->time_base, m_out->streams[outputIndex]->time_base);
        // Only the picture stream (output 0) drives progress.
        if (outputIndex == 0)
            report(packet.get());
        // The write takes over the packet's data and resets it, so the same packet can be reused
        // on the next pass.
        if (const int w = av_interleaved_write_frame(m_out, packet.get()); w < 0)
            return errorText(w);
    }
}

std::optional<QString> Export::encodeVideo(AVFrame* frame)
{
    AVCodecContext* e = m_videoEncoder.get();
    Frame converted;
    if (frame && (frame->format != e->pix_fmt || frame->width != e->width || frame->height != e->height)) {
        // release hands the old scaler to sws_getCachedContext, which reuses it while the
        // parameters match and otherwise frees it and returns a new one.
        m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame->width, frame->height,
                                            AVPixelFormat(frame->format), e->width, e->height, e->pix_fmt,
                                            SWS_BICUBIC, nullptr, nullptr, nullptr));
        converted.reset(av_frame_alloc());
        converted->format = e->pix_fmt;
        converted->width = e->width;
        converted->height = e->height;
        if (!m_scaler || av_frame_get_buffer(converted.get(), 0) < 0)
            return QStringLiteral("cannot convert the picture");
        sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, frame->height, converted->data,
                  converted->linesize);
        converted->pts = frame->pts;
        frame = converted.get();
    }
    // Clearing the decoder's frame type leaves the choice of frame types to the encoder.
    if (frame)
        frame->pict_type = AV_PICTURE_TYPE_NONE;
    // A null frame starts flushing the encoder.
    if (const int r = avcodec_send_frame(e, frame); r < 0)
        return errorText(r);
    return drainEncoder(e, 0);
}

std::optional<QString> Export::videoPacket(AVPacket* packet)
{
    // AVERROR_EOF means the decoder was already flushed, and that is not treated as a failure.
    if (const int r = avcodec_send_packet(m_videoDecoder.get(), packet); r < 0 && r != AVERROR_EOF)
        return errorText(r);
    Frame frame(av_frame_alloc());
    for (;;) {
        const int r = avcodec_receive_frame(m_videoDecoder.get(), frame.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return std::nullopt;
        if (r < 0)
            return errorText(r);
        // best_effort_timestamp supplies a guessed pts when the packet carried none.
        frame->pts = frame->best_effort_timestamp;
        if (auto error = encodeVideo(frame.get()))
            return error;
        // Unreferenced so the next receive starts with an empty frame.
        av_frame_unref(frame.get());
    }
}

std::optional<QString> Export::encodeAudio(AudioLane& lane, bool flush)
{
    AVCodecContext* e = lane.encoder.get();
    const int frameSize = e->frame_size > 0 ? e->frame_size : 1024;
    // Sends whole frames while the FIFO holds frameSize samples; on flush, the rest goes out as
    // one shorter frame. Example: with 1024-sample frames and 2500 buffered, two frames are sent
    // and 452 samples wait for the flush.
    while (av_audio_fifo_size(lane.fifo.get()) >= frameSize || (flush && av_audio_fifo_size(lane.fifo.get()) > 0)) {
        Frame frame(av_frame_alloc());
        frame->nb_samples = std::min(frameSize, av_audio_fifo_size(lane.fifo.get()));
        frame->format = e->sample_fmt;
        frame->sample_rate = e->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &e->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            return QStringLiteral("out of memory");
        av_audio_fifo_read(lane.fifo.get(), reinterpret_cast<void**>(frame->data), frame->nb_samples);
        // Pts counts samples: the first frame starts at 0 unless audioPacket anchored nextPts, and
        // each frame advances it by its sample count.
        frame->pts = lane.nextPts == AV_NOPTS_VALUE ? 0 : lane.nextPts;
        lane.nextPts = frame->pts + frame->nb_samples;
        if (const int r = avcodec_send_frame(e, frame.get()); r < 0)
            return errorText(r);
        if (auto error = drainEncoder(e, lane.output))
            return error;
    }
    if (flush) {
        // Sending null starts the encoder's flush, and the drain then writes its last packets.
        avcodec_send_frame(e, nullptr);
        return drainEncoder(e, lane.output);
    }
    return std::nullopt;
}

std::optional<QString> Export::audioPacket(AudioLane& lane, AVPacket* packet)
{
    // Copied lanes write packets directly after moving their timestamps to the output time base; a
    // null packet has nothing to flush.
    if (lane.copy) {
        if (!packet)
            return std::nullopt;
        av_packet_rescale_ts(packet, m_in->streams[lane.input]->time_base, m_out->streams[lane.output]->time_base);
        packet->stream_index = lane.output;
        // -1 marks the input's byte position as unknown for the output.
        packet->pos = -1;
        if (const int w = av_interleaved_write_frame(m_out, packet); w < 0)
            return errorText(w);
        return std::nullopt;
    }
    if (const int r = avcodec_send_packet(lane.decoder.get(), packet); r < 0 && r != AVERROR_EOF)
        return errorText(r);
    Frame frame(av_frame_alloc());
    AVCodecContext* e = lane.encoder.get();
    for (;;) {
        const int r = avcodec_receive_frame(lane.decoder.get(), frame.get());
        if (r == AVERROR(EAGAIN))
            return std::nullopt;
        // AVERROR_EOF means the decoder is drained; this final pass flushes the resampler and then
        // the encoder.
        const bool flushing = r == AVERROR_EOF;
        if (r < 0 && !flushing)
            return errorText(r);
        // The first decoded timestamp, rescaled to samples, anchors the lane's pts. Example: pts
        // 9000 at 1/90000 (0.1 s) becomes 4800 at 1/48000.
        if (!flushing && lane.nextPts == AV_NOPTS_VALUE && frame->pts != AV_NOPTS_VALUE)
            lane.nextPts = av_rescale_q(frame->pts, m_in->streams[lane.input]->time_base, e->time_base);
        // An upper bound on the output for this input plus what the resampler holds; an input of 0
        // on flush counts only its buffered samples.
        const int room = swr_get_out_samples(lane.resampler.get(), flushing ? 0 : frame->nb_samples);
        if (room > 0) {
            Frame converted(av_frame_alloc());
            converted->nb_samples = room;
            converted->format = e->sample_fmt;
            converted->sample_rate = e->sample_rate;
            if (av_channel_layout_copy(&converted->ch_layout, &e->ch_layout) < 0
                || av_frame_get_buffer(converted.get(), 0) < 0)
                return QStringLiteral("out of memory");
            // A null input drains the resampler's delayed samples.
            const int made = swr_convert(lane.resampler.get(), converted->data, room,
                                         flushing ? nullptr : const_cast<const uint8_t**>(frame->extended_data),
                                         flushing ? 0 : frame->nb_samples);
            if (made < 0)
                return errorText(made);
            // Only the samples actually made are queued.
            av_audio_fifo_write(lane.fifo.get(), reinterpret_cast<void**>(converted->data), made);
        }
        if (auto error = encodeAudio(lane, flushing))
            return error;
        if (flushing)
            return std::nullopt;
        av_frame_unref(frame.get());
    }
}

std::optional<QString> Export::run(int source, const QString& path)
{
    // The order matters. The output context must exist before streams are added, since both open
    // functions read its flags. The picture stream must come first to get index 0, and every
    // stream must exist before the header is written.
    m_in = openInput(source, path);
    if (!m_in)
        return QStringLiteral("the video can't be opened");
    const std::optional<Plan> plan = planFor(m_in.get());
    if (!plan)
        return QStringLiteral("the video can't be exported");
    m_duration = durationOf(m_in.get());
    // start_time is in AV_TIME_BASE units and is converted to seconds here.
    if (m_in->start_time != AV_NOPTS_VALUE)
        m_start = double(m_in->start_time) / AV_TIME_BASE;

    if (auto error = openOutput())
        return error;
    if (auto error = openVideo(*plan))
        return error;
    for (const AudioPlan& audio : plan->audio) {
        if (auto error = openAudio(audio))
            return error;
    }
    if (const int r = avformat_write_header(m_out, nullptr); r < 0)
        return errorText(r);

    Packet packet(av_packet_alloc());
    for (;;) {
        // Stop is checked before each packet, and the kStopped text comes back as the result.
        if (m_stop.stop_requested())
            return QString::fromLatin1(VideoExport::kStopped);
        const int r = av_read_frame(m_in.get(), packet.get());
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return errorText(r);
        std::optional<QString> error;
        if (packet->stream_index == m_videoIn) {
            error = videoPacket(packet.get());
        } else {
            // Packets of streams with no lane, such as subtitles or other picture streams, are
            // dropped.
            for (const auto& lane : m_audio) {
                if (lane->input == packet->stream_index)
                    error = audioPacket(*lane, packet.get());
            }
        }
        // Unreferenced whatever the outcome, so the packet can be reused.
        av_packet_unref(packet.get());
        if (error)
            return error;
    }

    // At end of input, a null packet flushes the decoder into the encoder, and then a null frame
    // flushes the encoder itself.
    if (auto error = videoPacket(nullptr))
        return error;
    if (auto error = encodeVideo(nullptr))
        return error;
    // Each sound lane is flushed the same way; copied lanes return at once.
    for (const auto& lane : m_audio) {
        if (auto error = audioPacket(*lane, nullptr))
            return error;
    }
    // The trailer completes the file, and the flush pushes buffered bytes to the descriptor before
    // the destructor frees m_io.
    if (const int r = av_write_trailer(m_out); r < 0)
        return errorText(r);
    avio_flush(m_io);
    return std::nullopt;
}

} // namespace

// Opens the source and counts movie and sound streams and reads the duration, without checking
// whether it can be exported.
std::optional<VideoExport::Probe> CodecModule::probeVideo(int source, const QString& path)
{
    const Input in = openInput(source, path);
    if (!in)
        return std::nullopt;
    VideoExport::Probe result;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* s = in->streams[i];
        if (isMovie(s))
            result.hasVideo = true;
        else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            ++result.audioStreams;
    }
    result.duration = durationOf(in.get());
    return result;
}

// True when the source opens and planFor accepts it, the same checks run performs before writing
// anything.
bool CodecModule::canExportVideo(int source, const QString& path)
{
    const Input in = openInput(source, path);
    return in && planFor(in.get()).has_value();
}

// The job lives on the stack for the whole run; its destructor and members free every libav object
// whatever the outcome.
std::optional<QString> CodecModule::exportHevc(int source, const QString& path, int fd,
                                              const VideoExport::Progress& progress, std::stop_token stop)
{
    Export job(fd, progress, std::move(stop));
    return job.run(source, path);
}
