// Times the engine against the encoders' own programs on the same ten-minute WAV:
// MP3 with the lame program at the same settings, OGG with the ffmpeg program.
// Not a test: run it by hand, it prints the times and how far apart they are.
#include "EngineTestKit.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace sabrelune;

namespace {

double seconds(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

void report(const char* what, double engine, double program)
{
    std::printf("%-5s engine %.2f s, program %.2f s, engine/program %.2f\n", what, engine, program, engine / program);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("ten_minutes.wav");
    const auto made = enginetest::run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                 "sine=frequency=440:sample_rate=44100:duration=600", "-f", "lavfi",
                                                 "-i", "anoisesrc=color=pink:sample_rate=44100:duration=600:amplitude=0.2",
                                                 "-filter_complex", "[0][1]amerge=inputs=2", "-c:a", "pcm_s16le", wav});
    if (made.exitCode != 0) {
        std::fprintf(stderr, "cannot make the source: %s\n", qPrintable(made.err));
        return 1;
    }

    // MP3: the engine's default options are 44100 Hz joint stereo CBR 128 kbps at quality 5.
    AudioEngine e = createAudioEngine();
    e.writer->SetMp3Format(*e.lameEnc);
    const double engineMp3 = seconds([&] { enginetest::convert(*e.reader, *e.writer, wav, dir.filePath("e.mp3"), FileKind::Mp3); });
    const double lameMp3 = seconds([&] {
        enginetest::run("lame", {"--quiet", "--noreplaygain", "-b", "128", "-m", "j", "-q", "5", "--resample", "44.1",
                                 wav, dir.filePath("l.mp3")});
    });
    report("MP3", engineMp3, lameMp3);

    // OGG: average 192 kbps, the settings' default.
    e.writer->SetOggFormat(44100, 2, 192, 0, 0, -1);
    const double engineOgg = seconds([&] { enginetest::convert(*e.reader, *e.writer, wav, dir.filePath("e.ogg"), FileKind::Ogg); });
    const double ffmpegOgg = seconds([&] {
        enginetest::run("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "libvorbis", "-b:a", "192k", dir.filePath("f.ogg")});
    });
    report("OGG", engineOgg, ffmpegOgg);
    return 0;
}
