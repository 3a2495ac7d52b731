#include "AudioSource.h"

#include "FfmpegUtil.h"
#include "OggPages.h"

extern "C" {
#include <libavutil/avstring.h>
}
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sabrelune::engine {

const std::string* findTag(const Tags& tags, const char* key)
{
    const auto it = std::find_if(tags.begin(), tags.end(), [key](const auto& tag) {
        return av_strcasecmp(tag.first.c_str(), key) == 0;
    });
    return it != tags.end() ? &it->second : nullptr;
}

Tags carriedTags(const AVDictionary* file, const AVDictionary* stream)
{
    // Facts of the source's own encoding, wrong for any new one.
    static constexpr const char* kNotCarried[] = {"encoder",     "iTunSMPB",      "iTunNORM",
                                                  "major_brand", "minor_version", "compatible_brands"};
    const auto carried = [](const char* key) {
        return std::none_of(std::begin(kNotCarried), std::end(kNotCarried),
                            [key](const char* skip) { return av_strcasecmp(key, skip) == 0; });
    };
    Tags tags;
    for (const AVDictionary* dict : {file, stream}) {
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            if (carried(e->key) && *e->value && !findTag(tags, e->key))
                tags.emplace_back(e->key, e->value);
    }
    return tags;
}

// ---------------------------------------------------------------- AudioSource

void AudioSource::setShape(int rate, int channels, int64_t totalFrames, uint64_t channelMask)
{
    m_rate = rate;
    m_channels = channels;
    m_channelMask = channelMask;
    m_totalFrames = std::max<int64_t>(0, totalFrames);
}

std::vector<int32_t> AudioSource::read(int64_t maxFrames)
{
    const size_t ch = static_cast<size_t>(m_channels);
    const size_t want = static_cast<size_t>(std::max<int64_t>(1, maxFrames)) * ch;
    while (!m_ended && m_pending.size() - m_pendingStart < want) {
        if (!decodeMore(m_pending))
            m_ended = true;
    }
    const size_t available = (m_pending.size() - m_pendingStart) / ch * ch;
    const size_t take = std::min(want, available);
    std::vector<int32_t> block(m_pending.begin() + static_cast<ptrdiff_t>(m_pendingStart),
                               m_pending.begin() + static_cast<ptrdiff_t>(m_pendingStart + take));
    m_pendingStart += take;
    if (m_pendingStart == m_pending.size()) {
        m_pending.clear();
        m_pendingStart = 0;
    } else if (m_pendingStart > 0) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(m_pendingStart));
        m_pendingStart = 0;
    }
    m_framesDelivered += static_cast<int64_t>(take / ch);
    // Once the data ran out the true length is known; the container's figure was an estimate.
    if (m_ended && take == 0)
        m_totalFrames = m_framesDelivered;
    return block;
}

void AudioSource::requireDecodable()
{
    const size_t frame = static_cast<size_t>(m_channels);
    while (!m_ended && m_pending.size() - m_pendingStart < frame) {
        if (!decodeMore(m_pending))
            m_ended = true;
    }
    if (m_ended && m_pending.size() - m_pendingStart < frame && m_skipped > 0)
        throw EngineFailure(EngineCode::NotAudio, "not an audio file");
}

namespace {

// ------------------------------------------------- decoded frames to interleaved 32-bit

// Turns decoder frames of any sample format into interleaved 32-bit samples at the frame's own
// rate and channel count, keeping every bit the decoder gives; rebuilt when a decoder changes
// its output format mid-stream.
class FrameToS32
{
  public:
    FrameToS32() = default;
    FrameToS32(const FrameToS32&) = delete;
    FrameToS32& operator=(const FrameToS32&) = delete;
    ~FrameToS32() { av_channel_layout_uninit(&m_layout); }

