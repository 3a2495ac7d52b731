#pragma once
// The audio engine as the converter sees it: a reader and a writer (both
// IAudioFile2), the MP3 encoder options (IAudioFile2LameEnc) and the tag and
// length source (IAudioInformation2). Every call is synchronous. A failing
// call throws AudioEngineError, except Open and Create, which set ErrorCode().

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace sabrelune {

class AudioEngineError : public std::runtime_error
{
  public:
    AudioEngineError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
    int code() const noexcept { return code_; }

  private:
    int code_;
};

// File kinds passed to IAudioFile2::Create. 0 means "no known format" and
// must make Create fail.
enum class FileKind : int {
    None = 0,
    Wav = 1, // PCM, MS ADPCM, GSM 6.10, A-law and u-law in a WAV container
    Mp3 = 2,
    Vox = 3,
    G726 = 5,
    Ogg = 6,
    G723 = 8,
    Wma = 11,
    Mp2 = 12,
};

// Coding of a headerless (raw) input file.
enum class RawCoding : int {
    Pcm = 1,
    ALaw = 2,
    ULaw = 3,
    Gsm = 4,
    ImaAdpcm = 5,
    MsAdpcm = 6,
};

class IAudioFile2LameEnc
{
  public:
    virtual ~IAudioFile2LameEnc() = default;

    // The encoder's own presets 1..10, from the smallest to the best.
    virtual void ApplyPreset(int preset) = 0;

    virtual void SetMaxVbrBitrate(int kbps) = 0;
    virtual void SetVbrQuality(int quality) = 0; // 0..9
    virtual void SetVbrMethod(int method) = 0;   // -1 none, 0 default, 1 old, 2 new, 3 mtrh, 4 abr
    virtual void SetAbrBitrate(int kbps) = 0;
    virtual void SetChannelMode(int mode) = 0; // 1 stereo, 2 joint, 3 forced joint, 4 dual channel
    virtual void SetQuality(int quality) = 0;  // 0..9, 0 best
    virtual void SetVbrHeader(bool on) = 0;
    virtual void SetBitReservoir(bool on) = 0;
    virtual void SetAllowDifferentBlockTypes(bool on) = 0;
    virtual void SetShortBlocks(bool on) = 0;
    virtual void SetDeemphasis(int mode) = 0; // 0 default, 1 50/15 us, 2 CCITT J.17
    virtual void SetStrictIso(bool on) = 0;
    virtual void SetStrictMinimumBitrate(bool on) = 0;
    virtual void SetAth(int mode) = 0;    // 0 default, 1 only, 2 disabled, 3 only for short blocks
    virtual void SetLowpass(int hz) = 0;  // -1 off
    virtual void SetHighpass(int hz) = 0; // -1 off
    virtual void SetLowpassWidth(int hz) = 0;
    virtual void SetHighpassWidth(int hz) = 0;
    virtual void SetCrc(bool on) = 0;
    virtual void SetSampleRate(int hz) = 0;
    virtual void SetChannels(int channels) = 0;
    virtual void SetBitrate(int kbps) = 0;

    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    virtual int Bitrate() const = 0;
};

// One engine file object. The same interface serves as reader (Open, Read)
// and as writer (Create, Write). Samples are interleaved signed 32-bit with
// full scale at the limits of int32_t, so a 16-bit sample s travels as s << 16
// and a 24-bit sample as s << 8: every source keeps its full resolution.
class IAudioFile2
{
  public:
    virtual ~IAudioFile2() = default;

    // Reader: opens a source; 0 in ErrorCode() on success. A source with data
    // of which nothing can be decoded fails as "not an audio file".
    virtual void Open(const QString& path) = 0;
    // Writer: creates the output for a file kind. Fails (non-zero ErrorCode())
    // when no format is configured or the kind does not match the configured one.
    // When the reader of the same engine has a source open, the output carries
    // that source's tags (artist, album, genre, date...) where its container
    // holds them.
    virtual void Create(const QString& path, FileKind kind) = 0;
    virtual int ErrorCode() const = 0;
    // Why the last Open or Create failed, in the words of the system or the
    // decoder ("Permission denied", "not an audio file"), without the path;
    // empty after a success.
    virtual QString ErrorText() const = 0;
    // Writer: completes the output and puts it in place under its name.
    virtual void Close() = 0;
    // Writer: drops the output being written instead (a stopped run); no partial
    // file is left and an existing file of that name stays as it was. Objects
    // that write no file have nothing to drop.
    virtual void Discard() {}

    // Reader: the source's channel count and sample rate. One Read of
    // SourceChannels() * SourceSampleRate() values returns about a second.
    virtual int SourceChannels() const = 0;
    virtual int SourceSampleRate() const = 0;
    // Reader: the next block of at most `count` interleaved values; empty only
    // at the true end of the data. A packet that cannot be decoded is left out
    // (counted in SkippedPackets) and a partial frame at the end is dropped;
    // a source that cannot be read throws.
    virtual std::vector<int32_t> Read(int64_t count) = 0;
    // Reader: how many packets of the open source were left out so far because
    // they could not be decoded.
    virtual int64_t SkippedPackets() const { return 0; }
    // Reader: how many frames of the open source are known to be lost so far
    // where its data skips over damage the container reader passed over
    // (counted by the packets' timestamps), at SourceSampleRate().
    virtual int64_t MissingFrames() const { return 0; }
    // Reader: total length in frames; position += values read / divisor.
    virtual int64_t TotalLength() const = 0;
    virtual int PositionDivisor() const = 0;

    // Writer: the layout of the blocks that Write will receive. When the reader
    // of the same engine has a source of that channel count open, the writer
    // takes that source's channel layout too (which channel is front, rear,
    // centre), so it mixes the channels down or up by their positions.
    virtual void SetSource(int sampleRate, int channels) = 0;
    virtual void Write(std::span<const int32_t> block) = 0;

    // Which audio stream of a file to use; -1 (the start value) = the best one.
    virtual void SetStreamIndex(int index) = 0;

    // Format set-up. Writer: the output format; each setter replaces the last.
    // Reader: SetVoxFormat, SetG723Format, SetG726Format and SetRawInputFormat
    // each record the parameters of their own kind of headerless input (known
    // by its extension); they do not replace one another, and all four are set
    // before every conversion.
    virtual void ClearFormat() = 0; // unconfigured: the next Create fails
    virtual void SetWavFormat(int sampleRate, int channels, int bits) = 0;
    virtual void SetRawInputFormat(RawCoding coding, int sampleRate, int channels, int bits) = 0;
    virtual void SetALawFormat(int sampleRate, int channels) = 0;
    virtual void SetULawFormat(int sampleRate, int channels) = 0;
    virtual void SetAdpcmFormat(int sampleRate, int channels) = 0;
    virtual void SetGsmFormat(int sampleRate) = 0;
    virtual void SetVoxFormat(int sampleRate) = 0;
    virtual void SetMp2Format(int sampleRate, int kbps, int channels) = 0;
    virtual bool IsMp2Supported(int sampleRate, int kbps, int channels) = 0;
    // Takes the encoder options as they are now (they are copied).
    virtual void SetMp3Format(const IAudioFile2LameEnc& options) = 0;
    // minKbps and maxKbps 0 = none; quality -1 = average bit rate, else
    // 0..1000 (tenths of a percent) for quality-based variable rate.
    virtual void SetOggFormat(int sampleRate, int channels, int kbps, int minKbps, int maxKbps,
                              int quality) = 0;
    virtual bool IsOggSupported(int sampleRate, int channels, int kbps, int minKbps, int maxKbps) = 0;
    // WMA profiles: 36, 23, 16, 13, 11, 10, 8 (see the preset table of the settings).
    virtual void SetWmaFormat(int profile) = 0;
    virtual void SetG723Format(int sampleRate, int bits) = 0; // 3 or 5 bits
    virtual void SetG726Format(int sampleRate, int bits) = 0; // 2..5 bits
};

// Tags and length of a file, for the file list.
class IAudioInformation2
{
  public:
    virtual ~IAudioInformation2() = default;

    virtual void SetStreamIndex(int index) = 0; // -1 = the best stream
    // Throws AudioEngineError when the file cannot be described; its text
    // says why, without the path.
    virtual void Open(const QString& path) = 0;
    virtual int32_t LengthMs() const = 0;
    virtual QString PropertiesText() const = 0;
    virtual QString Artist() const = 0;
    virtual QString Album() const = 0;
    virtual QString Genre() const = 0;
    virtual int32_t Year() const = 0;
};

// The four engine objects the main window owns.
struct AudioEngine
{
    std::unique_ptr<IAudioFile2> reader;
    std::unique_ptr<IAudioFile2> writer;
    std::unique_ptr<IAudioFile2LameEnc> lameEnc;
    std::unique_ptr<IAudioInformation2> information;
};

} // namespace sabrelune
