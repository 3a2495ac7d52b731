/*
 * Helpers for the engine tests. They drive the ffmpeg, ffprobe and other outside programs through
 * run, which finds each program on the PATH and reports a gtest failure rather than a skip when it
 * is absent or hangs. The make functions build source files from lavfi filters. The damage
 * functions rewrite bytes of an existing file in place, and wavData and oggPages find the regions
 * they aim at by parsing chunk and page headers. ffmpegDecode, probe and probeTags give the
 * outside view of a file, while decodeAll and convert drive the engine's own reader and writer in
 * one-second blocks, as a conversion does.
 */
#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace enginetest {

ProgramResult run(const QString& program, const QStringList& args)
{
    // r keeps exitCode -1 on every early return, so a caller that compares exitCode with 0 sees a
    // failure without further checks.
    ProgramResult r;
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/setup installs it)";
        return r;
    }
    QProcess p;
    p.start(exe, args);
    // Waits at most 120000 ms, two minutes; a longer run counts as a failure and r keeps -1.
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return r;
    }
    // A crashed or killed program gives -1, since its exit code means nothing then.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void makeFromFilter(const QString& path, const QString& filter, const QStringList& outputArgs)
{
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", filter};
    args << outputArgs << path;
    const ProgramResult r = run("ffmpeg", args);
    // A fatal assertion here ends only this helper; the calling test goes on unless it checks for
    // a fatal failure itself.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

void makeTone(const QString& path, int rate, int channels, double seconds, const QStringList& outputArgs)
{
    makeFromFilter(path,
                   QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
                   QStringList{"-ac", QString::number(channels)} + outputArgs);
}

WavData wavData(const QByteArray& bytes)
{
    // Skips the 12-byte RIFF header (tag, size, WAVE) and walks the chunks, each an id and a
    // 4-byte little-endian size followed by its body.
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + pos + 4);
        // The top byte is widened before the shift so that a size of 2 GiB or more does not
        // overflow int.
        const qsizetype size = p[0] | p[1] << 8 | p[2] << 16 | qsizetype(p[3]) << 24;
        if (id == "data")
            return {pos + 8, size};
        // A chunk body of odd size carries one pad byte: a 25-byte LIST chunk moves pos by 8 + 25
        // + 1 = 34.
        pos += 8 + size + (size & 1);
    }
    // No data chunk before the end: start stays -1, which callers test.
    return {};
}

void cutWavData(const QString& path, qint64 dataBytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    const WavData data = wavData(f.readAll());
    ASSERT_GE(data.start, 0) << "no data chunk in " << path.toStdString();
    // Strictly less than the chunk's size, so the file really loses samples.
    ASSERT_LT(dataBytes, data.size);
    // Ends the file right after dataBytes of samples and leaves the header's size as it was, so
    // the header claims more than is there.
    ASSERT_TRUE(f.resize(data.start + dataBytes));
}

void noiseAt(const QString& path, qint64 offset, qint64 bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    // The noise only overwrites bytes the file already has and never extends it.
    ASSERT_GE(f.size(), offset + bytes);
    // A fixed seed gives the same noise on every run, so a failure can be reproduced.
    std::mt19937 random(44);
    QByteArray noise(bytes, Qt::Uninitialized);
    for (char& c : noise)
        c = static_cast<char>(random() & 0xff);
    f.seek(offset);
    ASSERT_EQ(f.write(noise), bytes);
}

void noiseInTheMiddle(const QString& path, qint64 bytes)
{
    // Centres the noise: 100 bytes in a 1000-byte file go to offset 450 and cover 450 to 549.
    noiseAt(path, (QFileInfo(path).size() - bytes) / 2, bytes);
}

void flipBytes(const QString& path, qint64 offset, qint64 count)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_GE(f.size(), offset + count);
    f.seek(offset);
    QByteArray bytes = f.read(count);
    for (char& c : bytes)
        c = static_cast<char>(~c);
    f.seek(offset);
    ASSERT_EQ(f.write(bytes), count);
}