    void append(const AVFrame* frame, std::vector<int32_t>& out)
    {
        const int ch = frame->ch_layout.nb_channels;
        const size_t n = static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(ch);
        const size_t old = out.size();
        if (frame->format == AV_SAMPLE_FMT_S32) {
            out.resize(old + n);
            std::memcpy(out.data() + old, frame->data[0], n * sizeof(int32_t));
            return;
        }
        if (frame->format == AV_SAMPLE_FMT_S16) { // the most common decoder output, widened in place
            out.resize(old + n);
            const auto* in = reinterpret_cast<const int16_t*>(frame->data[0]);
            std::transform(in, in + n, out.begin() + static_cast<ptrdiff_t>(old),
                           [](int16_t v) { return int32_t(v) * 65536; });
            return;
        }
        ensure(frame);
        out.resize(old + n);
        uint8_t* dst[] = {reinterpret_cast<uint8_t*>(out.data() + old)};
        const int got = swr_convert(m_swr.get(), dst, frame->nb_samples,
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got < 0)
            throw EngineFailure(EngineCode::DecodeFailed, "sample conversion failed: " + avErrorText(got));
        out.resize(old + static_cast<size_t>(got) * static_cast<size_t>(ch));
    }

  private:
    void ensure(const AVFrame* frame)
    {
        if (m_swr && m_format == frame->format && m_rate == frame->sample_rate &&
            av_channel_layout_compare(&m_layout, &frame->ch_layout) == 0)
            return;
        av_channel_layout_uninit(&m_layout);
        av_channel_layout_copy(&m_layout, &frame->ch_layout);
        m_format = frame->format;
        m_rate = frame->sample_rate;
        SwrContext* raw = nullptr;
        avCheck(swr_alloc_set_opts2(&raw, &m_layout, AV_SAMPLE_FMT_S32, m_rate, &m_layout,
                                    static_cast<AVSampleFormat>(m_format), m_rate, 0, nullptr),
                EngineCode::DecodeFailed, "sample conversion");
        m_swr.reset(raw);
        avCheck(swr_init(m_swr.get()), EngineCode::DecodeFailed, "sample conversion");
    }

    SwrPtr m_swr;
    AVChannelLayout m_layout{};
    int m_format = -1;
    int m_rate = 0;
};

// The positions of a decoder's channels, when it names them in FFmpeg's usual order.
uint64_t channelMaskOf(const AVChannelLayout& layout)
{
    return layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
}

int64_t framesOf(int64_t duration, AVRational timeBase, int rate)
{
    if (duration == AV_NOPTS_VALUE || duration <= 0)
        return 0;
    return av_rescale_q(duration, timeBase, AVRational{1, rate});
}

// A source decoded by an FFmpeg decoder: subclasses feed it packets, this drains its frames.
class DecodingSource : public AudioSource
{
  protected:
    DecodingSource() : m_packet(makePacket()), m_frame(makeFrame()) {}

    // Sends the next packet to the decoder, or calls flush() when the input is used up.
    virtual void feed() = 0;

    void flush()
    {
        avCheck(avcodec_send_packet(m_dec.get(), nullptr), EngineCode::DecodeFailed, "decoding failed");
        m_flushed = true;
    }

    // The decoder drops a packet it fails on; the source goes on with the next one, as
    // the usual players and converters do, and counts what it left out.
    void send(AVPacket* packet)
    {
        const int sent = avcodec_send_packet(m_dec.get(), packet);
        av_packet_unref(packet);
        if (sent < 0)
            skipDamaged(sent);
    }

    bool decodeMore(std::vector<int32_t>& out) override
    {
        for (;;) {
            bool gotAny = false;
            const bool more = drain(out, gotAny);
            if (gotAny)
                return true;
            if (!more || m_flushed) { // the decoder's end, or nothing more after the flush
                if (!m_endNoted) {
                    m_endNoted = true;
                    noteEnd();
                }
                return false;
            }
            feed();
        }
    }

    // Each decoded frame, before its samples are taken; and the end of the data, once.
    virtual void noteFrame(const AVFrame* /*frame*/) {}
    virtual void noteEnd() {}

    CodecContextPtr m_dec;
    PacketPtr m_packet;

  private:
    // A decoding error counts as one packet left out, unless it is no fault of the data.
    void skipDamaged(int err)
    {
        if (err == AVERROR(ENOMEM) || err == AVERROR(EAGAIN))
            avCheck(err, EngineCode::DecodeFailed, "decoding failed");
        countSkipped();
    }

