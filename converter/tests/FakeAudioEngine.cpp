#include "FakeAudioEngine.h"

namespace sabrelune::fakes {

namespace {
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
}  // namespace

void TFakeLameEnc::ApplyPreset(int p) { log_.push_back(Call("L.preset", {p})); }
void TFakeLameEnc::SetMaxVbrBitrate(int v) { log_.push_back(Call("L.maxVbr", {v})); }
void TFakeLameEnc::SetVbrQuality(int v) { log_.push_back(Call("L.vbrQuality", {v})); }
void TFakeLameEnc::SetVbrMethod(int v) { log_.push_back(Call("L.vbrMethod", {v})); }
void TFakeLameEnc::SetAbrBitrate(int v) { log_.push_back(Call("L.abr", {v})); }
void TFakeLameEnc::SetChannelMode(int v) { log_.push_back(Call("L.mode", {v})); }
void TFakeLameEnc::SetQuality(int v) { log_.push_back(Call("L.quality", {v})); }
void TFakeLameEnc::SetVbrHeader(bool v) { log_.push_back(Call("L.vbrHeader", {v ? -1 : 0})); }
void TFakeLameEnc::SetBitReservoir(bool v) { log_.push_back(Call("L.reservoir", {v ? -1 : 0})); }
void TFakeLameEnc::SetAllowDifferentBlockTypes(bool v) { log_.push_back(Call("L.diffBlocks", {v ? -1 : 0})); }
void TFakeLameEnc::SetShortBlocks(bool v) { log_.push_back(Call("L.shortBlocks", {v ? -1 : 0})); }
void TFakeLameEnc::SetDeemphasis(int v) { log_.push_back(Call("L.deemphasis", {v})); }
void TFakeLameEnc::SetStrictIso(bool v) { log_.push_back(Call("L.iso", {v ? -1 : 0})); }
void TFakeLameEnc::SetStrictMinimumBitrate(bool v) { log_.push_back(Call("L.strictMin", {v ? -1 : 0})); }
void TFakeLameEnc::SetAth(int v) { log_.push_back(Call("L.ath", {v})); }
void TFakeLameEnc::SetLowpass(int v) { log_.push_back(Call("L.lowpass", {v})); }
void TFakeLameEnc::SetHighpass(int v) { log_.push_back(Call("L.highpass", {v})); }
void TFakeLameEnc::SetLowpassWidth(int v) { log_.push_back(Call("L.lowpassWidth", {v})); }
void TFakeLameEnc::SetHighpassWidth(int v) { log_.push_back(Call("L.highpassWidth", {v})); }
void TFakeLameEnc::SetCrc(bool v) { log_.push_back(Call("L.crc", {v ? -1 : 0})); }
void TFakeLameEnc::SetSampleRate(int v)
{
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

void TFakeAudioFile::Open(const QString& path) { log_.push_back(prefix_ + ".open(" + path.toStdString() + ")"); }
void TFakeAudioFile::Create(const QString& path, FileKind kind)
{
  log_.push_back(prefix_ + ".create(" + path.toStdString() + "," + std::to_string(static_cast<int>(kind)) + ")");
}
void TFakeAudioFile::Close() { Log("close", {}); }
std::vector<int32_t> TFakeAudioFile::Read(int64_t count)
{
  Log("read", {static_cast<int>(count)});
  return {};
}
void TFakeAudioFile::SetSource(int r, int c) { Log("source", {r, c}); }
void TFakeAudioFile::Write(std::span<const int32_t> block) { Log("write", {static_cast<int>(block.size())}); }
void TFakeAudioFile::SetStreamIndex(int i) { Log("stream", {i}); }
void TFakeAudioFile::ClearFormat() { Log("clear", {}); }
void TFakeAudioFile::SetWavFormat(int r, int c, int b) { Log("WAV", {r, c, b}); }
void TFakeAudioFile::SetRawInputFormat(RawCoding coding, int r, int c, int b)
{
  Log("raw", {static_cast<int>(coding), r, c, b});
}
void TFakeAudioFile::SetALawFormat(int r, int c) { Log("ALaw", {r, c}); }
void TFakeAudioFile::SetULawFormat(int r, int c) { Log("ULaw", {r, c}); }
void TFakeAudioFile::SetAdpcmFormat(int r, int c) { Log("ADPCM", {r, c}); }
void TFakeAudioFile::SetGsmFormat(int r) { Log("GSM", {r}); }
void TFakeAudioFile::SetVoxFormat(int r) { Log("VOX", {r}); }
void TFakeAudioFile::SetMp2Format(int r, int k, int c) { Log("MP2", {r, k, c}); }
bool TFakeAudioFile::IsMp2Supported(int r, int k, int c)
{
  Log("MP2supported", {r, k, c});
  return mp2Supported;
}
void TFakeAudioFile::SetMp3Format(const IAudioFile2LameEnc& options)
{
  Log("MP3", {options.SampleRate(), options.Channels(), options.Bitrate()});
}
void TFakeAudioFile::SetOggFormat(int r, int c, int k, int mn, int mx, int q) { Log("OGG", {r, c, k, mn, mx, q}); }
bool TFakeAudioFile::IsOggSupported(int r, int c, int k, int mn, int mx)
{
  Log("OGGsupported", {r, c, k, mn, mx});
  return oggSupported;
}
void TFakeAudioFile::SetWmaFormat(int p) { Log("WMA", {p}); }
void TFakeAudioFile::SetG723Format(int r, int b) { Log("G723", {r, b}); }
void TFakeAudioFile::SetG726Format(int r, int b) { Log("G726", {r, b}); }

}  // namespace sabrelune::fakes
