#pragma once

#include <functional>

// Waits on the main thread for something that an event will deliver (a
// completion callback run by the endpoint's timer), pumping the event loop
// with a short pause between passes so the program stays responsive.
//
// Returns true as soon as done() is true, false when timeoutMs passed first.
// done() is asked once more after the deadline, so an answer handled in the
// last pass still counts. The pumping re-enters the program: a user command
// or another callback can run while waiting.
bool WaitPumping(const std::function<bool()>& done, int timeoutMs, int pauseMs);

// Pumps events for the given time (for example to let a window repaint).
void PumpEventsFor(int durationMs, int pauseMs = 1);
