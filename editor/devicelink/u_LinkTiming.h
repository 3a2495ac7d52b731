#pragma once

#include <chrono>
#include <functional>

// Every wait of the device link. The program uses the documented values
// (Product); tests pass short ones so that time-out paths run quickly.
struct TLinkTiming {
    using ms = std::chrono::milliseconds;

    // Terminal mode.
    ms echoTimeout{500};        // per character echo
    ms pauseAfterSend{100};     // after a line and its echo
    ms pauseAfterReply{500};    // after the prompt of a line
    ms promptTimeout{20000};    // "> " outside a word definition
    ms definitionTimeout{3000}; // "> " twice inside a word definition
    ms promptPoll{5};           // between looks at the input queue
    ms promptRead{100};         // read of what the input queue holds

    // XModem.
    ms wakeUpTimeout{50};       // each carriage return of the wake-up
    ms receiveFileTimeout{500}; // after "RECEIVE FILE"
    ms startTimeout{3000};      // each of the ten reads for "C"
    ms blockAnswerTimeout{10000};
    ms endAnswerTimeout{10000}; // the answer to each EOT

    // Bound on a write that the peer does not drain.
    ms writeTimeout{5000};

    static TLinkTiming Product() { return {}; }
};

// Asked at every wait of a transfer; true ends the transfer at that wait
// (the port thread is shutting down).
using TStopCheck = std::function<bool()>;
