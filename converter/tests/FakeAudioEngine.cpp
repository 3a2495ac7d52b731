/*
 * Implements recording fakes of the engine interfaces. Each method appends one line, built by
 * Call, to the shared log, so a test can compare the whole sequence of calls made on the reader,
 * writer, encoder options and information objects. The audio-file fake also runs a script. Open
 * and Create set errorCode from failOpen and createError. Read hands out zero-filled blocks until
 * blocksPerFile is passed. Write and Close throw once FailsHere matches the output being created.
 * TFakeEngine::Make builds the four fakes on one log, keeps raw pointers for the test and moves
 * ownership into the AudioEngine it returns.
 */
#include "FakeAudioEngine.h"

namespace sabrelune::fakes {

namespace {
// Formats one log line as the name, then the ints separated by commas, in parentheses. For
// example, Call("W.WAV", {44100, 2, 16}) gives "W.WAV(44100,2,16)", and an empty list gives
// "name()". The flag keeps a comma from coming before the first argument.
std::string Call(const std::string& name, std::initializer_list<int> args)
{
    std::string line = name + "(";
    bool first = true;
    for (int a : args) {
        if (!first)
            line += ",";
        line += std::to_string(a);
        first = false;
    }
    return line + ")";
}
} // namespace

void TFakeLameEnc::ApplyPreset(int p)
{
    log_.push_back(Call("L.preset", {p}));
}
void TFakeLameEnc::SetMaxVbrBitrate(int v)
{
    log_.push_back(Call("L.maxVbr", {v}));
}
void TFakeLameEnc::SetVbrQuality(int v)
{
    log_.push_back(Call("L.vbrQuality", {v}));
}
void TFakeLameEnc::SetVbrMethod(int v)
{
    log_.push_back(Call("L.vbrMethod", {v}));
}
void TFakeLameEnc::SetAbrBitrate(int v)
{
    log_.push_back(Call("L.abr", {v}));
}
void TFakeLameEnc::SetChannelMode(int v)
{
    log_.push_back(Call("L.mode", {v}));
}
void TFakeLameEnc::SetQuality(int v)
{
    log_.push_back(Call("L.quality", {v}));
    // The call is logged before the range check, so a refused value still shows in the log. With
    // refuseOutOfRange set, -1 or 10 throws code 4, while 0 and 9 pass.
    if (refuseOutOfRange && (v < 0 || v > 9))
        throw AudioEngineError(4, "quality " + std::to_string(v) + " is out of range");
}
void TFakeLameEnc::SetVbrHeader(bool v)
{
    // Booleans are logged as -1 for true and 0 for false, so the same int formatter serves them.
    log_.push_back(Call("L.vbrHeader", {v ? -1 : 0}));
}
void TFakeLameEnc::SetBitReservoir(bool v)
{
    log_.push_back(Call("L.reservoir", {v ? -1 : 0}));
}
void TFakeLameEnc::SetAllowDifferentBlockTypes(bool v)
{
    log_.push_back(Call("L.diffBlocks", {v ? -1 : 0}));
}
void TFakeLameEnc::SetShortBlocks(bool v)
{
    log_.push_back(Call("L.shortBlocks", {v ? -1 : 0}));
}
void TFakeLameEnc::SetDeemphasis(int v)
{
    log_.push_back(Call("L.deemphasis", {v}));
}
void TFakeLameEnc::SetStrictIso(bool v)
{
    log_.push_back(Call("L.iso", {v ? -1 : 0}));
}
void TFakeLameEnc::SetStrictMinimumBitrate(bool v)
{
    log_.push_back(Call("L.strictMin", {v ? -1 : 0}));
}
void TFakeLameEnc::SetAth(int v)
{
    log_.push_back(Call("L.ath", {v}));
}
void TFakeLameEnc::SetLowpass(int v)
{
    log_.push_back(Call("L.lowpass", {v}));
}
void TFakeLameEnc::SetHighpass(int v)
{
    log_.push_back(Call("L.highpass", {v}));
}
void TFakeLameEnc::SetLowpassWidth(int v)
{
    log_.push_back(Call("L.lowpassWidth", {v}));
}
void TFakeLameEnc::SetHighpassWidth(int v)
{
    log_.push_back(Call("L.highpassWidth", {v}));
}
void TFakeLameEnc::SetCrc(bool v)
{
    log_.push_back(Call("L.crc", {v ? -1 : 0}));
}
void TFakeLameEnc::SetSampleRate(int v)
{
    // Only these three setters keep their value, so SampleRate, Channels and Bitrate read back the
    // last one set, which SetMp3Format then logs.
    sampleRate = v;
    log_.push_back(Call("L.rate", {v}));
}
void TFakeLameEnc::SetChannels(int v)
{
    channels = v;
    log_.push_back(Call("L.channels", {v}));
}
void TFakeLameEnc::SetBitrate(int v)
{
    bitrate = v;
    log_.push_back(Call("L.kbps", {v}));
}

void TFakeAudioFile::Log(const std::string& call, std::initializer_list<int> args)
{
    log_.push_back(Call(prefix_ + "." + call, args));
}

void TFakeAudioFile::Open(const QString& path)
{
    // The path is appended as text directly, because Call formats ints only.
    log_.push_back(prefix_ + ".open(" + path.toStdString() + ")");
    // A path listed in failOpen gives code 2 and leaves the file closed; any other path opens with
    // code 0. Resetting reads_ gives each source its blocksPerFile blocks again. opened_ chooses
    // which damage counts SkippedPackets and MissingFrames report.
    errorCode = failOpen.contains(path) ? 2 : 0;
    isOpen = errorCode == 0;
    reads_ = 0;
    opened_ = path;
}
void TFakeAudioFile::Create(const QString& path, FileKind kind)
{
    log_.push_back(prefix_ + ".create(" + path.toStdString() + "," + std::to_string(static_cast<int>(kind)) +
                   ")");
    // Resetting writes makes throwOnWrite count within this output only. created_ is the path that
    // FailsHere compares with throwFor.
    errorCode = createError;
    isOpen = errorCode == 0;
    writes = 0;
    created_ = path;
}
void TFakeAudioFile::Close()
{
    Log("close", {});
    // isOpen is cleared before the scripted throw, so a Close that fails still leaves the file
    // closed.
    isOpen = false;
    if (throwOnClose && FailsHere())
        throw AudioEngineError(writeErrorCode, writeErrorText);
}
void TFakeAudioFile::Discard()
{
    Log("discard", {});
    isOpen = false;
}
std::vector<int32_t> TFakeAudioFile::Read(int64_t count)
{
    Log("read", {static_cast<int>(count)});
    ++reads_;
    // onRead runs before the end check and receives the read's number, so a script can act even on
    // the read that will come back empty.
    if (onRead)
        onRead(reads_);
    // With blocksPerFile 2, reads 1 and 2 each return count zero samples, and read 3 returns an
    // empty vector, which marks the end of the data. With 0, the very first read is empty.
    if (reads_ > blocksPerFile)
        return {};
    return std::vector<int32_t>(static_cast<size_t>(count), 0);
}
void TFakeAudioFile::SetSource(int r, int c)
{
    Log("source", {r, c});
}
void TFakeAudioFile::Write(std::span<const int32_t> block)
{
    Log("write", {static_cast<int>(block.size())});
    // Every write is counted. With throwOnWrite 3, the third write throws; with 0 it never
    // matches, since the count starts at 1.
    if (++writes == throwOnWrite && FailsHere())
        throw AudioEngineError(writeErrorCode, writeErrorText);
}
void TFakeAudioFile::SetStreamIndex(int i)
{
    Log("stream", {i});
}
void TFakeAudioFile::ClearFormat()
{
    Log("clear", {});
}
void TFakeAudioFile::SetWavFormat(int r, int c, int b)
{
    Log("WAV", {r, c, b});
}
void TFakeAudioFile::SetRawInputFormat(RawCoding coding, int r, int c, int b)
{
    Log("raw", {static_cast<int>(coding), r, c, b});
}
void TFakeAudioFile::SetALawFormat(int r, int c)
{
    Log("ALaw", {r, c});
}
void TFakeAudioFile::SetULawFormat(int r, int c)
{
    Log("ULaw", {r, c});
}
void TFakeAudioFile::SetAdpcmFormat(int r, int c)
{
    Log("ADPCM", {r, c});
}
void TFakeAudioFile::SetGsmFormat(int r)
{
    Log("GSM", {r});
}
void TFakeAudioFile::SetVoxFormat(int r)
{
    Log("VOX", {r});
}
void TFakeAudioFile::SetMp2Format(int r, int k, int c)
{
    Log("MP2", {r, k, c});
}
bool TFakeAudioFile::IsMp2Supported(int r, int k, int c)
{
    Log("MP2supported", {r, k, c});
    return mp2Supported;
}
void TFakeAudioFile::SetMp3Format(const IAudioFile2LameEnc& options)
{
    // Logs the options object's rate, channels and bitrate; for TFakeLameEnc these are the last
    // values set.
    Log("MP3", {options.SampleRate(), options.Channels(), options.Bitrate()});
}
void TFakeAudioFile::SetOggFormat(int r, int c, int k, int mn, int mx, int q)
{
    Log("OGG", {r, c, k, mn, mx, q});
}
bool TFakeAudioFile::IsOggSupported(int r, int c, int k, int mn, int mx)
{
    Log("OGGsupported", {r, c, k, mn, mx});
    return oggSupported;
}
void TFakeAudioFile::SetWmaFormat(int p)
{
    Log("WMA", {p});
}
void TFakeAudioFile::SetG723Format(int r, int b)
{
    Log("G723", {r, b});
}
void TFakeAudioFile::SetG726Format(int r, int b)
{
    Log("G726", {r, b});
}

void TFakeInformation::SetStreamIndex(int index)
{
    log_.push_back("I.stream(" + std::to_string(index) + ")");
}

void TFakeInformation::Open(const QString& path)
{
    log_.push_back("I.open(" + path.toStdString() + ")");
    // onOpen runs before the failure check, so a test can observe the window's state during every
    // describe, including a failing one.
    if (onOpen)
        onOpen();
    if (fail.contains(path))
        throw AudioEngineError(3, "not an audio file");
    // A path that fails throws before this line and leaves current_ unchanged. A path with no
    // entry in tags gets a default Tags row.
    current_ = tags.value(path, Tags{});
}

AudioEngine TFakeEngine::Make()
{
    AudioEngine e;
    // The raw pointers are taken before the objects move into e. They stay valid while the
    // returned AudioEngine owns the objects, and a second Make rebinds them to the new set.
    auto r = std::make_unique<TFakeAudioFile>(log, "R");
    auto w = std::make_unique<TFakeAudioFile>(log, "W");
    auto l = std::make_unique<TFakeLameEnc>(log);
    // strictLame is read only here, so changing it after Make has no effect on this encoder.
    l->refuseOutOfRange = strictLame;
    auto i = std::make_unique<TFakeInformation>(log);
    reader = r.get();
    writer = w.get();
    lame = l.get();
    information = i.get();
    e.reader = std::move(r);
    e.writer = std::move(w);
    e.lameEnc = std::move(l);
    e.information = std::move(i);
    return e;
}

} // namespace sabrelune::fakes