std::vector<OggPageSpan> oggPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    std::vector<OggPageSpan> pages;
    qsizetype pos = 0;
    // Stops at the file's end or at the first position that does not hold the capture pattern, so
    // a damaged page header ends the list there.
    while (pos + 27 <= bytes.size() && bytes.mid(pos, 4) == "OggS") {
        OggPageSpan page;
        page.offset = pos;
        // The granule position is 8 little-endian bytes from header offset 6, assembled from the
        // highest byte down.
        for (int i = 7; i >= 0; --i)
            page.granule = page.granule << 8 | b[pos + 6 + i];
        const int segments = b[pos + 26];
        // A page is its 27-byte header, a segment table of `segments` bytes (the count sits at
        // offset 26), and a body as long as the table's entries added up: entries 255, 255 and 10
        // give 27 + 3 + 520 = 550 bytes.
        page.size = 27 + segments;
        for (int i = 0; i < segments && pos + 27 + i < bytes.size(); ++i)
            page.size += b[pos + 27 + i];
        pages.push_back(page);
        pos += page.size;
    }
    return pages;
}

int64_t makeOggDamagedInPage(const QString& path, double seconds, int page)
{
    makeTone(path, 44100, 2, seconds, {"-c:a", "libvorbis"});
    const std::vector<OggPageSpan> pages = oggPages(path);
    // The first page whose granule is above 0 is taken as the first audio page. If no page has
    // one, firstAudio equals the page count and every index is refused below.
    const auto firstAudio =
        std::find_if(pages.begin(), pages.end(), [](const OggPageSpan& p) { return p.granule > 0; }) -
        pages.begin();
    // page 0 is the first audio page and 2 the third; -1 is the last page and -2 the one before
    // it.
    const qsizetype index = page >= 0 ? firstAudio + page : qsizetype(pages.size()) + page;
    EXPECT_TRUE(index >= firstAudio && index < qsizetype(pages.size())) << "page " << page;
    if (index < firstAudio || index >= qsizetype(pages.size()))
        return 0;
    // Decoded before the damage and counted in stereo frames, so the sample count is halved.
    const int64_t intact = static_cast<int64_t>(ffmpegDecode(path).size()) / 2;
    const OggPageSpan& hit = pages[size_t(index)];
    // A header with a full segment table is at most 27 + 255 = 282 bytes, so byte 382 always lies
    // in the body. The page must be longer than 412 bytes for the 30 flipped bytes (382 to 411) to
    // fit.
    EXPECT_GT(hit.size, 27 + 255 + 130) << "the page has a body to damage";
    flipBytes(path, hit.offset + 27 + 255 + 100, 30);
    return intact;
}

std::vector<int32_t> ffmpegDecode(const QString& path, const QStringList& outputArgs)
{
    // ffmpeg writes the raw samples next to the source, and the file is removed once read.
    const QString raw = path + ".s32";
    QStringList args{"-v", "error", "-y", "-i", path};
    args << outputArgs << "-f"
         << "s32le" << raw;
    const ProgramResult r = run("ffmpeg", args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(raw);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    f.close();
    f.remove();
    // The sample count is the byte count over 4; a trailing partial sample is dropped.
    std::vector<int32_t> samples(static_cast<size_t>(bytes.size()) / sizeof(int32_t));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(int32_t));
    return samples;
}

