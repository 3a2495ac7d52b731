#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Address of a message endpoint: kind and instance.
// Kinds: 1 router, 2 file thread, 3 main-thread endpoint, 4 port thread, 5 log thread.
struct TThreadIdentifier
{
    std::int32_t kind = 0;
    std::int32_t instance = 0;

    constexpr TThreadIdentifier() = default;
    constexpr explicit TThreadIdentifier(std::int32_t k) : kind(k) {}
    constexpr TThreadIdentifier(std::int32_t k, std::int32_t i) : kind(k), instance(i) {}

    constexpr bool operator==(const TThreadIdentifier&) const = default;

    // The larger kind first, then the larger instance first: the router's
    // registry therefore holds 5, 4, 3, 2, which is the order threads stop in.
    constexpr bool operator<(const TThreadIdentifier& other) const
    {
        if (kind != other.kind)
            return kind > other.kind;
        return instance > other.instance;
    }
};

namespace ThreadKind {
constexpr std::int32_t Router = 1;
constexpr std::int32_t File = 2;
constexpr std::int32_t Endpoint = 3;
constexpr std::int32_t Port = 4;
constexpr std::int32_t Log = 5;
} // namespace ThreadKind

class TThreadMessage;

// Completion callback of a message; only ever called on the main thread by
// the main-thread endpoint, with the reply.
using TMessageCallback = std::function<void(TThreadMessage*)>;

// Base of every request and reply. A reply is a copy of its request (Clone)
// with sender and receiver exchanged, so it keeps the request's class,
// callback and sequence number.
class TThreadMessage
{
  public:
    // Set on the reply of a whole-file read that failed.
    static constexpr std::uint32_t FailedFlag = 0x10;

    TThreadMessage();
    TThreadMessage(const TThreadMessage& other);
    TThreadMessage& operator=(const TThreadMessage&) = delete;
    virtual ~TThreadMessage();

    virtual std::unique_ptr<TThreadMessage> Clone() const;

    virtual bool HasFlag(std::uint32_t mask) const { return (flags & mask) != 0; }
    virtual void CopyAddresses(const TThreadMessage& other);
    void SwapAddresses();

    std::uint32_t flags = 0;
    TThreadIdentifier sender;
    TThreadIdentifier receiver;
    TMessageCallback callback;

    // Unique per request and copied into its reply, so a caller that waits
    // for an answer can tell its own reply from a late one.
    std::uint64_t Sequence() const { return sequence_; }

    // Number of message objects alive in the process (for leak checks).
    static long LiveCount() { return live_.load(); }

  private:
    std::uint64_t sequence_;
    static std::atomic<long> live_;
    static std::atomic<std::uint64_t> nextSequence_;
};

// Request to the file thread (or, with an empty file name, a log line to the
// log thread).
class TFileMessage : public TThreadMessage
{
  public:
    enum Operation : std::int32_t { Read = 0, Write = 1, Append = 2 };

    explicit TFileMessage(std::int32_t operation);
    std::unique_ptr<TThreadMessage> Clone() const override;

    void SetFileName(const std::string& name) { fileName_ = name; }
    void SetContent(const std::string& content) { content_ = content; }
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetContent() const { return content_; }
    std::int32_t GetOperation() const { return operation_; }

  private:
    std::string fileName_;
    std::string content_;
    std::int32_t operation_;
};

// Read or write the serial port's name and settings in the settings file.
// The file name is the settings file's path, the content the settings text.
class TPortSettingsMessage : public TFileMessage
{
  public:
    explicit TPortSettingsMessage(std::int32_t operation);
    std::unique_ptr<TThreadMessage> Clone() const override;

    void SetPortName(const std::string& name) { portName_ = name; }
    const std::string& GetPortName() const { return portName_; }

  private:
    std::string portName_;
};