    // Takes every frame the decoder has ready. False once the decoder reports its end.
    bool drain(std::vector<int32_t>& out, bool& gotAny)
    {
        for (;;) {
            const int err = avcodec_receive_frame(m_dec.get(), m_frame.get());
            if (err == AVERROR(EAGAIN))
                return true;
            if (err == AVERROR_EOF)
                return false;
            if (err < 0) { // the packet it failed on is gone; ask for the next one
                skipDamaged(err);
                return true;
            }
            if (m_frame->nb_samples > 0) {
                noteFrame(m_frame.get());
                m_conv.append(m_frame.get(), out);
                gotAny = true;
            }
            av_frame_unref(m_frame.get());
        }
    }

    FramePtr m_frame;
    FrameToS32 m_conv;
    bool m_flushed = false;
    bool m_endNoted = false;
};

// ---------------------------------------------------------------- demuxed sources

class DemuxedSource final : public DecodingSource
{
  public:
    DemuxedSource(const std::string& path, const AVInputFormat* format, AVDictionary* options,
                  int streamIndex = -1)
        : DemuxedSource(openContainer(path, format, options), streamIndex)
    {
    }

    DemuxedSource(InputContextPtr fmt, int streamIndex) : m_fmt(std::move(fmt))
    {
        m_stream = chooseAudioStream(m_fmt.get(), streamIndex);
        const AVCodecID codecId = m_fmt->streams[m_stream]->codecpar->codec_id;
        const AVCodec* codec = avcodec_find_decoder(codecId);
        if (!codec)
            throw EngineFailure(EngineCode::NoDecoder,
                                std::string("no decoder for its audio (") + avcodec_get_name(codecId) + ")");
        for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
            if (static_cast<int>(i) != m_stream)
                m_fmt->streams[i]->discard = AVDISCARD_ALL;

        const AVStream* st = m_fmt->streams[m_stream];
        m_dec.reset(avcodec_alloc_context3(codec));
        if (!m_dec)
            throw EngineFailure(EngineCode::NoDecoder, "out of memory");
        avCheck(avcodec_parameters_to_context(m_dec.get(), st->codecpar), EngineCode::NoDecoder,
                "the decoder");
        m_dec->pkt_timebase = st->time_base;
        avCheck(avcodec_open2(m_dec.get(), codec, nullptr), EngineCode::NoDecoder, "the decoder");

        const int rate = m_dec->sample_rate;
        const int channels = m_dec->ch_layout.nb_channels;
        if (rate <= 0 || channels <= 0)
            throw EngineFailure(EngineCode::NotAudio, "its audio stream has no rate or channels");
        int64_t total = framesOf(st->duration, st->time_base, rate);
        if (total == 0)
            total = framesOf(m_fmt->duration, AVRational{1, AV_TIME_BASE}, rate);
        setShape(rate, channels, total, channelMaskOf(m_dec->ch_layout));
        setTags(carriedTags(m_fmt->metadata, st->metadata));
    }

    // Sets the length for a headerless coding whose frame count follows from the file size
    // alone; the raw demuxers estimate it from a bit rate they assume for one sample rate only.
    void setFramesFromCodeSize(const std::string& path, int bitsPerFrame)
    {
        std::error_code ec;
        const auto size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
        setShape(sampleRate(), channels(), ec ? 0 : size * 8 / bitsPerFrame, channelMask());
    }

  protected:
    void feed() override
    {
        const int err = av_read_frame(m_fmt.get(), m_packet.get());
        if (err == AVERROR_EOF) {
            flush();
            return;
        }
        // A container the demuxer cannot follow further ends there, with what was decoded.
        if (err == AVERROR_INVALIDDATA) {
            countSkipped();
            flush();
            return;
        }
        avCheck(err, EngineCode::DecodeFailed, "reading the source failed");
        if (m_packet->stream_index == m_stream) {
            noteGap(m_packet.get());
            if (m_packet->pos >= 0) {
                if (m_firstPacketPos < 0)
                    m_firstPacketPos = m_packet->pos;
                m_lastPacketPos = m_packet->pos;
            }
            send(m_packet.get());
        } else {
            av_packet_unref(m_packet.get());
        }
    }

