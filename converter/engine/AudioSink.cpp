#include "AudioSink.h"

#include "AtomicOutput.h"
#include "FfmpegUtil.h"

#include <QString>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
}
#include <lame/lame.h>
#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace sabrelune::engine {

// ---------------------------------------------------------------- AudioSink

struct AudioSink::Impl
{
    // How source samples become output samples: handed over as they are, narrowed to 16 bits,
    // or through the resampler (another rate, another channel count or another sample format).
    enum class Path { Direct, Narrow, Convert };

    int dstRate;
    AVChannelLayout dstLayout{};
    AVSampleFormat dstFormat;
    int chunk;
    bool pad;

    int srcRate;
    int srcChannels;
    Path path = Path::Direct;
    SwrPtr swr;
    AudioFifoPtr fifo;

    std::vector<int16_t> narrowed;
    uint8_t* convPlanes[AV_NUM_DATA_POINTERS] = {};
    int convCapacity = 0;
    uint8_t* chunkPlanes[AV_NUM_DATA_POINTERS] = {};

    ~Impl()
    {
        av_freep(&convPlanes[0]);
        av_freep(&chunkPlanes[0]);
        av_channel_layout_uninit(&dstLayout);
    }

    int dstChannels() const { return dstLayout.nb_channels; }

    // The source's speaker positions: the output's own when the counts agree (nothing to mix),
    // else the positions the source named, else the usual layout for its count.
    AVChannelLayout sourceLayout(int channels, uint64_t mask) const
    {
        AVChannelLayout layout{};
        if (channels == dstChannels()) {
            av_channel_layout_copy(&layout, &dstLayout);
        } else if (mask == 0 || std::popcount(mask) != channels ||
                   av_channel_layout_from_mask(&layout, mask) < 0) {
            layout = defaultLayout(channels);
        }
        return layout;
    }

    void configure(int rate, int channels, uint64_t mask)
    {
        if (rate <= 0 || channels <= 0 || channels > 8)
            throw EngineFailure(EngineCode::BadValue, "source shape " + std::to_string(rate) + " Hz, " +
                                                          std::to_string(channels) +
                                                          " channels is not supported");
        srcRate = rate;
        srcChannels = channels;
        swr.reset();
        if (rate == dstRate && channels == dstChannels() && dstFormat == AV_SAMPLE_FMT_S32) {
            path = Path::Direct;
            return;
        }
        if (rate == dstRate && channels == dstChannels() && dstFormat == AV_SAMPLE_FMT_S16) {
            path = Path::Narrow;
            return;
        }
        path = Path::Convert;
        AVChannelLayout srcLayout = sourceLayout(channels, mask);
        SwrContext* raw = nullptr;
        const int err = swr_alloc_set_opts2(&raw, &dstLayout, dstFormat, dstRate, &srcLayout,
                                            AV_SAMPLE_FMT_S32, rate, 0, nullptr);
        av_channel_layout_uninit(&srcLayout);
        avCheck(err, EngineCode::WriteFailed, "sample conversion");
        swr.reset(raw);
        if (channels == 1 && dstChannels() == 2) {
            // Mono into two channels: the one channel goes unchanged into both sides, as a mono
            // recording played on two speakers sounds, not 3 dB down in each as a centre speaker
            // spread over two would be.
            const double both[] = {1.0, 1.0};
            avCheck(swr_set_matrix(swr.get(), both, 1), EngineCode::WriteFailed, "sample conversion");
        } else {
            // The mixing gains into each output channel are scaled to sum to at most 1 whatever the
            // output's sample format: a centred signal folded to fewer channels keeps its level
            // instead of gaining up to 3 dB and clipping.
            avCheck(av_opt_set_double(swr.get(), "rematrix_maxval", 1.0, 0), EngineCode::WriteFailed,
                    "sample conversion");
        }
        avCheck(swr_init(swr.get()), EngineCode::WriteFailed, "sample conversion");
    }

