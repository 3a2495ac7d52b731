// Times a conversion run of ten one-minute WAV files (`--files N`, `--seconds S`)
// to MP3 through the main window with the real engine, beside the lame program
// converting the same files one after the other at the same settings (128 kbps
// CBR stereo, quality 5, 44100 Hz, no low-pass: the window's low-pass box is off by
// default and the encoder then filters nothing). Not a test: run it by hand from a
// Release build.
// Both are timed in several rounds (`--rounds N`, default 3) that take turns
// at going first, so a spell of load on the shared machine falls on both
// alike; the median processor time (all threads of the run; the lame
// processes) is printed with the time on the wall beside it.
#include "TestWindow.h"

#include "AudioEngine.h"
#include "EngineTestKit.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace sabrelune;

namespace {

double Seconds(const timeval& t)
{
    return double(t.tv_sec) + t.tv_usec / 1e6;
}

// Processor time of this process (every thread) or of its finished children.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures
{
    std::vector<double> cpu, wall;
};

} // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    int files = 10;
    int seconds = 60;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        const int value = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--rounds")
            rounds = value;
        else if (option == "--files")
            files = value;
        else if (option == "--seconds")
            seconds = value;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::TTestWindow t;
    t.makeEngine = [] { return createAudioEngine(); };
    TMainForm& w = t.CreateShown();

    QStringList sources;
    for (int i = 0; i < files; ++i) {
        const QString path = t.root() + QStringLiteral("/in/track%1.wav").arg(i);
        t.MakeFile(QStringLiteral("in/track%1.wav").arg(i));
        const auto made = enginetest::run(
            "ffmpeg",
            {"-v", "error", "-y", "-f", "lavfi", "-i",
             QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(220 + 40 * i).arg(seconds),
             "-f", "lavfi", "-i",
             QStringLiteral("anoisesrc=color=pink:sample_rate=44100:duration=%1:amplitude=0.2").arg(seconds),
             "-filter_complex", "[0][1]amerge=inputs=2", "-c:a", "pcm_s16le", path});
        if (made.exitCode != 0) {
            std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), qPrintable(made.err));
            return 1;
        }
        sources << path;
    }
    w.vars().OutputMP3Type = 1; // the MP3 options as set: 128 kbps, stereo, quality 5, 44100 Hz
    w.SetOutputFormat(1);

    Figures runFigures, lameFigures;
    const auto convertRun = [&] {
        // The outputs of the round before go, so no overwrite question stops the run.
        QDirIterator outputs(t.root(), {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
        while (outputs.hasNext())
            QFile::remove(outputs.next());
        w.fileList().AddFiles(sources);
        QElapsedTimer timer;
        const double cpu = CpuSeconds(RUSAGE_SELF);
        timer.start();
        w.StartConversion();
        runFigures.wall.push_back(timer.nsecsElapsed() / 1e9);
        runFigures.cpu.push_back(CpuSeconds(RUSAGE_SELF) - cpu);
        if (w.model().rowCount() != 0 || !t.messages.shown().empty()) {
            std::fprintf(stderr, "the run did not convert every file\n");
            return false;
        }
        return true;
    };
    const auto lameRun = [&] {
        QElapsedTimer timer;
        const double cpu = CpuSeconds(RUSAGE_CHILDREN);
        timer.start();
        for (int i = 0; i < sources.size(); ++i) {
            const auto r = enginetest::run("lame", {"--quiet", "--noreplaygain", "-b", "128", "-m", "s", "-q",
                                                    "5", "--lowpass", "-1", "--resample", "44.1", sources[i],
                                                    t.root() + QStringLiteral("/lame%1.mp3").arg(i)});
            if (r.exitCode != 0) {
                std::fprintf(stderr, "lame failed: %s\n", qPrintable(r.err));
                return false;
            }
        }
        lameFigures.wall.push_back(timer.nsecsElapsed() / 1e9);
        lameFigures.cpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
        return true;
    };
    for (int round = 0; round < rounds; ++round)
        if (!(round % 2 ? lameRun() && convertRun() : convertRun() && lameRun()))
            return 1;

    const double runCpu = Median(runFigures.cpu);
    const double lameCpu = Median(lameFigures.cpu);
    std::printf("%d x %d s WAV to MP3, median of %d rounds taking turns: run %.2f s processor (%.2f s wall), "
                "lame one after the other %.2f s processor (%.2f s wall), run/lame %.2f (wall %.2f)\n",
                files, seconds, rounds, runCpu, Median(runFigures.wall), lameCpu, Median(lameFigures.wall),
                runCpu / lameCpu, Median(runFigures.wall) / Median(lameFigures.wall));
    return 0;
}
