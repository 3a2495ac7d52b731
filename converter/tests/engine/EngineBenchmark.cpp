// Times the engine against the encoders' own programs on the same WAV, three minutes at
// 44100 Hz unless asked otherwise (`--seconds N`, `--rate HZ`): MP3 with the lame program at the
// same settings, OGG with the ffmpeg program. Not a test: run it by hand, it prints the times and
// how far apart they are. The machine may be busy with other work, so engine and program take
// turns for a few rounds (`--rounds N`, default 5) and the medians are compared, in elapsed time
// and in processor time (which other work disturbs less).
#include "EngineTestKit.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace sabrelune;

namespace {

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// inProgram: the work runs another program, whose processor time is counted instead of ours.
Timing measure(const std::function<void()>& work, bool inProgram)
{
    const int who = inProgram ? RUSAGE_CHILDREN : RUSAGE_SELF;
    const double cpu0 = cpuSeconds(who);
    QElapsedTimer t;
    t.start();
    work();
    return {t.nsecsElapsed() / 1e9, cpuSeconds(who) - cpu0};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void compare(const char* what, int rounds, const std::function<void()>& engine,
             const std::function<void()>& program)
{
    std::vector<double> ew, ec, pw, pc;
    for (int round = 0; round < rounds; ++round) {
        const Timing e = measure(engine, false);
        const Timing p = measure(program, true);
        ew.push_back(e.wall);
        ec.push_back(e.cpu);
        pw.push_back(p.wall);
        pc.push_back(p.cpu);
        std::printf("%-5s round %d: engine %.2f s (cpu %.2f s), program %.2f s (cpu %.2f s)\n", what,
                    round + 1, e.wall, e.cpu, p.wall, p.cpu);
    }
    std::printf("%-5s median: engine %.2f s, program %.2f s, engine/program %.2f; cpu engine %.2f s, program "
                "%.2f s, engine/program %.2f\n",
                what, median(ew), median(pw), median(ew) / median(pw), median(ec), median(pc),
                median(ec) / median(pc));
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 180;
    int rounds = 5;
    int rate = 44100;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rate") == 0)
            rate = std::max(8000, std::atoi(argv[i + 1]));
    }
    QTemporaryDir dir;
    const QString wav = dir.filePath("source.wav");
    const auto made = enginetest::run(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                   QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
                   "-f", "lavfi", "-i",
                   QStringLiteral("anoisesrc=color=pink:sample_rate=%1:duration=%2:amplitude=0.2")
                       .arg(rate)
                       .arg(seconds),
                   "-filter_complex", "[0][1]amerge=inputs=2", "-c:a", "pcm_s16le", wav});
    if (made.exitCode != 0) {
        std::fprintf(stderr, "cannot make the source: %s\n", qPrintable(made.err));
        return 1;
    }

    // MP3: the engine's default options are 44100 Hz joint stereo CBR 128 kbps at quality 5.
    AudioEngine e = createAudioEngine();
    e.writer->SetMp3Format(*e.lameEnc);
    compare(
        "MP3", rounds,
        [&] { enginetest::convert(*e.reader, *e.writer, wav, dir.filePath("e.mp3"), FileKind::Mp3); },
        [&] {
            enginetest::run("lame", {"--quiet", "--noreplaygain", "-b", "128", "-m", "j", "-q", "5",
                                     "--resample", "44.1", wav, dir.filePath("l.mp3")});
        });

    // OGG: average 192 kbps, the settings' default.
    e.writer->SetOggFormat(44100, 2, 192, 0, 0, -1);
    compare(
        "OGG", rounds,
        [&] { enginetest::convert(*e.reader, *e.writer, wav, dir.filePath("e.ogg"), FileKind::Ogg); },
        [&] {
            enginetest::run("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "libvorbis", "-b:a", "192k",
                                       dir.filePath("f.ogg")});
        });
    return 0;
}