    void toFifo(uint8_t* const* planes, int frames)
    {
        if (av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(const_cast<uint8_t**>(planes)), frames) <
            frames)
            throw EngineFailure(EngineCode::WriteFailed, "out of memory");
    }

    // 32 to 16 bits rounded to the nearest value, so a 16-bit source comes out exactly as it
    // went in and a finer one is not shifted down by half a step.
    uint8_t* narrow(const int32_t* samples, int frames)
    {
        narrowed.resize(static_cast<size_t>(frames) * static_cast<size_t>(srcChannels));
        std::transform(samples, samples + narrowed.size(), narrowed.begin(), [](int32_t v) {
            return static_cast<int16_t>(std::min<int64_t>((int64_t(v) + 0x8000) >> 16, INT16_MAX));
        });
        return reinterpret_cast<uint8_t*>(narrowed.data());
    }

    // Converts into convPlanes; returns the frames they hold.
    int convert(const uint8_t* const* in, int frames)
    {
        const int room = swr_get_out_samples(swr.get(), frames);
        if (room > convCapacity) {
            av_freep(&convPlanes[0]);
            avCheck(av_samples_alloc(convPlanes, nullptr, dstChannels(), room, dstFormat, 0),
                    EngineCode::WriteFailed, "out of memory");
            convCapacity = room;
        }
        return avCheck(
            swr_convert(swr.get(), convPlanes, convCapacity, const_cast<const uint8_t**>(in), frames),
            EngineCode::WriteFailed, "sample conversion");
    }

    // The planes of output-shaped samples from the given frame on.
    void advance(uint8_t* const* planes, int frames, uint8_t** at) const
    {
        const int bytes = av_get_bytes_per_sample(dstFormat);
        if (av_sample_fmt_is_planar(dstFormat)) {
            for (int c = 0; c < dstChannels(); ++c)
                at[c] = planes[c] + static_cast<ptrdiff_t>(frames) * bytes;
        } else {
            at[0] = planes[0] + static_cast<ptrdiff_t>(frames) * bytes * dstChannels();
        }
    }
};

AudioSink::AudioSink(int rate, int channels, int sampleFormat, int chunkFrames, bool padLastChunk)
    : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.dstRate = rate;
    d.dstLayout = defaultLayout(channels);
    d.dstFormat = static_cast<AVSampleFormat>(sampleFormat);
    d.chunk = chunkFrames;
    d.pad = padLastChunk;
    d.fifo.reset(av_audio_fifo_alloc(d.dstFormat, channels, chunkFrames * 2));
    if (!d.fifo)
        throw EngineFailure(EngineCode::WriteFailed, "out of memory");
    avCheck(av_samples_alloc(d.chunkPlanes, nullptr, channels, chunkFrames, d.dstFormat, 0),
            EngineCode::WriteFailed, "out of memory");
    d.configure(rate, channels, 0);
}

AudioSink::~AudioSink() = default;

void AudioSink::setSource(int rate, int channels, uint64_t channelMask)
{
    m_impl->configure(rate, channels, channelMask);
}

void AudioSink::write(const int32_t* samples, size_t count)
{
    Impl& d = *m_impl;
    const int frames = static_cast<int>(count / static_cast<size_t>(d.srcChannels));
    if (frames <= 0)
        return;
    switch (d.path) {
    case Impl::Path::Direct: {
        uint8_t* planes[] = {reinterpret_cast<uint8_t*>(const_cast<int32_t*>(samples))};
        feed(planes, frames);
        break;
    }
    case Impl::Path::Narrow: {
        uint8_t* planes[] = {d.narrow(samples, frames)};
        feed(planes, frames);
        break;
    }
    case Impl::Path::Convert: {
        const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(samples)};
        feed(d.convPlanes, d.convert(in, frames));
        break;
    }
    }
}

void AudioSink::feed(uint8_t* const* planes, int frames)
{
    Impl& d = *m_impl;
    int done = 0;
    if (const int queued = av_audio_fifo_size(d.fifo.get()); queued > 0) {
        done = std::min(frames, d.chunk - queued);
        d.toFifo(planes, done);
        if (av_audio_fifo_size(d.fifo.get()) < d.chunk)
            return;
        drain(false);
    }
    // Whole chunks go to the encoder straight from the block; only a rest waits in the queue.
    uint8_t* at[AV_NUM_DATA_POINTERS] = {};
    for (; frames - done >= d.chunk; done += d.chunk) {
        d.advance(planes, done, at);
        encode(at, d.chunk);
    }
    if (done < frames) {
        d.advance(planes, done, at);
        d.toFifo(at, frames - done);
    }
}

