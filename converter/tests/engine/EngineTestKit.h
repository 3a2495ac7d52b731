#pragma once

#include "AudioEngine.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace enginetest {

// Runs an outside program with an argument list; the test fails (never skips) when it is missing.
struct ProgramResult
{
    int exitCode = -1;
    QString out;
    QString err;
};
ProgramResult run(const QString& program, const QStringList& args);

// Makes a file with the ffmpeg program from a lavfi source description (aevalsrc=..., sine=...),
// written with the extra output arguments (codec, bit rate, muxer, tags).
void makeFromFilter(const QString& path, const QString& filter, const QStringList& outputArgs = {});

// Makes a sine tone file with the ffmpeg program: 440 Hz, the given rate, channels and length,
// written with the extra output arguments (codec, bit rate, muxer, tags).
void makeTone(const QString& path, int rate, int channels, double seconds,
              const QStringList& outputArgs = {});

// Where the samples of a WAV file's "data" chunk start, and their size as the header says;
// start is -1 when the file has no such chunk.
struct WavData
{
    qsizetype start = -1;
    qsizetype size = 0;
};
WavData wavData(const QByteArray& wav);

// Damages a file the way a broken copy or download does: keeps only the first dataBytes of a
// WAV file's "data" chunk (its header still claims the whole length), or overwrites `bytes`
// bytes in the middle of any file (or from `offset` on) with seeded random noise.
void cutWavData(const QString& path, qint64 dataBytes);
void noiseInTheMiddle(const QString& path, qint64 bytes);
void noiseAt(const QString& path, qint64 offset, qint64 bytes);

// Inverts `count` bytes of a file from `offset` on, as a bad sector or a bad copy does.
void flipBytes(const QString& path, qint64 offset, qint64 count);

// Where each page of an Ogg file starts and how long it is, and the granule position it carries,
// read from the page headers alone.
struct OggPageSpan
{
    qint64 offset = 0;
    qint64 size = 0;
    qint64 granule = 0;
};
std::vector<OggPageSpan> oggPages(const QString& path);

// Makes `path` an Ogg Vorbis tone of the given length (44.1 kHz stereo) with 30 bytes inverted
// in the body of one page, so that the page fails its checksum: page index `page` counted from
// the first page that holds audio, or from the end when negative (-1 the last page). Returns the
// frames of the intact file.
int64_t makeOggDamagedInPage(const QString& path, double seconds, int page);

// The samples of a file as the ffmpeg program decodes them: interleaved 32-bit, full scale at the
// int32_t limits. outputArgs go after the input (-ac 2 mixes to stereo on the way).
std::vector<int32_t> ffmpegDecode(const QString& path, const QStringList& outputArgs = {});

// What ffprobe says of the first audio stream and the container. inputArgs go before -i
// (for raw formats: -f g726 -code_size 3 -sample_rate 8000).
struct Probe
{
    QString codec;
    QString format;
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int64_t bitRate = 0;
    double duration = 0;
};
Probe probe(const QString& path, const QStringList& inputArgs = {});

// The tags ffprobe reads from a file, the container's and the first audio stream's together, by
// their lower-case names.
QMap<QString, QString> probeTags(const QString& path);

// The share of the signal's power at the given frequency (0..1), over all channels.
double toneShare(const std::vector<int32_t>& interleaved, int channels, int rate, double hz);

// Reads a whole source with the reader the way a conversion does (blocks of one second), and
// checks that the position reaches the reader's total length.
struct Decoded
{
    std::vector<int32_t> samples;
    int rate = 0;
    int channels = 0;
    int64_t position = 0;
    int64_t total = 0;
    int64_t skippedPackets = 0; // what the reader told lost at the end
    int64_t missingFrames = 0;
};
Decoded decodeAll(sabrelune::IAudioFile2& reader, const QString& path);

// Converts source to destination with the configured writer; the reader must open the source.
void convert(sabrelune::IAudioFile2& reader, sabrelune::IAudioFile2& writer, const QString& source,
             const QString& destination, sabrelune::FileKind kind);

} // namespace enginetest
