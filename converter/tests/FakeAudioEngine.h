#pragma once
// Recording fakes of the engine interfaces: every call is appended to a
// shared log as one line such as "W.WAV(44100,2,16)"; the support tests
// answer from settable flags.

#include "engine/IAudioEngine.h"

#include <memory>

#include <QMap>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace sabrelune::fakes {

using CallLog = std::vector<std::string>;

class TFakeLameEnc final : public IAudioFile2LameEnc
{
  public:
    explicit TFakeLameEnc(CallLog& log) : log_(log) {}

    void ApplyPreset(int preset) override;
    void SetMaxVbrBitrate(int kbps) override;
    void SetVbrQuality(int quality) override;
    void SetVbrMethod(int method) override;
    void SetAbrBitrate(int kbps) override;
    void SetChannelMode(int mode) override;
    void SetQuality(int quality) override;
    void SetVbrHeader(bool on) override;
    void SetBitReservoir(bool on) override;
    void SetAllowDifferentBlockTypes(bool on) override;
    void SetShortBlocks(bool on) override;
    void SetDeemphasis(int mode) override;
    void SetStrictIso(bool on) override;
    void SetStrictMinimumBitrate(bool on) override;
    void SetAth(int mode) override;
    void SetLowpass(int hz) override;
    void SetHighpass(int hz) override;
    void SetLowpassWidth(int hz) override;
    void SetHighpassWidth(int hz) override;
    void SetCrc(bool on) override;
    void SetSampleRate(int hz) override;
    void SetChannels(int channels) override;
    void SetBitrate(int kbps) override;
    int SampleRate() const override { return sampleRate; }
    int Channels() const override { return channels; }
    int Bitrate() const override { return bitrate; }

    int sampleRate = 44100;
    int channels = 2;
    int bitrate = 128;
    // As the encoder does: a quality outside 0..9 is an engine error.
    bool refuseOutOfRange = false;

  private:
    CallLog& log_;
};

class TFakeAudioFile final : public IAudioFile2
{
  public:
    // `prefix` names the object in the log: "R" or "W".
    TFakeAudioFile(CallLog& log, std::string prefix) : log_(log), prefix_(std::move(prefix)) {}

    void Open(const QString& path) override;
    void Create(const QString& path, FileKind kind) override;
    int ErrorCode() const override { return errorCode; }
    QString ErrorText() const override { return errorCode != 0 ? errorText : QString(); }
    void Close() override;
    void Discard() override;
    int SourceChannels() const override { return 2; }
    int SourceSampleRate() const override { return 44100; }
    // `blocksPerFile` blocks of the asked size, then the end of the data.
    std::vector<int32_t> Read(int64_t count) override;
    int64_t TotalLength() const override
    {
        return totalLength >= 0 ? totalLength : int64_t(blocksPerFile) * 44100;
    }
    int PositionDivisor() const override { return 2; }
    int64_t SkippedPackets() const override { return skippedPacketsOf.value(opened_); }
    int64_t MissingFrames() const override { return missingFramesOf.value(opened_); }
    void SetSource(int sampleRate, int channels) override;
    void Write(std::span<const int32_t> block) override;
    void SetStreamIndex(int index) override;
    void ClearFormat() override;
    void SetWavFormat(int sampleRate, int channels, int bits) override;
    void SetRawInputFormat(RawCoding coding, int sampleRate, int channels, int bits) override;
    void SetALawFormat(int sampleRate, int channels) override;
    void SetULawFormat(int sampleRate, int channels) override;
    void SetAdpcmFormat(int sampleRate, int channels) override;
    void SetGsmFormat(int sampleRate) override;
    void SetVoxFormat(int sampleRate) override;
    void SetMp2Format(int sampleRate, int kbps, int channels) override;
    bool IsMp2Supported(int sampleRate, int kbps, int channels) override;
    void SetMp3Format(const IAudioFile2LameEnc& options) override;
    void SetOggFormat(int sampleRate, int channels, int kbps, int minKbps, int maxKbps, int quality) override;
    bool IsOggSupported(int sampleRate, int channels, int kbps, int minKbps, int maxKbps) override;
    void SetWmaFormat(int profile) override;
    void SetG723Format(int sampleRate, int bits) override;
    void SetG726Format(int sampleRate, int bits) override;

    int errorCode = 0;
    QString errorText = QStringLiteral("Permission denied"); // the reason of a failed Open or Create
    bool mp2Supported = true;
    bool oggSupported = true;
    // Conversion scripting: Open of a path in `failOpen` gives error code 2;
    // Create gives `createError`; `onRead` runs before each read with its
    // number (1, 2, ...) in the file; the write numbered `throwOnWrite` (or
    // Close, with `throwOnClose`) throws AudioEngineError(writeErrorCode,
    // writeErrorText), in every output or only in the one created at `throwFor`.
    QStringList failOpen;
    int createError = 0;
    int blocksPerFile = 0;
    int64_t totalLength = -1; // -1: what the blocks hold
    std::function<void(int)> onRead;
    int throwOnWrite = 0;
    bool throwOnClose = false;
    QString throwFor;
    int writeErrorCode = 7;
    std::string writeErrorText = "the encoder failed";
    // What the source at a path is told to have lost, as a damaged one has.
    QMap<QString, int64_t> skippedPacketsOf;
    QMap<QString, int64_t> missingFramesOf;
    bool isOpen = false; // a source or an output is open
    int writes = 0;

  private:
    void Log(const std::string& call, std::initializer_list<int> args);
    bool FailsHere() const { return throwFor.isEmpty() || throwFor == created_; }
    CallLog& log_;
    std::string prefix_;
    int reads_ = 0;
    QString created_; // the output being written
    QString opened_;  // the source being read
};

// Tags and lengths for the file list: `tags` by path, with a default row for
// any other path; a path in `fail` cannot be described.
class TFakeInformation final : public IAudioInformation2
{
  public:
    explicit TFakeInformation(CallLog& log) : log_(log) {}
    struct Tags
    {
        int32_t lengthMs = 61000;
        QString properties = QStringLiteral("44 kHz; Stereo; 16 Bits");
        QString artist, album, genre;
        int32_t year = 0;
    };
    void SetStreamIndex(int index) override;
    void Open(const QString& path) override;
    int32_t LengthMs() const override { return current_.lengthMs; }
    QString PropertiesText() const override { return current_.properties; }
    QString Artist() const override { return current_.artist; }
    QString Album() const override { return current_.album; }
    QString Genre() const override { return current_.genre; }
    int32_t Year() const override { return current_.year; }

    QMap<QString, Tags> tags;
    QStringList fail;
    std::function<void()> onOpen;

  private:
    CallLog& log_;
    Tags current_;
};

// The four engine objects as fakes sharing one log, with typed access.
struct TFakeEngine
{
    CallLog log;
    TFakeAudioFile* reader = nullptr;
    TFakeAudioFile* writer = nullptr;
    TFakeLameEnc* lame = nullptr;
    TFakeInformation* information = nullptr;
    bool strictLame = false; // the options object refuses out-of-range values
    // Hands over the objects; the pointers above stay valid while the owner lives.
    AudioEngine Make();
};

} // namespace sabrelune::fakes