void AudioSink::drain(bool all)
{
    Impl& d = *m_impl;
    while (av_audio_fifo_size(d.fifo.get()) >= d.chunk) {
        av_audio_fifo_read(d.fifo.get(), reinterpret_cast<void**>(d.chunkPlanes), d.chunk);
        encode(d.chunkPlanes, d.chunk);
    }
    const int rest = av_audio_fifo_size(d.fifo.get());
    if (all && rest > 0) {
        av_audio_fifo_read(d.fifo.get(), reinterpret_cast<void**>(d.chunkPlanes), rest);
        if (d.pad) { // encoders with a fixed frame size get the last frame filled with silence
            av_samples_set_silence(d.chunkPlanes, rest, d.chunk - rest, d.dstChannels(), d.dstFormat);
            encode(d.chunkPlanes, d.chunk);
        } else {
            encode(d.chunkPlanes, rest);
        }
    }
}

void AudioSink::finish()
{
    Impl& d = *m_impl;
    if (d.swr)
        feed(d.convPlanes, d.convert(nullptr, 0)); // what the resampler still holds
    drain(true);
    complete();
}

namespace {

constexpr int kDefaultChunk = 4096;

// ---------------------------------------------------------------- FFmpeg encoders

struct EncoderChoice
{
    const char* encoder;
    const char* muxer;
    bool unofficialRates; // the codec's standard knows 8000 Hz only; the settings allow others
};

EncoderChoice choose(const OutputSpec& s)
{
    switch (s.kind) {
    case OutputKind::WavPcm:
        switch (s.bits) {
        case 8:
            return {"pcm_u8", "wav", false};
        case 24:
            return {"pcm_s24le", "wav", false};
        case 32:
            return {"pcm_s32le", "wav", false};
        default:
            return {"pcm_s16le", "wav", false};
        }
    case OutputKind::MsAdpcm:
        return {"adpcm_ms", "wav", false};
    case OutputKind::Gsm:
        return {"libgsm_ms", "wav", true};
    case OutputKind::ALaw:
        return {"pcm_alaw", "wav", false};
    case OutputKind::MuLaw:
        return {"pcm_mulaw", "wav", false};
    case OutputKind::Wma:
        return {"wmav2", "asf", false};
    case OutputKind::Mp2:
        return {"mp2", "mp2", false};
    case OutputKind::Ogg:
        return {"libvorbis", "ogg", false};
    case OutputKind::G723:
    case OutputKind::G726:
        return {"g726", "g726", true};
    case OutputKind::Mp3:
    case OutputKind::Vox:
        break;
    }
    throw EngineFailure(EngineCode::EncoderRefused, "no FFmpeg encoder for this format");
}

CodecContextPtr openEncoder(const OutputSpec& s, const EncoderChoice& c)
{
    quietFfmpegLog();
    const AVCodec* codec = avcodec_find_encoder_by_name(c.encoder);
    if (!codec)
        throw EngineFailure(EngineCode::EncoderRefused, std::string("no encoder ") + c.encoder);
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx)
        throw EngineFailure(EngineCode::EncoderRefused, "out of memory");
    ctx->sample_rate = s.rate;
    ctx->ch_layout = defaultLayout(s.channels);
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    ctx->time_base = AVRational{1, s.rate};
    if (c.unofficialRates)
        ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;

    AVDictionary* opts = nullptr;
    switch (s.kind) {
    case OutputKind::Wma:
    case OutputKind::Mp2:
        ctx->bit_rate = int64_t(s.kbps) * 1000;
        break;
    case OutputKind::Ogg:
        if (s.oggQuality >= 0) { // quality x 10 over 0..1000 is Vorbis quality 0..10
            ctx->flags |= AV_CODEC_FLAG_QSCALE;
            ctx->global_quality = static_cast<int>(s.oggQuality / 100.0 * FF_QP2LAMBDA);
        } else {
            ctx->bit_rate = int64_t(s.kbps) * 1000;
        }
        ctx->rc_min_rate = int64_t(s.minKbps) * 1000;
        ctx->rc_max_rate = int64_t(s.maxKbps) * 1000;
        break;
    case OutputKind::G723:
    case OutputKind::G726:
        ctx->bit_rate = int64_t(s.bits) * s.rate;
        av_dict_set_int(&opts, "code_size", s.bits, 0);
        break;
    default:
        break;
    }
    if (const AVOutputFormat* of = av_guess_format(c.muxer, nullptr, nullptr);
        of && (of->flags & AVFMT_GLOBALHEADER))
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int err = avcodec_open2(ctx.get(), codec, &opts);
    av_dict_free(&opts);
    avCheck(err, EngineCode::EncoderRefused, std::string(c.encoder) + " refuses these settings");
    return ctx;
}

