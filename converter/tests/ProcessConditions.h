#pragma once
// Process conditions in tests. File modes: root reads and writes every file
// whatever its mode, so a test of an unreadable file acts as the user
// "nobody" while it looks. Limits and signal handling: a test that changes
// them does its work in a child process.

#include <QString>

#include <functional>
#include <string>

namespace sabrelune::testing {

// While it lives, the process acts as "nobody" when it runs as root; an
// ordinary user stays as it is (file modes already apply to it).
class TUnprivilegedScope
{
  public:
    TUnprivilegedScope();
    ~TUnprivilegedScope();
    TUnprivilegedScope(const TUnprivilegedScope&) = delete;
    TUnprivilegedScope& operator=(const TUnprivilegedScope&) = delete;
    // Whether file modes now apply to the process.
    bool Ok() const;

  private:
    bool dropped_ = false;
};

// Lets every user enter and write every folder under `root` (and `root`
// itself) and read and write every file there, so that "nobody" works in a
// tree made by root. Files given mode 000 afterwards stay closed to it.
bool OpenToEveryone(const QString& root);

// Takes every permission away from a file (mode 000).
bool MakeUnreadable(const QString& path);

// Runs `work` in a child process and returns what it returned; `exitStatus`
// gets the child's status as waitpid gives it (ended by a signal or not).
std::string InChildProcess(const std::function<std::string()>& work, int& exitStatus);

} // namespace sabrelune::testing
