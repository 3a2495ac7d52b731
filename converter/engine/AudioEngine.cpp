/*
 * Wires a reader and a writer file object, an MP3 options object and an information object into
 * one AudioEngine. The reader and the information object share one set of headerless-input
 * parameters, while the writer has its own. When the reader opens a source, it publishes that
 * source's channel count, speaker mask and tags into a shared OpenSourceLayout, and the writer
 * takes the mask and tags from there. Open and Create report failure through ErrorCode and
 * ErrorText, whereas Read, Write and the format setters can throw. A format must be set before
 * Create, and SetSource may come before or after it.
 */
#include "AudioEngine.h"

#include "AudioSink.h"
#include "AudioSource.h"
#include "EngineFailure.h"
#include "MediaInfo.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace sabrelune {

namespace {

using engine::EngineCode;
using engine::EngineFailure;
using engine::OutputSpec;

// QString::toStdString yields UTF-8, so the engine receives paths as UTF-8 bytes.
std::string utf8(const QString& path)
{
    return path.toStdString();
}

// Collects MP3 settings into one Mp3Options; each setter forwards to it. SetMp3Format reads the
// whole object only when it is given this type.
class LameEnc final : public IAudioFile2LameEnc
{
  public:
    const engine::Mp3Options& options() const { return m_o; }

    void ApplyPreset(int preset) override { m_o.applyPreset(preset); }
    void SetMaxVbrBitrate(int kbps) override { m_o.setMaxVbrKbps(kbps); }
    void SetVbrQuality(int quality) override { m_o.setVbrQuality(quality); }
    void SetVbrMethod(int method) override { m_o.setVbrMethod(method); }
    void SetAbrBitrate(int kbps) override { m_o.setAbrKbps(kbps); }
    void SetChannelMode(int mode) override { m_o.setMode(mode); }
    void SetQuality(int quality) override { m_o.setQuality(quality); }
    void SetVbrHeader(bool on) override { m_o.vbrHeader = on; }
    void SetBitReservoir(bool on) override { m_o.reservoir = on; }
    void SetAllowDifferentBlockTypes(bool on) override { m_o.diffShortBlocks = on; }
    void SetShortBlocks(bool on) override { m_o.shortBlocks = on; }
    void SetDeemphasis(int mode) override { m_o.setDeemphasis(mode); }
    void SetStrictIso(bool on) override { m_o.strictIso = on; }
    void SetStrictMinimumBitrate(bool on) override { m_o.strictMinimum = on; }
    void SetAth(int mode) override { m_o.setAth(mode); }
    void SetLowpass(int hz) override { m_o.setLowpass(hz); }
    void SetHighpass(int hz) override { m_o.setHighpass(hz); }
    void SetLowpassWidth(int hz) override { m_o.setLowpassWidth(hz); }
    void SetHighpassWidth(int hz) override { m_o.setHighpassWidth(hz); }
    void SetCrc(bool on) override { m_o.crc = on; }
    void SetSampleRate(int hz) override { m_o.setSampleRate(hz); }
    void SetChannels(int channels) override { m_o.setChannels(channels); }
    void SetBitrate(int kbps) override { m_o.setKbps(kbps); }

    int SampleRate() const override { return m_o.sampleRate; }
    int Channels() const override { return m_o.channels; }
    int Bitrate() const override { return m_o.kbps; }

  private:
    engine::Mp3Options m_o;
};

// What the writer of the same engine takes from the source the reader has open: its speaker
// positions (SetSource carries only a channel count) and its tags.
struct OpenSourceLayout
{
    // A zero count and a zero mask mean no source is open, which is what closeSource leaves
    // behind.
    int channels = 0;
    uint64_t mask = 0;
    engine::Tags tags;
};

// One file object in either role: as reader it opens and reads sources (using the shared
// headerless-input parameters), as writer it creates and writes outputs in its configured format.
class AudioFile final : public IAudioFile2
{
  public:
    // publishes: where this object, as reader, tells the layout of the source it opens;
    // follows: the layout this object, as writer, takes for its source. Either may be empty.
    AudioFile(std::shared_ptr<engine::HeaderlessInput> input, std::shared_ptr<OpenSourceLayout> publishes,
              std::shared_ptr<const OpenSourceLayout> follows)
        : m_input(std::move(input)), m_publishedLayout(std::move(publishes)),
          m_followedLayout(std::move(follows))
    {
    }

