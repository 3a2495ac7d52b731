#pragma once

// Test helpers for the device link: a socat pseudo-terminal pair (a virtual
// null-modem cable) and the scripted fake controller on its far end.

#include "../common/Patience.h"
#include "../common/Unprivileged.h"

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts `socat pty,rawer pty,rawer` with two links in a temporary folder.
// The program opens ProgramSide(); the fake controller opens DeviceSide().
class PtyPair
{
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ready() const { return ready_; }
    const std::string& ProgramSide() const { return a_; }
    const std::string& DeviceSide() const { return b_; }
    const std::string& Folder() const { return dir_; }
    // Ends socat, which closes both masters: each side's line hangs up.
    void HangUp();

  private:
    std::string dir_, a_, b_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// The fake controller program on a device path; see fake_controller.cpp for
// its options. Received() is what it got in terminal mode.
class FakeController
{
  public:
    FakeController(const std::string& devicePath, const std::string& folder,
                   std::vector<std::string> options = {});
    ~FakeController();
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;

    bool Ready() const { return ready_; }
    std::string Received() const;
    // Ends the program and waits for it.
    void Stop();

  private:
    std::string record_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A pseudo-terminal whose device file has the given mode and, where the
// process may change it, the group "dialout", which the test's process is
// not a member of: a user other than its owner may open it only when the
// mode lets others do so. The test holds its master end.
class PtyWithoutRights
{
  public:
    explicit PtyWithoutRights(mode_t mode);
    ~PtyWithoutRights();
    PtyWithoutRights(const PtyWithoutRights&) = delete;
    PtyWithoutRights& operator=(const PtyWithoutRights&) = delete;

    bool Ready() const { return !group_.empty(); }
    const std::string& Device() const { return device_; }
    // The names of the group and the user that own the device file.
    const std::string& Group() const { return group_; }
    const std::string& Owner() const { return owner_; }

  private:
    int master_ = -1;
    std::string device_, group_, owner_;
};

// Runs a program, returns its standard output (empty when it failed to run).
std::string RunProgram(const std::vector<std::string>& argv, int* exitCode = nullptr);
std::string ReadFileBytes(const std::string& path);
// Number of open file descriptors of this process.
int OpenDescriptorCount();
// Polls every 10 ms until done() holds or a test's patience is used up;
// returns done() then.
template <class Done> bool PollUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience::EventMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
// Polls the fake controller's record until it satisfies the test; false when
// it never did.
template <class Test> bool WaitForReceived(const FakeController& device, Test test)
{
    return PollUntil([&] { return test(device.Received()); });
}
// Starts a program with the given stdin/stdout descriptors; returns its pid.
pid_t SpawnWithIo(const std::vector<std::string>& argv, int in, int out);
