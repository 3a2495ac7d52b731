#pragma once

#include "u_FileThread.h"
#include "u_Log.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

#include <chrono>
#include <functional>
#include <string>

// Debug output of the log: every text, unchanged and without time stamp.
// Off by default; QT_LOGGING_RULES="kolvane.log.debug=true" shows it on
// stderr.
Q_DECLARE_LOGGING_CATEGORY(lcKolvaneLog)

// The time stamp of log lines: the local date and time, written the same way
// whatever the user's locale, so that the lines of every run of the program
// read alike in the one log file. Tests fix the time.
inline constexpr const char* LogStampFormat = "yyyy-MM-dd HH:mm:ss";
struct TLogClock
{
    std::function<QDateTime()> now; // empty: the current local date and time

    QString Stamp() const;
};

// One log line: stamp, ": ", the text unchanged, one line feed.
std::string LogLine(const TLogClock& clock, const std::string& text);

// Sends a text to the log from any thread: the text goes to the debug output,
// the line as an append request (operation 2, empty file name, no callback)
// from the given thread's identifier to the log thread (5,0), forwarded
// through that thread. Without a thread nothing happens.
void SendLogLine(TQueuedThread* thread, const std::string& text, const TLogClock& clock = {});

// The log the program hands to its parts: each text goes through
// SendLogLine on the thread object it was given (not owned).
class TThreadedLog final : public TLog
{
  public:
    explicit TThreadedLog(TQueuedThread* thread, TLogClock clock = {});
    void Write(const std::string& text) override;

  private:
    TQueuedThread* thread_;
    TLogClock clock_;
};

// Receives the text of a failed log write, on the log thread.
using TLogFailureSink = std::function<void(const QString& text)>;

// Shows the text through the prompter on the main thread (queued to the
// application object); never touches a widget on the calling thread.
void ReportOnMainThread(const QString& text);

// The log thread (5,0): appends every log line to "<program>.log" in the
// program folder it is given. A failed write loses that line and is reported
// once, until a line is written again, so an unwritable folder does not
// flood the user. When destroyed it first writes the lines still queued,
// for at most drainLimit.
class TLogThread final : public TFileThread
{
  public:
    static constexpr std::chrono::milliseconds DefaultDrainLimit{2000};

    TLogThread(TQueuedThread* owner, const QString& programDirectory,
               TLogFailureSink failureSink = ReportOnMainThread,
               std::chrono::milliseconds drainLimit = DefaultDrainLimit);
    ~TLogThread() override;

    const QString& LogFileName() const { return fileName_; }

    bool AppendToFile(const std::string& text);

  protected:
    void ProcessMessage(std::unique_ptr<TThreadMessage> message) override;

  private:
    void Drain();

    const QString fileName_;
    const TLogFailureSink failureSink_;
    const std::chrono::milliseconds drainLimit_;
    bool failureReported_ = false; // touched by the log thread, then by the destructor after it ended
};
