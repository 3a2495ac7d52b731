#pragma once

#include "u_CommConfig.h"
#include "u_LinkTiming.h"

#include <string>

// The port configuration dialog as the port layer sees it. The port thread
// calls Edit; a GUI implementation shows its dialog on the main thread, tests
// inject a fake. Edit returns true when the user accepted, with config
// changed; false when cancelled (config then stays as it was). stop is asked
// while waiting so that a shutdown never waits for a person.
class IPortConfigDialog
{
public:
    virtual ~IPortConfigDialog() = default;
    virtual bool Edit(const std::string& portName, TCommConfig& config, const TStopCheck& stop) = 0;
};
