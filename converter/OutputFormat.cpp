/*
 * Turns the option indexes stored in TGlobalVars into concrete encoder settings. Small tables map
 * each index to a rate, bit count or bitrate, with a fallback for indexes out of range. kFormats
 * maps an output format number to its name, extension and file kind. ApplyOutputFormat sets the
 * reader's input formats, clears the writer's format and then sets one format by v.OutputFormat.
 * The MP3 branch passes `lame` as it stands, so custom MP3 settings must be applied to it
 * beforehand, as ApplyLameSettings does.
 */
#include "OutputFormat.h"

#include "MessageBoxes.h"
#include "globals.h"
#include "res.h"

#include <array>

namespace sabrelune {

namespace {

template <size_t N> int Lookup(const std::array<int, N>& table, int index, int other)
{
    // A negative or too large index gives `other`: with kNineRates, 7 gives 44100 and 9 gives
    // `other`.
    return index >= 0 && static_cast<size_t>(index) < N ? table[static_cast<size_t>(index)] : other;
}

constexpr std::array<int, 9> kNineRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr std::array<int, 4> kFourRates = {8000, 11025, 22050, 44100};
constexpr std::array<int, 4> kTwoToFiveBits = {2, 3, 4, 5};
constexpr std::array<int, 15> kMp3Bitrates = {8,   16,  24,  32,  48,  56,  64, 96,
                                              112, 128, 160, 192, 224, 256, 320};

// Indexed by OutputWMAPersets; the value goes to SetWmaFormat unchanged.
constexpr std::array<int, 7> kWmaProfiles = {36, 23, 16, 13, 11, 10, 8};

struct TMp2Preset
{
    int rate, kbps, channels;
};
// Fields are rate, kbps, channels; the Ogg presets below order them as rate, channels, kbps.
constexpr std::array<TMp2Preset, 7> kMp2Presets = {{
    {44100, 64, 1},
    {44100, 96, 2},
    {44100, 128, 2},
    {44100, 160, 2},
    {44100, 192, 2},
    {44100, 256, 2},
    {44100, 350, 2},
}};

struct TOggPreset
{
    int rate, channels, kbps;
};
constexpr std::array<TOggPreset, 7> kOggPresets = {{
    {44100, 1, 64},
    {44100, 2, 96},
    {44100, 2, 128},
    {44100, 2, 160},
    {44100, 2, 192},
    {44100, 2, 256},
    {44100, 2, 350},
}};

struct TFormatRow
{
    const char* name;
    const char* extension;
    FileKind kind;
};
// The index is the output format number. adpcm, gsm, alaw and ulaw write .wav files of kind Wav.
constexpr std::array<TFormatRow, 12> kFormats = {{
    {"wav", ".wav", FileKind::Wav},
    {"mp3", ".mp3", FileKind::Mp3},
    {"wma", ".wma", FileKind::Wma},
    {"mp2", ".mp2", FileKind::Mp2},
    {"ogg", ".ogg", FileKind::Ogg},
    {"adpcm", ".wav", FileKind::Wav},
    {"vox", ".vox", FileKind::Vox},
    {"gsm", ".wav", FileKind::Wav},
    {"g723", ".g723", FileKind::G723},
    {"g726", ".g726", FileKind::G726},
    {"alaw", ".wav", FileKind::Wav},
    {"ulaw", ".wav", FileKind::Wav},
}};
// A format number outside the table gets the mp3 name and extension but kind None.
constexpr TFormatRow kOtherFormat = {"mp3", ".mp3", FileKind::None};

const TFormatRow& FormatRow(int format)
{
    return format >= 0 && format < static_cast<int>(kFormats.size()) ? kFormats[static_cast<size_t>(format)]
                                                                     : kOtherFormat;
}

} // namespace

int WavSampleRate(int index)
{
    return Lookup(kNineRates, index, 44100);
}
int InputSampleRate(int index)
{
    // Unlike WavSampleRate, an unknown index falls back to 8000.
    return Lookup(kNineRates, index, 8000);
}
int AdpcmSampleRate(int index)
{
    return Lookup(kFourRates, index, 44100);
}
int Mp2SampleRate(int index)
{
    return Lookup(std::array<int, 5>{22050, 24000, 32000, 44100, 48000}, index, 44100);
}
int Mp2Bitrate(int index)
{
    return Lookup(std::array<int, 9>{64, 96, 112, 128, 160, 192, 224, 256, 350}, index, 128);
}
int OggAverageBitrate(int index)
{
    return Lookup(std::array<int, 6>{96, 128, 160, 192, 256, 350}, index, 128);
}
int WavBitsPerSample(int index)
{
    return Lookup(std::array<int, 4>{8, 16, 24, 32}, index, 16);
}
int ChannelCount(int mode)
{
    // Only mode 1 is mono; every other value, negative ones included, means stereo.
    return mode == 1 ? 1 : 2;
}
int G723Bits(int index)
{
    // Index 0 gives 3 bits and any other gives 5, while G723InputBits gives 5 only for index 1.
    return index == 0 ? 3 : 5;
}
int G723InputBits(int index)
{
    return index == 1 ? 5 : 3;
}
int G726Bits(int index)
{
    return Lookup(kTwoToFiveBits, index, 5);
}
int G726InputBits(int index)
{
    return Lookup(kTwoToFiveBits, index, 4);
}
RawCoding RawCompressFormat(int index)
{
    // Indexes 0..5 map one up, so index 0 gives the RawCoding whose value is 1; any other index
    // gives Pcm.
    return index >= 0 && index <= 5 ? static_cast<RawCoding>(index + 1) : RawCoding::Pcm;
}
int Mp3Bitrate(int position)
{
    return Lookup(kMp3Bitrates, position, 128);
}
int Mp3SampleRate(int index)
{
    return Lookup(std::array<int, 8>{8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000}, index, 44100);
}

QString GetFormatName(int outputFormat)
{
    return QString::fromLatin1(FormatRow(outputFormat).name);
}
QString GetOutputExtension(int outputFormat)
{
    return QString::fromLatin1(FormatRow(outputFormat).extension);
}
FileKind GetOutputFileKind(int outputFormat)
{
    return FormatRow(outputFormat).kind;
}

void ApplyLameSettings(const TGlobalVars& v, IAudioFile2LameEnc& lame)
{
    // A channel setting of 0 means mono, and no channel mode is set; any other value selects
    // stereo and passes through as the mode.
    if (v.Mp3AdvChannels != 0) {
        lame.SetChannels(2);
        lame.SetChannelMode(v.Mp3AdvChannels);
    } else {
        lame.SetChannels(1);
    }
    lame.SetSampleRate(Mp3SampleRate(v.Mp3AdvFre));
    lame.SetQuality(v.Mp3AdvQuality);
    lame.SetBitrate(Mp3Bitrate(v.Mp3AdvBitrate));
    // -1 switches a filter off when its Use flag is clear.
    lame.SetHighpass(v.UseHighpass ? v.Highpass : -1);
    lame.SetLowpass(v.UseLowpass ? v.Lowpass : -1);
    lame.SetHighpassWidth(v.WidthOfHightpass);
    lame.SetLowpassWidth(v.WidthOfLowpass);
    // The stored method is passed minus one, so a stored 0 passes -1.
    lame.SetVbrMethod(static_cast<int>(v.VBRMethod) - 1);
    // The maximum VBR bitrate is stored as a position in kMp3Bitrates, while the ABR target below
    // is passed as stored.
    lame.SetMaxVbrBitrate(Mp3Bitrate(v.MaxVBRBitrate));
    lame.SetVbrHeader(v.WriteVBRHeader);
    lame.SetStrictMinimumBitrate(v.StrictlyBitrate);
    lame.SetVbrQuality(v.VBRQuality);
    lame.SetAbrBitrate(v.TargedBitrate);
    lame.SetCrc(v.IncludeCRC);
    lame.SetStrictIso(v.Comply);
    lame.SetAllowDifferentBlockTypes(v.AllowBlock);
    lame.SetShortBlocks(v.ShortBlocks);
    lame.SetBitReservoir(v.BitReservoir);
    lame.SetAth(v.ATHControl);
    lame.SetDeemphasis(v.Deemphasis);
}

namespace {

void ApplyReaderInput(const TGlobalVars& v, IAudioFile2& reader)
{
    // The reader's input formats are set on every call, whatever the output format.
    reader.SetVoxFormat(InputSampleRate(v.InputVOXFre));
    reader.SetG723Format(InputSampleRate(v.InputG723Fre), G723InputBits(v.InputG723BitesPS));
    reader.SetG726Format(InputSampleRate(v.InputG726Fre), G726InputBits(v.InputG726BitesPS));
    // RAW input takes its bits from the G726 table: indexes 0..3 give 2..5, anything else gives 4.
    reader.SetRawInputFormat(RawCompressFormat(v.InputRAWCompressFormat), InputSampleRate(v.InputRAWFre),
                             ChannelCount(v.InputRAWMode), G726InputBits(v.InputRAWBitesPS));
}

void ReportRefused(IMessageBoxes& messages, const char* textKey, const char* captionKey)
{
    messages.ShowMessageBox(LangText(textKey), LangText(captionKey), mb::Ok | mb::IconInformation);
}

bool ApplyOgg(IAudioFile2& writer, IMessageBoxes& messages, int rate, int channels, int kbps, int quality)
{
    // The combination is checked first; a refusal shows an information box and returns false
    // without setting the format.
    if (!writer.IsOggSupported(rate, channels, kbps, 0, 0)) {
        ReportRefused(messages, "MSG_Wrong_Ogg_Format", "MSG_Wrong_Ogg_Format_Title");
        return false;
    }
    writer.SetOggFormat(rate, channels, kbps, 0, 0, quality);
    return true;
}

} // namespace

bool ApplyOutputFormat(const TGlobalVars& v, IAudioFile2& reader, IAudioFile2& writer,
                       IAudioFile2LameEnc& lame, IMessageBoxes& messages)
{
    ApplyReaderInput(v, reader);
    // This runs before the switch, so every branch that returns false does so after the writer was
    // cleared.
    writer.ClearFormat();
    switch (v.OutputFormat) {
    case 0:
        // WAV type 0 is a fixed 44100 Hz, stereo, 16-bit format; any other type uses the three
        // indexes.
        if (v.OutputWAVType == 0)
            writer.SetWavFormat(44100, 2, 16);
        else
            writer.SetWavFormat(WavSampleRate(v.OutputWAVSampleType), ChannelCount(v.OutputWAVMode),
                                WavBitsPerSample(v.OutputWAVBitesPerSample));
        return true;
    case 1:
        // Any MP3 type other than 1 applies preset OutputMP3Persets + 1 (0..9 give 1..10); above 9
        // returns false with no message.
        if (v.OutputMP3Type != 1) {
            if (v.OutputMP3Persets > 9)
                return false;
            lame.ApplyPreset(v.OutputMP3Persets + 1);
        }
        writer.SetMp3Format(lame);
        return true;
    case 2:
        if (v.OutputWMAPersets >= kWmaProfiles.size())
            return false;
        writer.SetWmaFormat(kWmaProfiles[v.OutputWMAPersets]);
        return true;
    case 3: {
        // Custom MP2 settings are passed without a support check; only presets go through
        // IsMp2Supported.
        if (v.OutputMP2Type == 1) {
            writer.SetMp2Format(Mp2SampleRate(v.OuputMP2Frequency), Mp2Bitrate(v.OuputMP2Bitrate),
                                ChannelCount(v.OutputMP2Mode));
            return true;
        }
        if (v.OutputMP2Persets >= kMp2Presets.size())
            return false;
        const TMp2Preset& p = kMp2Presets[v.OutputMP2Persets];
        if (!writer.IsMp2Supported(p.rate, p.kbps, p.channels)) {
            ReportRefused(messages, "MSG_Wrong_Mp2_Format", "MSG_Wrong_Mp2_Format_Title");
            return false;
        }
        writer.SetMp2Format(p.rate, p.kbps, p.channels);
        return true;
    }
    case 4:
        if (v.OutputOGGType == 0) {
            if (v.OutputOGGPersets >= kOggPresets.size())
                return false;
            const TOggPreset& p = kOggPresets[v.OutputOGGPersets];
            return ApplyOgg(writer, messages, p.rate, p.channels, p.kbps, -1);
        }
        // OGG rate 0 is average-bitrate mode at 44100 Hz; any other value is quality mode at a
        // fixed 44100 Hz, stereo, 128 kbps, with the quality scaled by ten, so a setting of 3
        // passes 30.
        if (v.OutputOGGRate == 0)
            return ApplyOgg(writer, messages, 44100, ChannelCount(v.OutputOGGMode),
                            OggAverageBitrate(v.OuputOGGAverageRate), -1);
        return ApplyOgg(writer, messages, 44100, 2, 128,
                        static_cast<int16_t>(v.OutputOGGSpecifyQuality * 10));
    case 5:
        writer.SetAdpcmFormat(AdpcmSampleRate(v.OutputADPCMFre), ChannelCount(v.OutputADPCMMode));
        return true;
    case 6:
        // VOX, G.723 and G.726 output choose from the nine rates, while ADPCM, GSM, A-law and
        // u-law choose from the four.
        writer.SetVoxFormat(WavSampleRate(v.OutputVOXFre));
        return true;
    case 7:
        writer.SetGsmFormat(AdpcmSampleRate(v.OutputGSMFre));
        return true;
    case 8:
        writer.SetG723Format(WavSampleRate(v.OutputG723Fre), G723Bits(v.OutputG723BitesPS));
        return true;
    case 9:
        writer.SetG726Format(WavSampleRate(v.OutputG726Fre), G726Bits(v.OutputG726BitesPS));
        return true;
    case 10:
        writer.SetALawFormat(AdpcmSampleRate(v.OutputaLAWFre), ChannelCount(v.OutputaLAWMode));
        return true;
    case 11:
        writer.SetULawFormat(AdpcmSampleRate(v.OutputuLAWFre), ChannelCount(v.OutputuLAWMode));
        return true;
    // Format numbers outside 0..11 return false with no message.
    default:
        return false;
    }
}

QString GetMp3SummaryText(const IAudioFile2LameEnc& lame)
{
    QString text;
    switch (const int rate = lame.SampleRate()) {
    case 6000:
    case 8000:
    case 11025:
    case 12000:
    case 16000:
    case 22050:
    case 24000:
    case 32000:
    case 44100:
    case 48000:
    case 88200:
    case 96000:
        // Integer division gives whole kHz, so 44100 shows as "44" and 11025 as "11". An unlisted
        // rate adds no text, and the later parts still begin with "; ".
        text = QString::number(rate / 1000) + u' ' + LangText("MSG_KHZ");
        break;
    default:
        break;
    }
    switch (lame.Channels()) {
    case 1:
        text += QStringLiteral("; ") + LangText("MSG_MONO");
        break;
    case 2:
        text += QStringLiteral("; ") + LangText("MSG_STEREO");
        break;
    default:
        break;
    }
    switch (const int kbps = lame.Bitrate()) {
    case 0:
    case 8:
    case 16:
    case 24:
    case 32:
    case 40:
    case 48:
    case 56:
    case 64:
    case 80:
    case 96:
    case 112:
    case 128:
    case 160:
    case 192:
    case 224:
    case 256:
    case 320:
    case 350:
        // Bitrate 0 is listed too, so it shows as "0" followed by the kbps text; an unlisted
        // bitrate adds nothing.
        text += QStringLiteral("; ") + QString::number(kbps) + u' ' + LangText("MSG_KBPS");
        break;
    default:
        break;
    }
    return text;
}

} // namespace sabrelune
