// Benchmark (not a test): sends a 64 KiB program through the port thread to
// lrzsz rx over a socat pty pair, and lrzsz sx sending the same bytes to rx
// over the same kind of pair, and prints both times. The XModem stage is the
// time the receiver runs (from its start to its end, taken by the fake
// controller), so both senders are measured the same way. The two take
// turns at going first from round to round; a round in which a sender failed
// is reported and left out of its median, never counted as a time.
//
// Beside the times it prints the processor time each sender used: for the
// port thread, all of this process's threads from the request to its reply
// (wake-up and preamble included, the main thread idle in its event loop as
// in the program); for sx, the user and system time of the sx process.
//
// Usage: devicelink_xmodem_benchmark [size in bytes, default 65536] [rounds, default 3]
// Build it in a Release tree for meaningful figures.

#include "FakeLink.h"
#include "WaitPumping.h"
#include "u_PortMessages.h"
#include "u_PortThread.h"
#include "u_ThreadManager.h"
#include "u_VCLThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

std::string ForthProgram(std::size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += ": WORD" + std::to_string(i) + " " + std::to_string(i % 64) + " FLAG? IF " +
                std::to_string(i % 7) + " FLAG! THEN ;\r\n";
    text.resize(size);
    return text;
}

// Seconds between the two stamps the fake controller wrote.
double StageSeconds(const std::string& timesFile)
{
    std::istringstream in(ReadFileBytes(timesFile));
    long long start = 0, end = 0;
    in >> start >> end;
    return double(end - start) / 1e9;
}

bool SameBytes(const std::string& file, const std::string& data)
{
    std::string expected = data;
    expected.append((128 - data.size() % 128) % 128, '\x1A');
    return ReadFileBytes(file) == expected;
}

// Processor time of every thread of this process so far, in seconds.
double ProcessCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long ProcessWaits()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

struct Run
{
    double total = 0;
    double stage = 0;
    double cpu = 0;
    long waits = 0; // times a thread gave up the processor to wait
    bool ok = false;
    std::string outcome;
};