  private:
    // A demuxer passes over what it cannot read without a word: the Ogg demuxer drops a page that
    // fails its checksum, the FLAC parser data it cannot sync to. The packet after such a loss
    // starts later than the one before it ended; that jump is counted as missing time. A jump of
    // a tick or two is the rounding of a coarse time base (milliseconds in Matroska and ASF).
    void noteGap(const AVPacket* packet)
    {
        const int64_t start = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (start == AV_NOPTS_VALUE) {
            m_nextStart = AV_NOPTS_VALUE;
            return;
        }
        const AVRational timeBase = m_fmt->streams[m_stream]->time_base;
        constexpr int64_t kRoundingTicks = 2;
        if (m_nextStart != AV_NOPTS_VALUE && start - m_nextStart > kRoundingTicks)
            countMissing(av_rescale_q(start - m_nextStart, timeBase, AVRational{1, sampleRate()}));
        m_nextStart = packet->duration > 0 ? start + packet->duration : AV_NOPTS_VALUE;
    }

    void noteFrame(const AVFrame* frame) override
    {
        if (m_firstFrameStart == AV_NOPTS_VALUE && frame->best_effort_timestamp != AV_NOPTS_VALUE)
            m_firstFrameStart =
                av_rescale_q(frame->best_effort_timestamp, m_fmt->streams[m_stream]->time_base,
                             AVRational{1, sampleRate()});
    }

    // The Ogg demuxer drops a page that fails its checksum without a word, and the timestamps of
    // the packets around it show the loss only between two packets. Pages lost before the first
    // packet read leave the first sound later than the stream's start (which, with intact first
    // pages, may well lie after zero, in a stream recorded from the middle of a broadcast); pages
    // lost after the last one leave the stream short of the granule position its last page gives.
    void noteEnd() override
    {
        if (std::strcmp(m_fmt->iformat->name, "ogg") != 0 || !m_fmt->url || m_firstPacketPos < 0)
            return;
        const std::string path = m_fmt->url;
        if (m_firstFrameStart > 0 && scanOggPages(path, 0, m_firstPacketPos).damaged())
            countMissing(m_firstFrameStart);
        // The last packet was read from an intact page of the stream, where the scan begins.
        countMissing(av_rescale_q(oggFramesLostAtEnd(scanOggPages(path, m_lastPacketPos)),
                                  m_fmt->streams[m_stream]->time_base, AVRational{1, sampleRate()}));
    }

    InputContextPtr m_fmt;
    int m_stream = -1;
    int64_t m_nextStart = AV_NOPTS_VALUE; // where the packet after the last one should start
    int64_t m_firstPacketPos = -1;        // where the stream's first and last packets were read
    int64_t m_lastPacketPos = -1;
    int64_t m_firstFrameStart = AV_NOPTS_VALUE; // in frames
};

// ------------------------------------------- raw ADPCM blocks without a demuxer

// IMA and Microsoft ADPCM have no raw demuxer: the file is cut into blocks of the size the
// WAV form of these codings uses and each block is decoded as one packet.
class AdpcmBlockSource final : public DecodingSource
{
  public:
    AdpcmBlockSource(const std::string& path, const HeaderlessInput& in) : m_file(path, std::ios::binary)
    {
        if (!m_file)
            throw EngineFailure(EngineCode::FileNotFound, "cannot be read");
        const bool ima = in.rawCoding == RawCoding::ImaAdpcm;
        const AVCodec* codec = avcodec_find_decoder(ima ? AV_CODEC_ID_ADPCM_IMA_WAV : AV_CODEC_ID_ADPCM_MS);
        if (!codec)
            throw EngineFailure(EngineCode::NoDecoder, "no ADPCM decoder");
        m_dec.reset(avcodec_alloc_context3(codec));
        if (!m_dec)
            throw EngineFailure(EngineCode::NoDecoder, "out of memory");
        const int ch = in.rawChannels;
        m_blockAlign = 256 * ch * std::max(1, in.rawRate / 11025);
        const int bits = ima ? in.rawBits : 4;
        m_dec->sample_rate = in.rawRate;
        m_dec->ch_layout = defaultLayout(ch);
        m_dec->block_align = m_blockAlign;
        m_dec->bits_per_coded_sample = bits;
        avCheck(avcodec_open2(m_dec.get(), codec, nullptr), EngineCode::NoDecoder, "the ADPCM decoder");

        const int64_t perBlock = ima ? (int64_t(m_blockAlign) - 4 * ch) * 8 / (int64_t(bits) * ch) + 1
                                     : (int64_t(m_blockAlign) - 7 * ch) * 2 / ch + 2;
        std::error_code ec;
        const auto size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
        setShape(in.rawRate, ch, ec ? 0 : size / m_blockAlign * perBlock);
    }

