#pragma once

// Test helpers for the device link: a socat pseudo-terminal pair (a virtual
// null-modem cable) and the scripted fake controller on its far end.

#include <string>
#include <sys/types.h>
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
    FakeController(const std::string& devicePath, const std::string& folder, std::vector<std::string> options = {});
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

// Runs a program, returns its standard output (empty when it failed to run).
std::string RunProgram(const std::vector<std::string>& argv, int* exitCode = nullptr);
std::string ReadFileBytes(const std::string& path);
// Number of open file descriptors of this process.
int OpenDescriptorCount();
// Starts a program with the given stdin/stdout descriptors; returns its pid.
pid_t SpawnWithIo(const std::vector<std::string>& argv, int in, int out);
