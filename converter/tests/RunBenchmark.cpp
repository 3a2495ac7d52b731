// Times a conversion run of ten one-minute WAV files to MP3 through the main
// window with the real engine, beside the lame program converting the same
// files one after the other at the same settings (128 kbps CBR stereo,
// quality 5, 44100 Hz). Not a test: run it by hand from a Release build.
#include "TestWindow.h"

#include "AudioEngine.h"
#include "EngineTestKit.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace sabrelune;

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::TTestWindow t;
  t.makeEngine = [] { return createAudioEngine(); };
  TMainForm& w = t.CreateShown();

  QStringList sources;
  for (int i = 0; i < 10; ++i) {
    const QString path = t.root() + QStringLiteral("/in/track%1.wav").arg(i);
    t.MakeFile(QStringLiteral("in/track%1.wav").arg(i));
    const auto made = enginetest::run(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                   QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=60").arg(220 + 40 * i), "-f", "lavfi",
                   "-i", "anoisesrc=color=pink:sample_rate=44100:duration=60:amplitude=0.2", "-filter_complex",
                   "[0][1]amerge=inputs=2", "-c:a", "pcm_s16le", path});
    if (made.exitCode != 0) {
      std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), qPrintable(made.err));
      return 1;
    }
    sources << path;
  }
  w.fileList().AddFiles(sources);
  w.vars().OutputMP3Type = 1;  // the MP3 options as set: 128 kbps, stereo, quality 5, 44100 Hz
  w.SetOutputFormat(1);

  QElapsedTimer timer;
  timer.start();
  w.StartConversion();
  const double run = timer.nsecsElapsed() / 1e9;
  if (w.model().rowCount() != 0 || !t.messages.shown().empty()) {
    std::fprintf(stderr, "the run did not convert every file\n");
    return 1;
  }

  timer.restart();
  for (int i = 0; i < sources.size(); ++i) {
    const auto r = enginetest::run("lame", {"--quiet", "--noreplaygain", "-b", "128", "-m", "s", "-q", "5",
                                            "--resample", "44.1", sources[i],
                                            t.root() + QStringLiteral("/lame%1.mp3").arg(i)});
    if (r.exitCode != 0) {
      std::fprintf(stderr, "lame failed: %s\n", qPrintable(r.err));
      return 1;
    }
  }
  const double lame = timer.nsecsElapsed() / 1e9;
  std::printf("10 x 1 min WAV to MP3: run %.2f s, lame one after the other %.2f s, run/lame %.2f\n", run, lame,
              run / lame);
  return 0;
}