  protected:
    void feed() override
    {
        avCheck(av_new_packet(m_packet.get(), m_blockAlign), EngineCode::DecodeFailed, "out of memory");
        m_file.read(reinterpret_cast<char*>(m_packet->data), m_blockAlign);
        const auto got = m_file.gcount();
        if (m_file.bad())
            throw EngineFailure(EngineCode::DecodeFailed, "reading the source failed");
        // A trailing piece shorter than a block header holds no samples.
        if (got < 8 * m_dec->ch_layout.nb_channels) {
            av_packet_unref(m_packet.get());
            flush();
            return;
        }
        av_shrink_packet(m_packet.get(), static_cast<int>(got));
        send(m_packet.get());
    }

  private:
    std::ifstream m_file;
    int m_blockAlign = 0;
};

// ---------------------------------------------------------------- VOX through libsndfile

class VoxSource final : public AudioSource
{
  public:
    VoxSource(const std::string& path, int rate)
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM;
        m_file = sf_open(path.c_str(), SFM_READ, &info);
        if (!m_file)
            throw EngineFailure(EngineCode::FileNotFound, sf_strerror(nullptr));
        setShape(rate, 1, info.frames);
    }
    ~VoxSource() override { sf_close(m_file); }

  protected:
    bool decodeMore(std::vector<int32_t>& out) override
    {
        constexpr sf_count_t kChunk = 8192;
        const size_t old = out.size();
        out.resize(old + kChunk);
        const sf_count_t got = sf_readf_int(m_file, out.data() + old, kChunk);
        out.resize(old + static_cast<size_t>(std::max<sf_count_t>(0, got)));
        if (got > 0)
            return true;
        if (sf_error(m_file) != SF_ERR_NO_ERROR)
            throw EngineFailure(EngineCode::DecodeFailed,
                                std::string("reading the source failed: ") + sf_strerror(m_file));
        return false;
    }

  private:
    SNDFILE* m_file = nullptr;
};

// ---------------------------------------------------------------- choosing a back end

AVDictionary* rawOptions(int rate, int channels)
{
    AVDictionary* opts = nullptr;
    av_dict_set_int(&opts, "sample_rate", rate, 0);
    if (channels > 0)
        av_dict_set(&opts, "ch_layout", channels == 1 ? "mono" : "stereo", 0);
    return opts;
}

AVDictionary* g726Options(int rate, int bits)
{
    AVDictionary* opts = nullptr;
    av_dict_set_int(&opts, "sample_rate", rate, 0);
    av_dict_set_int(&opts, "code_size", bits, 0);
    return opts;
}

const AVInputFormat* demuxer(const char* name)
{
    const AVInputFormat* f = av_find_input_format(name);
    if (!f)
        throw EngineFailure(EngineCode::NoDecoder, std::string("no demuxer ") + name);
    return f;
}

// G.723 and G.726 codes are one mono sample each, so the file size gives the length at any rate.
std::unique_ptr<AudioSource> openG72x(const std::string& path, int rate, int bits)
{
    auto source = std::make_unique<DemuxedSource>(path, demuxer("g726"), g726Options(rate, bits));
    source->setFramesFromCodeSize(path, bits);
    return source;
}

const char* pcmDemuxerFor(int bits)
{
    switch (bits) {
    case 8:
        return "u8";
    case 24:
        return "s24le";
    case 32:
        return "s32le";
    default:
        return "s16le";
    }
}

