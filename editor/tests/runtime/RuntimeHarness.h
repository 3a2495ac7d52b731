#pragma once

#include "../common/Patience.h"
#include "WaitPumping.h"
#include "u_FileThread.h"
#include "u_LogThread.h"
#include "u_ThreadManager.h"
#include "u_VCLThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Runs the main thread's event loop until done() holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = patience::EventMs)
{
    return WaitPumping(done, timeoutMs, 1);
}

inline std::string ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

inline void WriteAll(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The program's threads as the main window builds them, over a temporary
// program folder: router with the file thread, the log thread and one
// main-thread endpoint. Every reply that reaches the endpoint is kept.
class RuntimeHarness
{
  public:
    explicit RuntimeHarness(TLogFailureSink logFailure = ReportOnMainThread)
    {
        router = std::make_unique<TThreadManager>([this](TThreadManager& r) {
            auto file = std::make_unique<TFileThread>(&r);
            fileThread = file.get();
            r.Register(std::move(file));
        });
        auto log = std::make_unique<TLogThread>(router.get(), dir.path(), std::move(logFailure));
        logThread = log.get();
        router->Register(std::move(log));
        auto vcl = std::make_unique<TVCLThread>(router.get());
        endpoint = vcl.get();
        router->Register(std::move(vcl));
        WriteAll(Path("barrier"), "");
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    std::string PathUtf8(const QString& name) const { return Path(name).toStdString(); }

    // Sends a request through the endpoint; its reply, if any, is kept.
    std::uint64_t Send(std::unique_ptr<TThreadMessage> message)
    {
        const std::uint64_t sequence = message->Sequence();
        endpoint->Request(std::move(message),
                          [this](TThreadMessage* reply) { replies.push_back(reply->Clone()); });
        return sequence;
    }

    // Sends a request and waits for its reply (nullptr when none came).
    std::unique_ptr<TThreadMessage> Ask(std::unique_ptr<TThreadMessage> message)
    {
        const std::uint64_t sequence = Send(std::move(message));
        std::unique_ptr<TThreadMessage> found;
        PumpUntil([&] {
            for (auto it = replies.begin(); it != replies.end(); ++it) {
                if ((*it)->Sequence() == sequence) {
                    found = std::move(*it);
                    replies.erase(it);
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(found) << "no reply";
        return found;
    }

    // Returns once the file thread has handled everything sent so far and
    // every log line sent before is in the log file: a read through the
    // file thread, then a marker line through the log.
    void Settle()
    {
        auto read = std::make_unique<TFileMessage>(TFileMessage::Read);
        read->SetFileName(PathUtf8("barrier"));
        Ask(std::move(read));
        const std::string marker = "barrier-" + std::to_string(++barriers_);
        TThreadedLog(endpoint).Write(marker);
        EXPECT_TRUE(PumpUntil(
            [&] { return ReadAll(logThread->LogFileName()).find(marker + '\n') != std::string::npos; }));
    }

    // The log file without the marker lines of Settle().
    std::string LogText() const
    {
        std::string text;
        for (const QByteArray& line :
             QByteArray::fromStdString(ReadAll(logThread->LogFileName())).split('\n')) {
            if (!line.contains("barrier-"))
                text += line.toStdString() + '\n';
        }
        return text.substr(0, text.empty() ? 0 : text.size() - 1);
    }

    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TThreadMessage>> replies;
    std::unique_ptr<TThreadManager> router;
    TFileThread* fileThread = nullptr;
    TLogThread* logThread = nullptr;
    TVCLThread* endpoint = nullptr;

  private:
    int barriers_ = 0;
};
