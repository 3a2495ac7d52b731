#pragma once
// Turns the format fields of the settings into the engine's configuration,
// and the small mappings others use: format name, output extension, file
// kind and the one-line summary of the MP3 encoder options.

#include "engine/IAudioEngine.h"

#include <QString>

#include <cstdint>

namespace sabrelune {

struct TGlobalVars;
class IMessageBoxes;

// Value tables: index -> value, with the table's fallback for any other index.
int WavSampleRate(int index);   // also VOX, G.723 and G.726 output
int InputSampleRate(int index); // VOX, raw, G.723 and G.726 input
int AdpcmSampleRate(int index); // also GSM, A-law and u-law output
int Mp2SampleRate(int index);
int Mp2Bitrate(int index);
int OggAverageBitrate(int index); // 128 outside its table
int WavBitsPerSample(int index);
int ChannelCount(int mode);
int G723Bits(int index);
int G723InputBits(int index);
int G726Bits(int index);
int G726InputBits(int index); // also raw input bits
RawCoding RawCompressFormat(int index);
int Mp3Bitrate(int position); // Mp3AdvBitrate, MaxVBRBitrate
int Mp3SampleRate(int index); // Mp3AdvFre

QString GetFormatName(int outputFormat);
QString GetOutputExtension(int outputFormat);
FileKind GetOutputFileKind(int outputFormat);

// Loads the MP3 encoder options from the "Mp3Adv" settings.
void ApplyLameSettings(const TGlobalVars& vars, IAudioFile2LameEnc& lameEnc);

// Configures the reader's headerless-input parameters (always, for every
// output format) and the writer for OutputFormat. The writer is cleared
// first, so when the format cannot be set up (a refused MP2 or OGG set-up, an
// index outside its table) it stays unconfigured and the next Create fails.
// Returns whether the writer was configured. Engine errors propagate.
bool ApplyOutputFormat(const TGlobalVars& vars, IAudioFile2& reader, IAudioFile2& writer,
                       IAudioFile2LameEnc& lameEnc, IMessageBoxes& messages);

// "44 kHz; Stereo; 128 kbps" from the encoder options' rate, channels and bit rate.
QString GetMp3SummaryText(const IAudioFile2LameEnc& lameEnc);

} // namespace sabrelune