    // The previous source is closed first, so a failed open leaves nothing open and the published
    // layout empty; the error is stored, not thrown.
    void Open(const QString& path) override
    {
        closeSource();
        setError(0, {});
        try {
            m_source = engine::openAudioSource(utf8(path), *m_input, m_streamIndex);
            // Only the reader is given a layout to publish into.
            if (m_publishedLayout)
                *m_publishedLayout = {m_source->channels(), m_source->channelMask(), m_source->tags()};
        } catch (const AudioEngineError& e) {
            setError(e.code(), e.what());
        }
    }

    void Create(const QString& path, FileKind kind) override
    {
        // Destroying the sink without finish drops the output unfinished.
        m_sink.reset(); // an output left unfinished is dropped, never completed
        m_writeFailed = false;
        setError(0, {});
        if (!m_format) {
            setError(static_cast<int>(EngineCode::NoFormat), "no output format is set");
            return;
        }
        // The requested kind must match the kind of the configured format; for example, the
        // format's own kind with another file kind is refused.
        if (static_cast<int>(kind) != engine::fileKindOf(m_format->kind)) {
            setError(static_cast<int>(EngineCode::KindMismatch),
                     "the file kind is not that of the output format");
            return;
        }
        try {
            // The reader, or a writer whose reader has nothing open, writes no tags.
            m_sink = engine::createSink(*m_format, utf8(path),
                                        m_followedLayout ? m_followedLayout->tags : engine::Tags{});
            // If SetSource came first, the new sink gets that shape now; otherwise it keeps the
            // shape its constructor gave it, the output's own rate and channels, until SetSource.
            if (m_sourceRate > 0)
                m_sink->setSource(m_sourceRate, m_sourceChannels, m_sourceMask);
        } catch (const AudioEngineError& e) {
            // This also drops a created sink whose setSource threw.
            m_sink.reset();
            setError(e.code(), e.what());
        }
    }

    int ErrorCode() const override { return m_error; }
    QString ErrorText() const override { return m_errorText; }

    // The sink is moved out before finish, so m_sink is empty afterwards even when finish throws.
    void Close() override
    {
        closeSource();
        auto sink = std::move(m_sink);
        // An output whose writing failed is dropped: a damaged file must not look converted.
        if (sink && !m_writeFailed)
            sink->finish();
    }

    // Unlike Close, nothing is finished, whatever happened while writing.
    void Discard() override
    {
        m_sink.reset();
        closeSource();
    }

    int SourceChannels() const override { return m_source ? m_source->channels() : 0; }
    int SourceSampleRate() const override { return m_source ? m_source->sampleRate() : 0; }

    // The count is in samples and is cut to whole frames; for example, 4097 samples from a stereo
    // source read 2048 frames.
    std::vector<int32_t> Read(int64_t count) override
    {
        if (!m_source)
            throw EngineFailure(EngineCode::NotOpen, "no source is open");
        return m_source->read(count / m_source->channels());
    }

    int64_t SkippedPackets() const override { return m_source ? m_source->skippedPackets() : 0; }
    int64_t MissingFrames() const override { return m_source ? m_source->missingFrames() : 0; }

    int64_t TotalLength() const override { return m_source ? m_source->totalFrames() : 0; }
    // The channel count lets positions counted in samples be turned into frames.
    int PositionDivisor() const override { return m_source ? m_source->channels() : 0; }

