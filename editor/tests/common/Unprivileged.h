#pragma once

#include <cstdlib>
#include <unistd.h>

// While it lives, the process acts as the user "nobody" when it runs as
// root, for whom file modes deny nothing; an ordinary user stays as it is.
// Only the effective user changes, so access() still answers for root.
class UnprivilegedScope
{
  public:
    UnprivilegedScope()
    {
        if (::geteuid() == 0)
            dropped_ = ::seteuid(65534) == 0;
    }
    ~UnprivilegedScope()
    {
        if (dropped_ && ::seteuid(0) != 0)
            std::abort(); // the rest of the run would not be what it claims
    }
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
    // Whether file modes now apply to the process.
    bool Ok() const { return ::geteuid() != 0; }

  private:
    bool dropped_ = false;
};
