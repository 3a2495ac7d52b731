/*
 * Starts the helper processes for the device-link tests with posix_spawnp, redirecting their
 * standard descriptors and ending them with SIGTERM and then SIGKILL. PtyPair runs socat with two
 * pseudo-terminal links in a fresh temporary folder. FakeController runs the fake controller on
 * one link and waits until it prints "ready". PtyWithoutRights opens a pseudo-terminal whose
 * device file gets a chosen mode and records its owning user and group.
 */
#include "FakeLink.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// mkdtemp replaces the XXXXXX in place; on failure the folder name is empty.
std::string MakeTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kslinkXXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// The pointers point into the strings of args, so args must outlive the result; the trailing null
// ends the list as exec requires.
std::vector<char*> Argv(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// args is taken by value so the pointers from Argv stay valid for the whole call; a descriptor of
// -1 is inherited unchanged; the result is -1 when nothing started.
pid_t Spawn(std::vector<std::string> args, int in, int out, int err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    if (err >= 0)
        posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t pid = -1;
    std::vector<char*> argv = Argv(args);
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Asks the program to end and waits for it; only one that ignores the
// request for that long is killed.
void EndProcess(pid_t pid)
{
    // Guards the -1 of a failed spawn, since kill(-1, ...) would signal every process the user may
    // signal.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (PollUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }))
        return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

PtyPair::PtyPair() : dir_(MakeTempFolder()), a_(dir_ + "/program"), b_(dir_ + "/device")
{
    // socat's standard descriptors go to /dev/null; the child's dup2 copies lose O_CLOEXEC, and
    // the parent's own copy is closed at once.
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_ = Spawn({"socat", "pty,rawer,link=" + a_, "pty,rawer,link=" + b_}, null, null, null);
    ::close(null);
    // socat creates the links after it starts, so the pair counts as ready only once both exist
    // within the patience limit.
    ready_ =
        pid_ > 0 && PollUntil([this] { return std::filesystem::exists(a_) && std::filesystem::exists(b_); });
}

void PtyPair::HangUp()
{
    EndProcess(pid_);
    // Resetting pid_ keeps the destructor from signalling a pid that was already reaped.
    pid_ = -1;
}

PtyPair::~PtyPair()
{
    EndProcess(pid_);
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(dir_, ignored);
}

FakeController::FakeController(const std::string& devicePath, const std::string& folder,
                               std::vector<std::string> options)
    : record_(folder + "/received")
{
    std::vector<std::string> args = {KS_FAKE_CONTROLLER, "--port", devicePath, "--record", record_};
    args.insert(args.end(), options.begin(), options.end());
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    // The parent closes its write end so that a read sees end of file once the child's copy is
    // gone.
    pid_ = Spawn(args, -1, pipeFds[1], -1);
    ::close(pipeFds[1]);
    std::string seen;
    pollfd p{pipeFds[0], POLLIN, 0};
    // Output is collected until "ready" appears, even when it is split across reads; a poll
    // timeout, end of file or a read error stops the loop.
    while (pid_ > 0 && seen.find("ready") == std::string::npos && ::poll(&p, 1, patience::EventMs) > 0) {
        char buffer[64];
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, std::size_t(n));
    }
    ::close(pipeFds[0]);
    ready_ = seen.find("ready") != std::string::npos;
}

FakeController::~FakeController()
{
    Stop();
}

void FakeController::Stop()
{
    EndProcess(pid_);
    pid_ = -1;
}

std::string FakeController::Received() const
{
    return ReadFileBytes(record_);
}

std::string RunProgram(const std::vector<std::string>& argv, int* exitCode)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    pid_t pid = Spawn(argv, -1, pipeFds[1], -1);
    ::close(pipeFds[1]);
    std::string output;
    char buffer[512];
    ssize_t n;
    // Reads until end of file, which comes when every holder of the write end has closed it, and
    // only then reaps the child.
    while (pid > 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = -1;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    if (exitCode)
        *exitCode = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int OpenDescriptorCount()
{
    int count = 0;
    // The count includes the descriptor the iterator itself holds open.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

pid_t SpawnWithIo(const std::vector<std::string>& argv, int in, int out)
{
    return Spawn(argv, in, out, -1);
}

PtyWithoutRights::PtyWithoutRights(mode_t mode) : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
{
    // grantpt and unlockpt must succeed before the device side can be opened; on failure device_
    // and group_ stay empty, so Ready() is false.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return;
    device_ = ::ptsname(master_);
    // A serial port's group; a process that may not give it keeps the
    // pseudo-terminal's own, which it is not a member of either.
    const group* dialout = ::getgrnam("dialout");
    if (dialout && ::chown(device_.c_str(), uid_t(-1), dialout->gr_gid) != 0) {
    }
    struct stat info
    {
    };
    // stat after chmod reads the owner and group the file really has, whether or not chown took
    // effect.
    if (::chmod(device_.c_str(), mode) != 0 || ::stat(device_.c_str(), &info) != 0)
        return;
    if (const passwd* user = ::getpwuid(info.st_uid))
        owner_ = user->pw_name;
    if (const group* owner = ::getgrgid(info.st_gid))
        group_ = owner->gr_name;
}

PtyWithoutRights::~PtyWithoutRights()
{
    if (master_ >= 0)
        ::close(master_);
}