    // The reader's mask is passed on only when the channel counts agree; for example, after a
    // 6-channel source is opened, SetSource(rate, 6) passes its mask, while SetSource(rate, 2)
    // passes 0 and the sink uses the default layout. The shape is stored so a later Create can
    // apply it.
    void SetSource(int sampleRate, int channels) override
    {
        const uint64_t mask =
            m_followedLayout && m_followedLayout->channels == channels ? m_followedLayout->mask : 0;
        if (m_sink)
            m_sink->setSource(sampleRate, channels, mask);
        m_sourceRate = sampleRate;
        m_sourceChannels = channels;
        m_sourceMask = mask;
    }

    // A failed write marks the output so Close drops it instead of finishing it, and the error
    // still reaches the caller.
    void Write(std::span<const int32_t> block) override
    {
        if (!m_sink)
            throw EngineFailure(EngineCode::NotOpen, "no output is open");
        try {
            m_sink->write(block.data(), block.size());
        } catch (...) {
            m_writeFailed = true;
            throw;
        }
    }

    void SetStreamIndex(int index) override { m_streamIndex = index; }

    void ClearFormat() override { m_format.reset(); }

    // The format setters do not catch, so an error raised while building the spec leaves them with
    // no format set.
    void SetWavFormat(int rate, int channels, int bits) override
    {
        configure([&] { return OutputSpec::wav(rate, channels, bits); });
    }
    // This changes only this object's input parameters; for the reader, these are also the
    // information object's.
    void SetRawInputFormat(RawCoding coding, int rate, int channels, int bits) override
    {
        m_input->setRaw(coding, rate, channels, bits);
    }
    void SetALawFormat(int rate, int channels) override
    {
        configure([&] { return OutputSpec::aLaw(rate, channels); });
    }
    void SetULawFormat(int rate, int channels) override
    {
        configure([&] { return OutputSpec::muLaw(rate, channels); });
    }
    void SetAdpcmFormat(int rate, int channels) override
    {
        configure([&] { return OutputSpec::msAdpcm(rate, channels); });
    }
    void SetGsmFormat(int rate) override
    {
        configure([&] { return OutputSpec::gsm(rate); });
    }
    // VOX has no header, so the same rate is also recorded for reading headerless input.
    void SetVoxFormat(int rate) override
    {
        configure([&] { return OutputSpec::vox(rate); });
        m_input->setVox(rate);
    }
    void SetMp2Format(int rate, int kbps, int channels) override
    {
        configure([&] { return OutputSpec::mp2(rate, kbps, channels); });
    }
    // This only tests whether the encoder opens with these settings; the configured format is left
    // as it was.
    bool IsMp2Supported(int rate, int kbps, int channels) override
    {
        return supported([&] { return OutputSpec::mp2(rate, kbps, channels); });
    }
    // With another implementation of the interface, only sample rate, channels and bitrate carry
    // over, and everything else keeps Mp3Options defaults.
    void SetMp3Format(const IAudioFile2LameEnc& options) override
    {
        configure([&] {
            if (const auto* own = dynamic_cast<const LameEnc*>(&options))
                return OutputSpec::mp3Of(own->options());
            engine::Mp3Options o; // another implementation shows only these three
            o.setSampleRate(options.SampleRate());
            o.setChannels(options.Channels());
            o.setKbps(options.Bitrate());
            return OutputSpec::mp3Of(o);
        });
    }
    void SetOggFormat(int rate, int channels, int kbps, int minKbps, int maxKbps, int quality) override
    {
        configure([&] { return OutputSpec::ogg(rate, channels, kbps, minKbps, maxKbps, quality); });
    }
    bool IsOggSupported(int rate, int channels, int kbps, int minKbps, int maxKbps) override
    {
        // A quality of -1 selects bitrate mode, in which the encoder is given kbps rather than a
        // quality.
        return supported([&] { return OutputSpec::ogg(rate, channels, kbps, minKbps, maxKbps, -1); });
    }
    void SetWmaFormat(int profile) override
    {
        configure([&] { return OutputSpec::wma(profile); });
    }
    void SetG723Format(int rate, int bits) override
    {
        configure([&] { return OutputSpec::g723(rate, bits); });
        m_input->setG723(rate, bits);
    }
    void SetG726Format(int rate, int bits) override
    {
        configure([&] { return OutputSpec::g726(rate, bits); });
        m_input->setG726(rate, bits);
    }

