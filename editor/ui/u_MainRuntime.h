#pragma once

#include "u_LinkTiming.h"
#include "u_LogThread.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TLDControlsLibrary;
class TLDLibraryLoader;
class TThreadManager;
class TVCLThread;
struct TSymbolProblem;

// The worker side of the running program, built in the order the program
// needs it: the router (with the file thread), the main-thread endpoint, the
// log thread, the log, the element library and its loader. Destroyed, it
// stops them in the reverse order.
class TMainRuntime
{
  public:
    struct Settings
    {
        QString settingsDirectory; // where the log file goes
        bool withFileThread = true;
        TLogClock clock;
        bool withPortThread = true;
        TLinkTiming portTiming = TLinkTiming::Product();
    };

    explicit TMainRuntime(const Settings& settings);
    ~TMainRuntime();
    TMainRuntime(const TMainRuntime&) = delete;
    TMainRuntime& operator=(const TMainRuntime&) = delete;

    TVCLThread* Endpoint() const { return endpoint_; }
    TLog* Log() const { return log_.get(); }
    QString LogFileName() const;
    TLDControlsLibrary* Library() const { return library_.get(); }

    // Requests the symbol files of the folder (ending with "/"); the
    // prototypes arrive as the replies come in, and `onLoaded` runs once the
    // last reply is in.
    void LoadLibrary(const QString& folder, int pauseMs, std::function<void()> onLoaded = {});
    // The symbol files that gave no prototype, with the reasons.
    const std::vector<TSymbolProblem>& SymbolProblems() const;

    // Stops and deletes the threads, the log and the loader (the library
    // stays); the last log line is written first.
    void Stop(const std::string& lastLine, int pauseMs);

  private:
    std::unique_ptr<TThreadManager> router_;
    TVCLThread* endpoint_ = nullptr;
    TLogThread* logThread_ = nullptr;
    QString logFileName_;
    std::unique_ptr<TThreadedLog> log_;
    std::unique_ptr<TLDControlsLibrary> library_;
    std::unique_ptr<TLDLibraryLoader> loader_;
};

// The outcome of reading a whole file through the file thread.
struct TFileReadResult
{
    enum Status { Read, Failed, TimedOut };
    Status status = TimedOut;
    std::string content;
};

// Reads a file through the file thread and waits for its own reply (told by
// its sequence number), pumping events; a reply that comes after the time
// is up is dropped. A reply that says the read failed ends the wait at once.
TFileReadResult ReadThroughFileThread(TVCLThread* endpoint, const QString& fileName, int timeoutMs,
                                      int pauseMs);