Run ThroughPortThread(const std::string& data)
{
    Run run;
    PtyPair pair;
    if (!pair.Ready())
        return run;
    const std::string file = pair.Folder() + "/ours.bin", times = pair.Folder() + "/ours.times";
    FakeController device(pair.DeviceSide(), pair.Folder(),
                          {"--xmodem", "rx", "--rx-file", file, "--times", times});
    if (!device.Ready())
        return run;

    // The waits the program uses with a controller.
    const TLinkTiming timing = TLinkTiming::Product();
    TThreadManager router([&](TThreadManager& m) { m.Register(std::make_unique<TPortThread>(&m, timing)); });
    auto vcl = std::make_unique<TVCLThread>(&router);
    TVCLThread* endpoint = vcl.get();
    router.Register(std::move(vcl));

    bool done = false;
    auto open = std::make_unique<TOpenPortMessage>();
    open->SetText(pair.ProgramSide());
    bool opened = false;
    endpoint->Request(std::move(open), [&](TThreadMessage*) { opened = true; });
    auto request = std::make_unique<TXModemMessage>();
    request->SetText(data);
    request->GetPreamble() = {"\r;", "FORGET PRG_START", "STOPALL", ": PRG_START ;"};
    // The port is open before the clocks start.
    WaitPumping([&] { return opened; }, 60000, 10);
    // The main thread sleeps in its event loop until the reply comes, as the
    // program's does during a transfer, so the processor time is the
    // transfer's.
    QEventLoop loop;
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCpuSeconds();
    const long waits = ProcessWaits();
    endpoint->Request(std::move(request), [&](TThreadMessage* reply) {
        const auto& log = static_cast<TXModemMessage*>(reply)->GetLog();
        run.outcome = log.empty() ? std::string() : log.back();
        run.cpu = ProcessCpuSeconds() - cpu;
        run.waits = ProcessWaits() - waits;
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    run.total = double(timer.nsecsElapsed()) / 1e9;
    device.Stop();
    run.stage = StageSeconds(times);
    run.ok = done && SameBytes(file, data);
    return run;
}

Run WithSx(const std::string& data)
{
    Run run;
    PtyPair pair;
    if (!pair.Ready())
        return run;
    const std::string source = pair.Folder() + "/program.fth", file = pair.Folder() + "/sx.bin",
                      times = pair.Folder() + "/sx.times";
    std::ofstream(source, std::ios::binary) << data;

    int fd = ::open(pair.ProgramSide().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return run;
    QElapsedTimer timer;
    timer.start();
    const pid_t sx = SpawnWithIo({"sx", "-q", "-b", source}, fd, fd);
    ::close(fd);
    // sx waits for the receiver's first "C"; start the receiver after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    FakeController device(
        pair.DeviceSide(), pair.Folder(),
        {"--xmodem-now", "--xmodem", "rx", "--start-delay", "0", "--rx-file", file, "--times", times});
    int status = -1;
    rusage usage{};
    if (sx > 0 && ::wait4(sx, &status, 0, &usage) == sx) {
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        run.waits = usage.ru_nvcsw;
    }
    run.total = double(timer.nsecsElapsed()) / 1e9;
    // The receiver may still be finishing its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    device.Stop();
    run.stage = StageSeconds(times);
    run.ok = sx > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && SameBytes(file, data);
    run.outcome = run.ok ? "sx finished" : "sx failed";
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::size_t size = argc > 1 ? std::size_t(std::atol(argv[1])) : 65536;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string data = ForthProgram(size);

    std::printf("XModem-CRC, %zu bytes (%zu blocks), socat pty pair, lrzsz rx as receiver\n", data.size(),
                (data.size() + 127) / 128);
    std::printf("(each stage includes the one second rx waits before it acknowledges the end)\n");
    std::vector<double> oursStages, sxStages, oursCpu, sxCpu;
    bool allOk = true;
    for (int round = 1; round <= rounds; ++round) {
        Run ours, reference;
        if (round % 2) {
            ours = ThroughPortThread(data);
            reference = WithSx(data);
        } else {
            reference = WithSx(data);
            ours = ThroughPortThread(data);
        }
        std::printf("round %d\n", round);
        std::printf(
            "  port thread: XModem stage %.3f s, whole request %.3f s (wake-up and preamble included), "
            "processor %.3f s, %ld waits, %s, file %s\n",
            ours.stage, ours.total, ours.cpu, ours.waits, ours.outcome.c_str(),
            ours.ok ? "identical" : "WRONG (left out)");
        std::printf("  lrzsz sx   : XModem stage %.3f s, processor %.3f s, %ld waits, %s, file %s\n",
                    reference.stage, reference.cpu, reference.waits, reference.outcome.c_str(),
                    reference.ok ? "identical" : "WRONG (left out)");
        allOk = allOk && ours.ok && reference.ok;
        if (ours.ok) {
            oursStages.push_back(ours.stage);
            oursCpu.push_back(ours.cpu);
        }
        if (reference.ok) {
            sxStages.push_back(reference.stage);
            sxCpu.push_back(reference.cpu);
        }
    }
    if (oursStages.empty() || sxStages.empty()) {
        std::printf("no successful round of %s: no figure\n", oursStages.empty() ? "the port thread" : "sx");
        return 1;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    std::printf(
        "median XModem stage of the successful rounds: port thread %.3f s (%zu of %d), sx %.3f s (%zu of "
        "%d), ratio %.2f\n",
        median(oursStages), oursStages.size(), rounds, median(sxStages), sxStages.size(), rounds,
        median(oursStages) / median(sxStages));
    // sx may use less than the clock's resolution; the ratio is then left
    // out rather than divided by nothing.
    const double sxMedianCpu = median(sxCpu);
    std::printf("median processor time: port thread process %.3f s, sx %.3f s, ratio %s\n", median(oursCpu),
                sxMedianCpu, sxMedianCpu > 0 ? std::to_string(median(oursCpu) / sxMedianCpu).c_str() : "n/a");
    return allOk ? 0 : 1;
}
