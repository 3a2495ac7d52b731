/*
 * Builds stamped log lines and carries them to the log file. SendLogLine forwards each line from
 * any thread as an append request to the log thread, whose ProcessMessage appends it to its own
 * file. A failed write is reported once through the sink. Destruction writes what is still queued
 * within a time limit.
 */
#include "u_LogThread.h"

#include "ProgramDirectory.h"
#include "Prompter.h"
#include "u_LangManager.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>

Q_LOGGING_CATEGORY(lcKolvaneLog, "kolvane.log", QtInfoMsg)

QString TLogClock::Stamp() const
{
    const QDateTime when = now ? now() : QDateTime::currentDateTime();
    // The C locale keeps the stamp the same under any user locale.
    return QLocale::c().toString(when, QLatin1String(LogStampFormat));
}

std::string LogLine(const TLogClock& clock, const std::string& text)
{
    std::string line = clock.Stamp().toStdString();
    line += ": ";
    line += text;
    line += '\n';
    return line;
}

void SendLogLine(TQueuedThread* thread, const std::string& text, const TLogClock& clock)
{
    if (!thread)
        return;
    // The debug output gets the bare text; the file gets the stamped line.
    qCDebug(lcKolvaneLog).noquote() << QString::fromStdString(text);
    auto message = std::make_unique<TFileMessage>(TFileMessage::Append);
    message->sender = thread->Identifier();
    message->receiver = TThreadIdentifier(ThreadKind::Log);
    message->SetContent(LogLine(clock, text));
    // Forwarded through the given thread, so a client thread hands it to its owner for routing.
    thread->Forward(std::move(message));
}

TThreadedLog::TThreadedLog(TQueuedThread* thread, TLogClock clock) : thread_(thread), clock_(std::move(clock))
{
}

void TThreadedLog::Write(const std::string& text)
{
    try {
        SendLogLine(thread_, text, clock_);
    } catch (...) {
        // A log must never throw into its caller; the text is lost.
    }
}

void ReportOnMainThread(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        qWarning().noquote() << text;
        return;
    }
    // Queued to the application object, so the box always opens on the main thread. An exception
    // from the box is swallowed there.
    QMetaObject::invokeMethod(
        app,
        [text] {
            try {
                ShowLangBox(PromptKind::Error, text);
            } catch (...) {
            }
        },
        Qt::QueuedConnection);
}

TLogThread::TLogThread(TQueuedThread* owner, const QString& programDirectory, TLogFailureSink failureSink,
                       std::chrono::milliseconds drainLimit)
    : TFileThread(owner, TThreadIdentifier(ThreadKind::Log)),
      fileName_(ProgramFile(programDirectory, QStringLiteral(".log"))), failureSink_(std::move(failureSink)),
      drainLimit_(drainLimit)
{
}

TLogThread::~TLogThread()
{
    // Stop first, so the worker takes nothing more; the destructor's thread then writes the rest.
    Stop();
    Drain();
}

void TLogThread::Drain()
{
    // Lines queued before the stop (the last one is "Application close")
    // must reach the file; a log that cannot keep up is cut off.
    const auto deadline = std::chrono::steady_clock::now() + drainLimit_;
    while (std::unique_ptr<TThreadMessage> message = TakeFront()) {
        // When time is up, the line just taken and all later ones are deleted unwritten.
        if (std::chrono::steady_clock::now() > deadline)
            break;
        try {
            ProcessMessage(std::move(message));
        } catch (...) {
        }
    }
}

void TLogThread::ProcessMessage(std::unique_ptr<TThreadMessage> message)
{
    // The message's own file name is not used: every line goes to the log.
    auto* line = dynamic_cast<TFileMessage*>(message.get());
    if (line && line->GetOperation() == TFileMessage::Append)
        AppendToFile(line->GetContent());
}

bool TLogThread::AppendToFile(const std::string& text)
{
    QString error;
    if (WriteBytes(fileName_, text, true, error)) {
        // A success rearms the report, so the next failure is shown again.
        failureReported_ = false;
        return true;
    }
    if (!failureReported_ && failureSink_) {
        failureReported_ = true;
        failureSink_(LangText("IDS_7") + error);
    }
    return false;
}
