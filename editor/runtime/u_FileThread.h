#pragma once

#include "u_QueuedThread.h"

#include <QString>

#include <string>

// The file thread (2,0): whole-file reads, writes and appends, and the port
// name and settings in the settings file, away from the main thread.
// Requests are handled one at a time in queue order, so a write followed by
// a read of the same file sees the written bytes. Bytes are kept exactly as
// they are (no byte-order mark, no line-end conversion). Failures are written
// to the log through this thread.
//
// Requests and replies:
//  - TPortSettingsMessage read: reply with port name and settings text from
//    section "Options" (defaults "COM1" and ""); an unreadable settings file
//    gives the defaults with TThreadMessage::FailedFlag set.
//  - TPortSettingsMessage write: stores both values; the reply carries
//    FailedFlag when the save failed.
//  - TFileMessage read: reply with the file's bytes, or empty content and
//    FailedFlag when it could not be read.
//  - TFileMessage write (create or replace, atomic) and append: no reply.
// An empty file name, an unknown operation or another message class is
// consumed without any effect.
class TFileThread : public TClientThread
{
  public:
    explicit TFileThread(TQueuedThread* owner);
    ~TFileThread() override;

    // A file name here is the name's bytes (PathToBytes), so a name that is
    // not UTF-8 still names its file.
    // Reads the whole file into text; on failure logs the reason, leaves text
    // empty and returns false.
    bool ReadWholeFile(const std::string& fileName, std::string& text);
    // Replaces (append off) or extends (append on, creating a missing file)
    // the file; on failure logs the reason and returns false.
    bool WriteWholeFile(const std::string& fileName, const std::string& text, bool append);

    // The bare file operations; on failure error names the file and the
    // reason.
    static bool ReadBytes(const QString& fileName, std::string& text, QString& error);
    static bool WriteBytes(const QString& fileName, const std::string& text, bool append, QString& error);

  protected:
    TFileThread(TQueuedThread* owner, TThreadIdentifier identifier);
    void ProcessMessage(std::unique_ptr<TThreadMessage> message) override;

  private:
    void ProcessPortSettings(const TPortSettingsMessage& message);
    void ProcessFile(const TFileMessage& message);
    // Logs "<table text for key><reason>" through this thread.
    void LogFailure(const char* key, const QString& reason);
};
