#pragma once

#include <chrono>

// Every wait of the device link. Product() holds the waits the program uses
// with a controller; tests pass short ones so that time-out paths run
// quickly.
struct TLinkTiming
{
    using ms = std::chrono::milliseconds;

    // Terminal mode.
    ms echoTimeout{500};        // per character echo: the controller echoes each byte as it takes it
    ms pauseAfterSend{100};     // after a line and its echo, before the wait for its prompt
    ms pauseAfterReply{500};    // after the prompt of a line, before the next line
    ms promptTimeout{20000};    // "> " outside a word definition: the controller may run the line that long
    ms definitionTimeout{3000}; // "> " twice inside a word definition, which the controller only compiles

    // XModem.
    ms wakeUpTimeout{50};       // each carriage return of the wake-up: any answer shows the device listens
    ms receiveFileTimeout{500}; // after "RECEIVE FILE", for the controller's "..." before its receiver starts
    ms startTimeout{3000};      // each of the ten reads for the receiver's "C"
    ms blockAnswerTimeout{10000}; // from sending a block to its ACK or NAK, whatever else arrives meanwhile
    ms endAnswerTimeout{10000};   // from each EOT to its answer: receivers answer only after a silence

    // Bound on a write that the peer does not drain.
    ms writeTimeout{5000};

    static TLinkTiming Product() { return {}; }
};

// Whole milliseconds until a deadline, rounded up so that a wait for them
// never ends before it; 0 once it has passed.
inline int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? int(left) : 0;
}