  private:
    void setError(int code, const std::string& text)
    {
        m_error = code;
        m_errorText = QString::fromStdString(text);
    }

    // Clearing the published layout keeps the writer from using the mask or tags of a source that
    // is no longer open.
    void closeSource()
    {
        m_source.reset();
        if (m_publishedLayout)
            *m_publishedLayout = {};
    }

    // A refused format leaves the writer unconfigured, so the next create fails instead of
    // writing the previous format under the new extension.
    template <typename Build> void configure(Build build)
    {
        m_format.reset();
        m_format = build();
    }

    // Errors raised while building the spec count as unsupported, just as errors from encoderOpens
    // do.
    template <typename Build> static bool supported(Build build)
    {
        try {
            return engine::encoderOpens(build());
        } catch (const AudioEngineError&) {
            return false;
        }
    }

    std::shared_ptr<engine::HeaderlessInput> m_input;
    std::shared_ptr<OpenSourceLayout> m_publishedLayout;
    std::shared_ptr<const OpenSourceLayout> m_followedLayout;
    std::optional<OutputSpec> m_format;
    std::unique_ptr<engine::AudioSource> m_source;
    std::unique_ptr<engine::AudioSink> m_sink;
    int m_error = 0;
    QString m_errorText;
    int m_streamIndex = -1;
    // Zero means SetSource has not been called, so Create leaves the sink in its constructed
    // shape.
    int m_sourceRate = 0;
    int m_sourceChannels = 0;
    uint64_t m_sourceMask = 0;
    // This is reset by each Create and set by a failed Write; Close checks it.
    bool m_writeFailed = false;
};

// Reads length, properties and tags of a file through the headerless-input parameters it shares
// with the reader, so raw input is read in both with the same settings.
class AudioInformation final : public IAudioInformation2
{
  public:
    explicit AudioInformation(std::shared_ptr<const engine::HeaderlessInput> input)
        : m_input(std::move(input))
    {
    }

    void SetStreamIndex(int index) override { m_streamIndex = index; }

    void Open(const QString& path) override
    {
        // Cleared first so that, if readMediaInfo throws, the getters show empty values rather
        // than those of the previous file.
        m_info = {};
        m_info = engine::readMediaInfo(utf8(path), *m_input, m_streamIndex);
    }

    // The length is clamped into int32 milliseconds; for example, a negative length gives 0 and
    // anything past 2147483647 ms (about 24.8 days) gives that maximum.
    int32_t LengthMs() const override
    {
        return static_cast<int32_t>(
            std::clamp<int64_t>(m_info.lengthMs, 0, std::numeric_limits<int32_t>::max()));
    }
    QString PropertiesText() const override { return QString::fromStdString(m_info.properties); }
    QString Artist() const override { return QString::fromStdString(m_info.artist); }
    QString Album() const override { return QString::fromStdString(m_info.album); }
    QString Genre() const override { return QString::fromStdString(m_info.genre); }
    int32_t Year() const override { return m_info.year; }

  private:
    std::shared_ptr<const engine::HeaderlessInput> m_input;
    engine::MediaInfo m_info;
    int m_streamIndex = -1;
};

} // namespace

AudioEngine createAudioEngine()
{
    auto shared = std::make_shared<engine::HeaderlessInput>();
    // The reader writes this layout and the writer reads it, so the writer must not create its
    // output before the reader has opened the source whose tags it should carry.
    auto layout = std::make_shared<OpenSourceLayout>();
    AudioEngine e;
    e.reader = std::make_unique<AudioFile>(shared, layout, nullptr);
    // The writer's own input parameters keep its VOX, G.723 and G.726 setters from changing how
    // the reader and the information object read headerless files.
    e.writer = std::make_unique<AudioFile>(std::make_shared<engine::HeaderlessInput>(), nullptr, layout);
    e.lameEnc = std::make_unique<LameEnc>();
    e.information = std::make_unique<AudioInformation>(shared);
    return e;
}

} // namespace sabrelune