// Why a container could not be opened: what the system says when the file could not be read,
// else the demuxers did not recognise its content, whichever error code they chose for that
// ("Invalid argument" for a text named .mp3, "Invalid data found" for random bytes).
[[noreturn]] void raiseOpenFailure(int err)
{
    for (const int systemError : {ENOENT, EACCES, EPERM, EIO, ENOMEM, EMFILE, ENFILE})
        if (err == AVERROR(systemError))
            throw EngineFailure(EngineCode::FileNotFound, avErrorText(err));
    throw EngineFailure(EngineCode::NotAudio, "not an audio file");
}

// The back end for path: a headerless kind by its extension, else FFmpeg's probing.
std::unique_ptr<AudioSource> openUndecoded(const std::string& path, const HeaderlessInput& in,
                                           int streamIndex)
{
    switch (headerlessKindOf(path)) {
    case HeaderlessKind::Vox:
        return std::make_unique<VoxSource>(path, in.voxRate);
    case HeaderlessKind::G723:
        return openG72x(path, in.g723Rate, in.g723Bits);
    case HeaderlessKind::G726:
        return openG72x(path, in.g726Rate, in.g726Bits);
    case HeaderlessKind::Raw:
        switch (in.rawCoding) {
        case RawCoding::Pcm:
            return std::make_unique<DemuxedSource>(path, demuxer(pcmDemuxerFor(in.rawBits)),
                                                   rawOptions(in.rawRate, in.rawChannels));
        case RawCoding::ALaw:
            return std::make_unique<DemuxedSource>(path, demuxer("alaw"),
                                                   rawOptions(in.rawRate, in.rawChannels));
        case RawCoding::ULaw:
            return std::make_unique<DemuxedSource>(path, demuxer("mulaw"),
                                                   rawOptions(in.rawRate, in.rawChannels));
        case RawCoding::Gsm: // GSM 06.10 is mono by definition
            return std::make_unique<DemuxedSource>(path, demuxer("gsm"), rawOptions(in.rawRate, 0));
        case RawCoding::ImaAdpcm:
        case RawCoding::MsAdpcm:
            return std::make_unique<AdpcmBlockSource>(path, in);
        }
        break;
    case HeaderlessKind::None:
        break;
    }
    return std::make_unique<DemuxedSource>(path, nullptr, nullptr, streamIndex);
}

} // namespace

void requireFile(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec)
        throw EngineFailure(EngineCode::FileNotFound, ec.message());
    if (!std::filesystem::is_regular_file(status))
        throw EngineFailure(EngineCode::FileNotFound, "not a file");
}

InputContextPtr openContainer(const std::string& path, const AVInputFormat* format, AVDictionary* options)
{
    AVFormatContext* raw = nullptr;
    const int err = avformat_open_input(&raw, path.c_str(), format, &options);
    av_dict_free(&options);
    if (err < 0)
        raiseOpenFailure(err);
    InputContextPtr fmt(raw);
    const int found = avformat_find_stream_info(fmt.get(), nullptr);
    if (found < 0)
        raiseOpenFailure(found);
    return fmt;
}

int chooseAudioStream(AVFormatContext* fmt, int streamIndex)
{
    if (streamIndex >= 0) {
        if (static_cast<unsigned>(streamIndex) >= fmt->nb_streams ||
            fmt->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            throw EngineFailure(EngineCode::NotAudio,
                                "stream " + std::to_string(streamIndex) + " is not an audio stream");
        return streamIndex;
    }
    // A text may well pass for a picture or a subtitle, but it holds no sound.
    const int best = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (best < 0)
        throw EngineFailure(EngineCode::NotAudio, "not an audio file");
    return best;
}

std::unique_ptr<AudioSource> openDemuxedSource(InputContextPtr fmt, int stream)
{
    auto source = std::make_unique<DemuxedSource>(std::move(fmt), stream);
    source->requireDecodable();
    return source;
}

std::unique_ptr<AudioSource> openAudioSource(const std::string& path, const HeaderlessInput& in,
                                             int streamIndex)
{
    quietFfmpegLog();
    requireFile(path);
    auto source = openUndecoded(path, in, streamIndex);
    source->requireDecodable();
    return source;
}

} // namespace sabrelune::engine