Probe probe(const QString& path, const QStringList& inputArgs)
{
    Probe p;
    QStringList args{
        "-v",
        "error",
        "-select_streams",
        "a:0",
        "-show_entries",
        "stream=codec_name,sample_rate,channels,bits_per_sample,bit_rate:format=format_name,duration",
        "-of",
        "json"};
    args << inputArgs << path;
    const ProgramResult r = run("ffprobe", args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // sample_rate, bit_rate and duration arrive as JSON strings and are converted, while channels
    // and bits_per_sample arrive as numbers. Absent fields leave 0 or an empty string.
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonObject st = root["streams"].toArray().at(0).toObject();
    const QJsonObject fmt = root["format"].toObject();
    p.codec = st["codec_name"].toString();
    p.rate = st["sample_rate"].toString().toInt();
    p.channels = st["channels"].toInt();
    p.bits = st["bits_per_sample"].toInt();
    p.bitRate = st["bit_rate"].toString().toLongLong();
    p.format = fmt["format_name"].toString();
    p.duration = fmt["duration"].toString().toDouble();
    return p;
}

QMap<QString, QString> probeTags(const QString& path)
{
    const ProgramResult r = run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                            "format_tags:stream_tags", "-of", "json", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QMap<QString, QString> tags;
    // Format tags go in first and stream tags second. QMap::insert replaces, so a stream tag wins
    // over a format tag of the same lower-case name. Lower-casing lets "ARTIST" from a Vorbis
    // comment and "artist" from ID3 meet.
    for (const QJsonValue& tagSet : {root["format"]["tags"], root["streams"].toArray().at(0)["tags"]}) {
        const QJsonObject object = tagSet.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            tags.insert(it.key().toLower(), it.value().toString());
    }
    return tags;
}

double toneShare(const std::vector<int32_t>& x, int channels, int rate, double hz)
{
    // Goertzel power at hz against the total power, summed over the channels.
    const size_t frames = x.size() / static_cast<size_t>(channels);
    if (frames == 0)
        return 0;
    // w is the tone's angle per frame: 440 Hz at 44100 Hz gives about 0.0627 radians.
    const double w = 2 * std::numbers::pi * hz / rate;
    double tone = 0;
    double total = 0;
    for (int c = 0; c < channels; ++c) {
        double s1 = 0, s2 = 0, energy = 0;
        for (size_t i = 0; i < frames; ++i) {
            const double v = x[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            energy += v * v;
            const double s0 = v + 2 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The squared magnitude of the Goertzel bin for this channel, taken from the last two
        // states.
        const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
        // For a tone of amplitude A over N frames the bin is about (A·N/2)², so 2·power/N is
        // A²·N/2, which equals the sum of squares.
        tone += 2 * power / static_cast<double>(frames); // a pure tone gives its energy here
        total += energy;
    }
    // Channels are summed before the division, so louder channels weigh more; silence gives 0.
    return total > 0 ? tone / total : 0;
}

Decoded decodeAll(sabrelune::IAudioFile2& reader, const QString& path)
{
    Decoded d;
    reader.Open(path);
    EXPECT_EQ(reader.ErrorCode(), 0) << path.toStdString();
    // On an open error the result stays empty, with rate and channels 0.
    if (reader.ErrorCode() != 0)
        return d;
    d.rate = reader.SourceSampleRate();
    d.channels = reader.SourceChannels();
    for (;;) {
        // Asks for one second at a time: channels × rate samples, 88200 for 44100 Hz stereo.
        const std::vector<int32_t> block = reader.Read(int64_t(d.channels) * d.rate);
        if (block.empty())
            break;
        EXPECT_LE(block.size(), size_t(d.channels) * size_t(d.rate));
        d.samples.insert(d.samples.end(), block.begin(), block.end());
        // position grows by the block's samples over the reader's PositionDivisor, for the caller
        // to compare with total.
        d.position += static_cast<int64_t>(block.size()) / reader.PositionDivisor();
    }
    d.total = reader.TotalLength();
    d.skippedPackets = reader.SkippedPackets();
    d.missingFrames = reader.MissingFrames();
    reader.Close();
    return d;
}

void convert(sabrelune::IAudioFile2& reader, sabrelune::IAudioFile2& writer, const QString& source,
             const QString& destination, sabrelune::FileKind kind)
{
    reader.Open(source);
    ASSERT_EQ(reader.ErrorCode(), 0) << source.toStdString();
    writer.Create(destination, kind);
    ASSERT_EQ(writer.ErrorCode(), 0) << destination.toStdString();
    // The writer learns the source's rate and channels before the first Write.
    writer.SetSource(reader.SourceSampleRate(), reader.SourceChannels());
    const int64_t blockSize = int64_t(reader.SourceChannels()) * reader.SourceSampleRate();
    for (;;) {
        const std::vector<int32_t> block = reader.Read(blockSize);
        if (block.empty())
            break;
        writer.Write(block);
    }
    writer.Close();
    reader.Close();
}

} // namespace enginetest
