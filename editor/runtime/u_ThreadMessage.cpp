/*
 * Implements the message base and its two file-request subclasses. Every construction, copies
 * included, raises a process-wide live count, and every destruction lowers it. Only the default
 * constructor draws a fresh sequence number. A Clone goes through the copy constructor, so it
 * keeps the request's sequence, flags, addresses and callback. Each subclass overrides Clone with
 * its own type, so the copy keeps the request's class.
 */
#include "u_ThreadMessage.h"

#include <utility>

std::atomic<long> TThreadMessage::live_{0};
std::atomic<std::uint64_t> TThreadMessage::nextSequence_{1};

TThreadMessage::TThreadMessage() : sequence_(nextSequence_.fetch_add(1))
{
    live_.fetch_add(1);
}

TThreadMessage::TThreadMessage(const TThreadMessage& other)
    : flags(other.flags), sender(other.sender), receiver(other.receiver), callback(other.callback),
      sequence_(other.sequence_)
{
    live_.fetch_add(1);
}

TThreadMessage::~TThreadMessage()
{
    live_.fetch_sub(1);
}

std::unique_ptr<TThreadMessage> TThreadMessage::Clone() const
{
    return std::make_unique<TThreadMessage>(*this);
}

void TThreadMessage::CopyAddresses(const TThreadMessage& other)
{
    sender = other.sender;
    receiver = other.receiver;
}

void TThreadMessage::SwapAddresses()
{
    std::swap(sender, receiver);
}

TFileMessage::TFileMessage(std::int32_t operation) : operation_(operation)
{
    // The file thread becomes the default receiver, with instance 0.
    receiver = TThreadIdentifier(ThreadKind::File);
}

std::unique_ptr<TThreadMessage> TFileMessage::Clone() const
{
    return std::make_unique<TFileMessage>(*this);
}

TPortSettingsMessage::TPortSettingsMessage(std::int32_t operation) : TFileMessage(operation) {}

std::unique_ptr<TThreadMessage> TPortSettingsMessage::Clone() const
{
    return std::make_unique<TPortSettingsMessage>(*this);
}
