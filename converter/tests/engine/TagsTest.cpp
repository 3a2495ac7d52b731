// The tags of a source reach every output whose container holds them, as ffprobe reads them back.
#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace sabrelune;

namespace {

struct TagOutput
{
    const char* name;
    std::function<void(IAudioFile2& writer, IAudioFile2LameEnc& lame)> configure;
    FileKind kind;
    const char* extension;
};

const TagOutput kTagOutputs[] = {
    {"mp3", [](auto& w, auto& l) { w.SetMp3Format(l); }, FileKind::Mp3, "mp3"},
    {"wma", [](auto& w, auto&) { w.SetWmaFormat(10); }, FileKind::Wma, "wma"},
    {"ogg", [](auto& w, auto&) { w.SetOggFormat(44100, 2, 128, 0, 0, -1); }, FileKind::Ogg, "ogg"},
    {"wav", [](auto& w, auto&) { w.SetWavFormat(44100, 2, 16); }, FileKind::Wav, "wav"},
    {"ulaw_wav", [](auto& w, auto&) { w.SetULawFormat(8000, 1); }, FileKind::Wav, "wav"},
};

struct TagSource
{
    const char* name;
    const char* file;
    QStringList codec;
};

class CarriedTags : public ::testing::TestWithParam<TagSource>
{
};

// An MP3 keeps its tags in ID3v2 on the file, an OGG in Vorbis comments on its stream: both reach
// MP3 (ID3v2), WMA (ASF), OGG (Vorbis comments) and WAV (RIFF INFO) outputs, letters beyond
// Latin-1 included.
TEST_P(CarriedTags, ArtistAlbumGenreAndYearReachEveryTaggedOutput)
{
    const TagSource& source = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(source.file);
    enginetest::makeTone(path, 44100, 2, 1.0,
                         source.codec + QStringList{"-metadata", "artist=Ольга Шум", "-metadata",
                                                    "album=Tides", "-metadata", "genre=Ambient", "-metadata",
                                                    "date=2009", "-metadata", "title=Low Water"});
    const QMap<QString, QString> expected{{"artist", "Ольга Шум"},
                                          {"album", "Tides"},
                                          {"genre", "Ambient"},
                                          {"date", "2009"},
                                          {"title", "Low Water"}};
    for (const TagOutput& output : kTagOutputs) {
        AudioEngine e = createAudioEngine();
        output.configure(*e.writer, *e.lameEnc);
        const QString out = dir.filePath(QString("%1.%2").arg(output.name, output.extension));
        enginetest::convert(*e.reader, *e.writer, path, out, output.kind);
        const QMap<QString, QString> tags = enginetest::probeTags(out);
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(tags.value(it.key()).toStdString(), it.value().toStdString())
                << output.name << " output, tag " << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, CarriedTags,
                         ::testing::Values(TagSource{"mp3", "tagged.mp3", {"-c:a", "libmp3lame"}},
                                           TagSource{"ogg", "tagged.ogg", {"-c:a", "libvorbis"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The source's encoder and its gapless padding describe its own encoding: an output names its own.
TEST(CarriedTagsOf, EncoderOfTheSourceIsNotCarried)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.wav");
    enginetest::makeTone(
        source, 44100, 2, 0.5,
        {"-c:a", "pcm_s16le", "-metadata", "encoder=Old Encoder 1.0", "-metadata", "artist=A"});
    AudioEngine e = createAudioEngine();
    e.lameEnc->SetChannels(2);
    e.writer->SetMp3Format(*e.lameEnc);
    const QString out = dir.filePath("out.mp3");
    enginetest::convert(*e.reader, *e.writer, source, out, FileKind::Mp3);
    const QMap<QString, QString> tags = enginetest::probeTags(out);
    EXPECT_EQ(tags.value("artist"), "A");
    EXPECT_NE(tags.value("encoder"), "Old Encoder 1.0");
}

// The Xing/Info frame LAME completes at the end goes after the tag, not over it: the output's
// length is read from it exactly.
TEST(CarriedTagsOf, TaggedVbrMp3KeepsItsInfoFrame)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.wav");
    enginetest::makeTone(source, 44100, 2, 3.0, {"-c:a", "pcm_s16le", "-metadata", "artist=A"});
    AudioEngine e = createAudioEngine();
    e.lameEnc->SetVbrMethod(0);
    e.lameEnc->SetVbrHeader(true);
    e.writer->SetMp3Format(*e.lameEnc);
    const QString out = dir.filePath("out.mp3");
    enginetest::convert(*e.reader, *e.writer, source, out, FileKind::Mp3);
    EXPECT_EQ(enginetest::probeTags(out).value("artist"), "A");
    EXPECT_NEAR(enginetest::probe(out).duration, 3.0, 0.05);
    const enginetest::ProgramResult r = enginetest::run("ffprobe", {"-v", "warning", out});
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

} // namespace
