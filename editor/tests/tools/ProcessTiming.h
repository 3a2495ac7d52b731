#pragma once
// Timing for the benchmarks: processor time of this thread, of one child
// process started fresh (start, work, exit) and of a running process, and
// the quickest and median of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// A benchmark's command line: the sizes to measure (the numbers of at least
// `least`; `sizes` when it names none) and, after `option`, how many rounds
// (at least 1; `rounds` when it does not say).
struct CommandLine
{
    std::vector<int> sizes;
    int rounds = 0;
};

inline CommandLine ReadCommandLine(int argc, char** argv, const char* option, int rounds,
                                   std::vector<int> sizes, int least = 1)
{
    CommandLine line{{}, rounds};
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == option && i + 1 < argc)
            line.rounds = std::max(1, std::atoi(argv[++i]));
        else if (const int n = std::atoi(argv[i]); n >= least)
            line.sizes.push_back(n);
    if (line.sizes.empty())
        line.sizes = std::move(sizes);
    return line;
}

inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

inline double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One run of a program started fresh: its own processor time (user and
// system, from its exit status) and the time on the wall from start to exit.
struct ChildRun
{
    bool ok = false;
    double cpu = 0;
    double wall = 0;
};

inline ChildRun RunChild(const std::string& program, const std::vector<std::string>& args)
{
    ChildRun run;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = WallSeconds();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wall = WallSeconds() - start;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Processor time every thread of a running process has used so far, in
// seconds, and how often its threads gave up the processor to wait.
struct ProcessUse
{
    double cpu = 0;
    long waits = 0;
};

inline ProcessUse UseOfProcess(pid_t pid)
{
    ProcessUse use;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return use;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        if (FILE* file = std::fopen((task + "/schedstat").c_str(), "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(file, "%llu", &ns) == 1)
                use.cpu += double(ns) / 1e9;
            std::fclose(file);
        }
        if (FILE* file = std::fopen((task + "/status").c_str(), "r")) {
            char line[256];
            long switches = 0;
            while (std::fgets(line, sizeof line, file))
                if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &switches) == 1)
                    use.waits += switches;
            std::fclose(file);
        }
    }
    closedir(dir);
    return use;
}

// Several rounds of one figure.
struct Samples
{
    std::vector<double> values;

    void Add(double value) { values.push_back(value); }
    bool Empty() const { return values.empty(); }
    double Quickest() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double Median() const
    {
        if (values.empty())
            return 0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// A program that loads a file in a process of its own, beside `xmllint
// --noout` of the same file, each started fresh; the two take turns at going
// first from round to round (lintFirst).
struct BesideXmllint
{
    Samples ownCpu, ownWall, lintCpu, lintWall;

    bool Measure(const std::string& program, const std::vector<std::string>& args, const std::string& file,
                 bool lintFirst)
    {
        const auto once = [&](const std::string& name, std::vector<std::string> arguments, Samples& cpu,
                              Samples& wall) {
            arguments.push_back(file);
            const ChildRun run = RunChild(name, arguments);
            cpu.Add(run.cpu);
            wall.Add(run.wall);
            return run.ok;
        };
        const auto own = [&] { return once(program, args, ownCpu, ownWall); };
        const auto lint = [&] { return once("xmllint", {"--noout"}, lintCpu, lintWall); };
        return lintFirst ? lint() && own() : own() && lint();
    }
};

} // namespace bench
