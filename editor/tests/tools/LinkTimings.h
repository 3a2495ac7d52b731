#pragma once

// The device link's waits for tests against the fake controller.

#include "../common/Patience.h"
#include "u_LinkTiming.h"

// For a device that answers: every wait for an answer is as long as a test
// waits for anything, so only a fault reaches it, however busy the machine.
// A test of one time-out shortens that wait alone, where nothing can answer.
//
// Two waits run out in every session with the fake controller and stay
// short: the first look of the wake-up (for a text ending in CR, which the
// device never sends) and the look for a second prompt inside a word
// definition (the device prompts once per line). The answers they might
// catch arrive in the same write as the echo before them.
inline TLinkTiming GenerousTiming()
{
    using ms = std::chrono::milliseconds;
    const ms patient(patience::EventMs);
    TLinkTiming t;
    t.echoTimeout = patient;
    t.pauseAfterSend = ms(0);
    t.pauseAfterReply = ms(0);
    t.promptTimeout = patient;
    t.definitionTimeout = ms(250);
    t.wakeUpTimeout = TLinkTiming::Product().wakeUpTimeout;
    t.receiveFileTimeout = patient;
    t.startTimeout = patient;
    t.blockAnswerTimeout = patient;
    t.endAnswerTimeout = patient;
    t.writeTimeout = patient;
    return t;
}

// For a device that never answers at all: every wait short, since nothing
// can end one early.
inline TLinkTiming SilentDeviceTiming()
{
    using ms = std::chrono::milliseconds;
    TLinkTiming t = GenerousTiming();
    t.echoTimeout = ms(200);
    t.promptTimeout = ms(400);
    t.receiveFileTimeout = ms(150);
    t.startTimeout = ms(100);
    t.blockAnswerTimeout = ms(300);
    t.endAnswerTimeout = ms(200);
    return t;
}
