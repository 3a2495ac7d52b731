#pragma once

#include <string>

// Log interface: one operation. Implementations must be safe to call from any
// thread and must never throw.
class TLog
{
  public:
    virtual ~TLog() = default;
    virtual void Write(const std::string& text) = 0;
};
