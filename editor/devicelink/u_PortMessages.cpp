/*
 * Gives every port request its copy operation and addresses it to the port thread. Each Clone
 * builds an object of its own class from *this, which the port thread relies on when it turns a
 * request into its reply.
 */
#include "u_PortMessages.h"

TPortMessage::TPortMessage()
{
    receiver = TThreadIdentifier(ThreadKind::Port);
}

std::unique_ptr<TThreadMessage> TPortMessage::Clone() const
{
    return std::make_unique<TPortMessage>(*this);
}

std::unique_ptr<TThreadMessage> TOpenPortMessage::Clone() const
{
    return std::make_unique<TOpenPortMessage>(*this);
}

std::unique_ptr<TThreadMessage> TClosePortMessage::Clone() const
{
    return std::make_unique<TClosePortMessage>(*this);
}

std::unique_ptr<TThreadMessage> TChangeSettingsMessage::Clone() const
{
    return std::make_unique<TChangeSettingsMessage>(*this);
}

std::unique_ptr<TThreadMessage> TTerminalProgrammerMessage::Clone() const
{
    return std::make_unique<TTerminalProgrammerMessage>(*this);
}

std::unique_ptr<TThreadMessage> TXModemMessage::Clone() const
{
    return std::make_unique<TXModemMessage>(*this);
}
