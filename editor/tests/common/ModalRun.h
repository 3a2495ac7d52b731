#pragma once

#include "Patience.h"

#include <QString>

#include <functional>

class QWidget;

// Runs `open`, which shows a modal window and waits in a loop of its own
// until the window closes (a dialog's exec(), a form's ExecModal(), a box of
// the desktop prompter), and answers the window meanwhile as a person would.
//
// `answer` is called every few milliseconds with the modal window in front,
// but only once a loop waits for events after that window came up: Qt lets
// events through while it shows some windows (a splash, while the
// application's own loop does not run), and a window closed then is closed
// before its loop runs, which would then wait for ever. `answer` returns true
// once it has answered that window, which it is not given again; windows
// opened over it are given in turn. It must not wait itself: a click that
// opens another window is posted (Qt::QueuedConnection), so that the window is
// answered here too.
//
// Should `open` still wait after `boundMs`, the test fails, saying it waited
// for `waitedFor`, and every modal window is ended whatever its state, also
// `window` (the one `open` shows, where the test has it) when it was hidden
// before its loop ran: `open` always returns.
void RunModal(const QString& waitedFor, const std::function<void()>& open,
              const std::function<bool(QWidget* modal)>& answer = {}, QWidget* window = nullptr,
              int boundMs = patience::EventMs);
