#pragma once

#include <QString>

#include <functional>

class QMessageBox;

namespace sabrelune::testing {

// How long a test waits for a box it expects to close: only a fault reaches
// it, never a machine kept busy by other work.
inline constexpr int BoxWaitMs = 60000;

// Runs `open`, which shows a message box and waits until the box is closed,
// and gives the box to `answer` once the box's loop waits for events: a box
// closed before its loop runs would leave that loop waiting for ever. Should
// `open` still wait after `boundMs`, the test fails, saying it waited for
// `waitedFor`, and the box is closed whatever its state, so `open` returns.
void AnswerBox(const QString& waitedFor, const std::function<void()>& open,
               const std::function<void(QMessageBox& box)>& answer, int boundMs = BoxWaitMs);

} // namespace sabrelune::testing