int chunkOf(const AVCodecContext* ctx)
{
    const bool variable =
        (ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || ctx->frame_size <= 0;
    return variable ? kDefaultChunk : ctx->frame_size;
}

bool padsLast(const AVCodecContext* ctx)
{
    const bool variable =
        (ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || ctx->frame_size <= 0;
    return !variable && !(ctx->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
}

class FfmpegSink final : public AudioSink
{
  public:
    FfmpegSink(CodecContextPtr ctx, const char* muxer, const std::string& path, const Tags& tags)
        : AudioSink(ctx->sample_rate, ctx->ch_layout.nb_channels, ctx->sample_fmt, chunkOf(ctx.get()),
                    padsLast(ctx.get())),
          m_out(path), m_enc(std::move(ctx))
    {
        AVFormatContext* oc = nullptr;
        avCheck(avformat_alloc_output_context2(&oc, nullptr, muxer, nullptr), EngineCode::CannotCreate,
                muxer);
        m_mux.reset(oc);
        m_stream = avformat_new_stream(oc, nullptr);
        if (!m_stream)
            throw EngineFailure(EngineCode::CannotCreate, "out of memory");
        avCheck(avcodec_parameters_from_context(m_stream->codecpar, m_enc.get()), EngineCode::CannotCreate,
                muxer);
        m_stream->time_base = m_enc->time_base;
        // The Ogg muxer writes the Vorbis comments of its stream; the others the file's tags.
        AVDictionary** metadata = std::string_view(muxer) == "ogg" ? &m_stream->metadata : &oc->metadata;
        for (const auto& [key, value] : tags)
            av_dict_set(metadata, key.c_str(), value.c_str(), 0);
        oc->pb = m_out.avio();
        checkWritten(avformat_write_header(oc, nullptr), "writing the header");
        m_frame = makeFrame();
        m_frame->format = m_enc->sample_fmt;
        m_frame->sample_rate = m_enc->sample_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_enc->ch_layout);
        m_frame->nb_samples = chunkOf(m_enc.get());
        avCheck(av_frame_get_buffer(m_frame.get(), 0), EngineCode::WriteFailed, "out of memory");
        m_packet = makePacket();
    }

  protected:
    void encode(uint8_t* const* planes, int frames) override
    {
        avCheck(av_frame_make_writable(m_frame.get()), EngineCode::WriteFailed, "out of memory");
        m_frame->nb_samples = frames;
        av_samples_copy(m_frame->extended_data, planes, 0, 0, frames, m_enc->ch_layout.nb_channels,
                        m_enc->sample_fmt);
        m_frame->pts = m_pts;
        m_pts += frames;
        avCheck(avcodec_send_frame(m_enc.get(), m_frame.get()), EngineCode::WriteFailed, "encoding failed");
        writePackets();
    }

    void complete() override
    {
        avCheck(avcodec_send_frame(m_enc.get(), nullptr), EngineCode::WriteFailed, "encoding failed");
        writePackets();
        checkWritten(av_write_trailer(m_mux.get()), "writing the trailer");
        m_out.commit();
    }

  private:
    void writePackets()
    {
        for (;;) {
            const int err = avcodec_receive_packet(m_enc.get(), m_packet.get());
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
                return;
            avCheck(err, EngineCode::WriteFailed, "encoding failed");
            av_packet_rescale_ts(m_packet.get(), m_enc->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            const int written = av_write_frame(m_mux.get(), m_packet.get());
            av_packet_unref(m_packet.get());
            checkWritten(written, "writing failed");
        }
    }

    // The output's own failure, with the system's reason, comes first: the
    // muxer only sees a generic I/O error.
    void checkWritten(int ret, const char* what)
    {
        m_out.raiseIfFailed();
        avCheck(ret, EngineCode::WriteFailed, what);
    }

    AtomicOutput m_out; // declared first: the muxer writes through it until it is gone
    CodecContextPtr m_enc;
    OutputContextPtr m_mux;
    AVStream* m_stream = nullptr;
    FramePtr m_frame;
    PacketPtr m_packet;
    int64_t m_pts = 0;
};

// ---------------------------------------------------------------- VOX through libsndfile

class VoxSink final : public AudioSink
{
  public:
    VoxSink(const OutputSpec& s, const std::string& path)
        : AudioSink(s.rate, 1, AV_SAMPLE_FMT_S16, kDefaultChunk, false), m_out(path)
    {
        static SF_VIRTUAL_IO io{&VoxSink::length, &VoxSink::seek, &VoxSink::read, &VoxSink::writeBytes,
                                &VoxSink::tell};
        SF_INFO info{};
        info.samplerate = s.rate;
        info.channels = 1;
        info.format = SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM;
        m_file = sf_open_virtual(&io, SFM_WRITE, &info, &m_out.device());
        if (!m_file)
            throw EngineFailure(EngineCode::CannotCreate, std::string("VOX: ") + sf_strerror(nullptr));
    }
    ~VoxSink() override
    {
        if (m_file)
            sf_close(m_file);
    }

  protected:
    void encode(uint8_t* const* planes, int frames) override
    {
        const auto* pcm = reinterpret_cast<const short*>(planes[0]);
        if (frames % 2 == 0) {
            write(pcm, frames);
            return;
        }
        // VOX packs two samples into a byte, and libsndfile rounds an odd count up by reading one
        // sample past the block. Only the last block of a file can be odd (the others are whole
        // chunks): it is closed with one silent sample.
        std::vector<short> padded(pcm, pcm + frames);
        padded.push_back(0);
        write(padded.data(), frames + 1);
    }

    void complete() override
    {
        const int err = sf_close(m_file);
        m_file = nullptr;
        if (err != 0)
            throw EngineFailure(EngineCode::WriteFailed, std::string("VOX: ") + sf_error_number(err));
        m_out.commit();
    }

  private:
    void write(const short* pcm, int frames)
    {
        if (sf_writef_short(m_file, pcm, frames) != frames)
            throw EngineFailure(EngineCode::WriteFailed, std::string("VOX: ") + sf_strerror(m_file));
    }

    static QIODevice& dev(void* user) { return *static_cast<QIODevice*>(user); }
    static sf_count_t length(void* user) { return dev(user).size(); }
    static sf_count_t tell(void* user) { return dev(user).pos(); }
    static sf_count_t read(void*, sf_count_t, void*) { return 0; }
    static sf_count_t writeBytes(const void* ptr, sf_count_t count, void* user)
    {
        return dev(user).write(static_cast<const char*>(ptr), count);
    }
    static sf_count_t seek(sf_count_t offset, int whence, void* user)
    {
        QIODevice& d = dev(user);
        const sf_count_t base = whence == SEEK_CUR ? d.pos() : whence == SEEK_END ? d.size() : 0;
        return d.seek(base + offset) ? d.pos() : -1;
    }

    AtomicOutput m_out;
    SNDFILE* m_file = nullptr;
};

// ---------------------------------------------------------------- MP3 through LAME

struct LameDeleter
{
    void operator()(lame_global_flags* g) const { lame_close(g); }
};
using LamePtr = std::unique_ptr<lame_global_flags, LameDeleter>;

LamePtr openLame(const Mp3Options& o)
{
    LamePtr gf(lame_init());
    if (!gf)
        throw EngineFailure(EngineCode::EncoderRefused, "MP3 encoder cannot start");
    configureLame(gf.get(), o);
    return gf;
}

// The ID3v2 frames of FFmpeg's tag names, as the ffmpeg program's MP3 muxer writes them.
struct Id3Frame
{
    const char* tag;
    const char* frame;
};
constexpr Id3Frame kId3Frames[] = {
    {"title", "TIT2"},     {"artist", "TPE1"},    {"album", "TALB"},      {"album_artist", "TPE2"},
    {"composer", "TCOM"},  {"performer", "TPE3"}, {"genre", "TCON"},      {"date", "TYER"},
    {"year", "TYER"},      {"track", "TRCK"},     {"disc", "TPOS"},       {"copyright", "TCOP"},
    {"publisher", "TPUB"}, {"language", "TLAN"},  {"encoded_by", "TENC"}, {"comment", "COMM"},
};

// UTF-16 with a byte-order mark and a terminating zero, as LAME's tag calls take text.
std::vector<unsigned short> utf16ForLame(const std::string& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    std::vector<unsigned short> out{0xFEFF};
    out.insert(out.end(), text.utf16(), text.utf16() + text.size());
    out.push_back(0);
    return out;
}

// Gives LAME the tags it writes as the ID3v2 tag at the start of the file (ID3v2 only, as the
// ffmpeg program writes none at the end). A tag LAME does not take is left out.
void setId3Tags(lame_global_flags* gf, const Tags& tags)
{
    if (tags.empty())
        return;
    id3tag_init(gf);
    id3tag_v2_only(gf);
    id3tag_set_pad(gf, 0);
    for (const auto& [key, value] : tags) {
        const auto frame =
            std::find_if(std::begin(kId3Frames), std::end(kId3Frames),
                         [&key](const Id3Frame& f) { return av_strcasecmp(f.tag, key.c_str()) == 0; });
        if (frame == std::end(kId3Frames))
            continue;
        const std::vector<unsigned short> text = utf16ForLame(value);
        if (std::string_view(frame->frame) == "COMM") {
            const unsigned short noDescription[] = {0xFEFF, 0};
            id3tag_set_comment_utf16(gf, "eng", noDescription, text.data());
        } else {
            id3tag_set_textinfo_utf16(gf, frame->frame, text.data());
        }
    }
}

class LameSink final : public AudioSink
{
  public:
    LameSink(LamePtr gf, const Mp3Options& o, const std::string& path)
        : AudioSink(o.sampleRate, o.channels, AV_SAMPLE_FMT_S32, kChunk, false), m_out(path),
          m_gf(std::move(gf)), m_channels(o.channels), m_tag(o.vbrHeader), m_mp3(kChunk * 5 / 4 + 7200)
    {
        // The ID3v2 tag leads the file; the Xing/Info frame follows it.
        std::vector<unsigned char> id3(lame_get_id3v2_tag(m_gf.get(), nullptr, 0));
        if (!id3.empty() && lame_get_id3v2_tag(m_gf.get(), id3.data(), id3.size()) == id3.size()) {
            m_out.write(id3.data(), static_cast<int64_t>(id3.size()));
            m_audioStart = static_cast<int64_t>(id3.size());
        }
    }

  protected:
    void encode(uint8_t* const* planes, int frames) override
    {
        // LAME takes full-scale 32-bit samples as they are: a 16-bit source gives it the very
        // values the 16-bit calls would, a finer one keeps its resolution.
        const auto* pcm = reinterpret_cast<const int*>(planes[0]);
        const int n =
            m_channels == 2
                ? lame_encode_buffer_interleaved_int(m_gf.get(), pcm, frames, m_mp3.data(), int(m_mp3.size()))
                : lame_encode_buffer_int(m_gf.get(), pcm, nullptr, frames, m_mp3.data(), int(m_mp3.size()));
        if (n < 0)
            throw EngineFailure(EngineCode::WriteFailed, "MP3 encoding failed (" + std::to_string(n) + ")");
        m_out.write(m_mp3.data(), n);
    }

    void complete() override
    {
        const int n = lame_encode_flush(m_gf.get(), m_mp3.data(), int(m_mp3.size()));
        if (n < 0)
            throw EngineFailure(EngineCode::WriteFailed, "MP3 encoding failed (" + std::to_string(n) + ")");
        m_out.write(m_mp3.data(), n);
        if (m_tag) { // the first frame was reserved for the Xing/Info header, now complete
            const size_t tag = lame_get_lametag_frame(m_gf.get(), m_mp3.data(), m_mp3.size());
            if (tag > 0 && tag <= m_mp3.size()) {
                m_out.seek(m_audioStart);
                m_out.write(m_mp3.data(), static_cast<int64_t>(tag));
            }
        }
        m_out.commit();
    }

  private:
    static constexpr int kChunk = 4608; // four MPEG-1 frames

    AtomicOutput m_out;
    LamePtr m_gf;
    int m_channels;
    bool m_tag;
    std::vector<unsigned char> m_mp3;
    int64_t m_audioStart = 0; // where the first MPEG frame begins, after the ID3v2 tag
};

} // namespace

std::unique_ptr<AudioSink> createSink(const OutputSpec& spec, const std::string& path, const Tags& tags)
{
    switch (spec.kind) {
    case OutputKind::Mp3: {
        LamePtr gf = openLame(spec.mp3);
        setId3Tags(gf.get(), tags);
        return std::make_unique<LameSink>(std::move(gf), spec.mp3, path);
    }
    case OutputKind::Vox:
        return std::make_unique<VoxSink>(spec, path);
    default: {
        const EncoderChoice c = choose(spec);
        return std::make_unique<FfmpegSink>(openEncoder(spec, c), c.muxer, path, tags);
    }
    }
}

bool encoderOpens(const OutputSpec& spec)
{
    try {
        switch (spec.kind) {
        case OutputKind::Mp3:
            openLame(spec.mp3);
            return true;
        case OutputKind::Vox:
            return true;
        default:
            openEncoder(spec, choose(spec));
            return true;
        }
    } catch (const EngineFailure&) {
        return false;
    }
}

} // namespace sabrelune::engine
