/*
 * Serves file requests on the file thread. ProcessMessage sorts each message by class: port
 * settings go through a SettingsFile in section "Options", and other file messages read, replace
 * or append whole files. A reply is a clone of the request, marked with FailedFlag on failure and
 * forwarded to the owner. Plain writes and appends send no reply. Each failure is logged through
 * SendLogLine as a table text followed by a reason that names the file.
 */
#include "u_FileThread.h"

#include "FileNames.h"
#include "SettingsFile.h"
#include "u_LangManager.h"
#include "u_LogThread.h"

#include <QFile>

namespace {

const QString OptionsSection = QStringLiteral("Options");
const QString PortKey = QStringLiteral("Port");
const QString SettingsKey = QStringLiteral("Settings");
const QString DefaultPort = QStringLiteral("COM1");

QString Reason(const QString& fileName, const QFileDevice& file)
{
    return fileName + QStringLiteral(": ") + file.errorString();
}

// Uses the explicit length, so a zero byte inside the name does not end it.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The public constructor gives the file-thread identifier. TLogThread uses the protected one with
// its own identifier.
TFileThread::TFileThread(TQueuedThread* owner) : TFileThread(owner, TThreadIdentifier(ThreadKind::File)) {}

TFileThread::TFileThread(TQueuedThread* owner, TThreadIdentifier identifier)
    : TClientThread(owner, identifier)
{
}

TFileThread::~TFileThread()
{
    // Stops the worker here so no message is handled while the object is torn down. Stop is
    // idempotent, so the base destructor's second call does nothing more.
    Stop();
}

void TFileThread::ProcessMessage(std::unique_ptr<TThreadMessage> message)
{
    // A port-settings message is also a file message: test it first.
    if (auto* settings = dynamic_cast<TPortSettingsMessage*>(message.get()))
        ProcessPortSettings(*settings);
    else if (auto* file = dynamic_cast<TFileMessage*>(message.get()))
        ProcessFile(*file);
}

void TFileThread::ProcessPortSettings(const TPortSettingsMessage& message)
{
    if (message.GetFileName().empty())
        return;
    const SettingsFile ini(FromUtf8(message.GetFileName()));
    // The reply starts as a copy of the request and receives the values read.
    std::unique_ptr<TThreadMessage> reply = message.Clone();
    auto& answer = static_cast<TPortSettingsMessage&>(*reply);
    QString error;

    switch (message.GetOperation()) {
    case TFileMessage::Read: {
        QStringList values;
        if (!ini.Read({{OptionsSection, PortKey, DefaultPort}, {OptionsSection, SettingsKey, QString()}},
                      values, &error)) {
            LogFailure("IDS_15", error);
            answer.flags |= TThreadMessage::FailedFlag;
        }
        // After a failed read, values still holds the defaults, so the reply carries "COM1" and an
        // empty settings text.
        answer.SetPortName(values.value(0).toStdString());
        answer.SetContent(values.value(1).toStdString());
        break;
    }
    case TFileMessage::Write:
        // A lost port setting would only show at the next start: report it
        // in the log and on the reply.
        if (!ini.Write({{OptionsSection, PortKey, FromUtf8(message.GetPortName())},
                        {OptionsSection, SettingsKey, FromUtf8(message.GetContent())}},
                       &error)) {
            LogFailure("IDS_16", error);
            answer.flags |= TThreadMessage::FailedFlag;
        }
        break;
    default:
        // An unknown operation returns before any reply is forwarded.
        return;
    }
    reply->SwapAddresses();
    Forward(std::move(reply));
}

void TFileThread::ProcessFile(const TFileMessage& message)
{
    if (message.GetFileName().empty())
        return;
    switch (message.GetOperation()) {
    case TFileMessage::Read: {
        std::unique_ptr<TThreadMessage> reply = message.Clone();
        std::string text;
        if (!ReadWholeFile(message.GetFileName(), text))
            reply->flags |= TThreadMessage::FailedFlag;
        reply->SwapAddresses();
        // Content is set even after a failure; ReadBytes cleared text, so the reply is empty.
        static_cast<TFileMessage&>(*reply).SetContent(text);
        Forward(std::move(reply));
        break;
    }
    case TFileMessage::Write:
        WriteWholeFile(message.GetFileName(), message.GetContent(), false);
        break;
    case TFileMessage::Append:
        WriteWholeFile(message.GetFileName(), message.GetContent(), true);
        break;
    default:
        break;
    }
}

bool TFileThread::ReadWholeFile(const std::string& fileName, std::string& text)
{
    QString error;
    if (ReadBytes(PathFromBytes(QByteArray::fromStdString(fileName)), text, error))
        return true;
    LogFailure("IDS_15", error);
    return false;
}

bool TFileThread::WriteWholeFile(const std::string& fileName, const std::string& text, bool append)
{
    QString error;
    if (WriteBytes(PathFromBytes(QByteArray::fromStdString(fileName)), text, append, error))
        return true;
    LogFailure("IDS_16", error);
    return false;
}

bool TFileThread::ReadBytes(const QString& fileName, std::string& text, QString& error)
{
    // Cleared first, so every failure leaves text empty.
    text.clear();
    QFile file;
    QString reason;
    // OpenForReading supplies its own reason, so the message is built here rather than from the
    // device.
    if (!OpenForReading(file, fileName, reason)) {
        error = fileName + QStringLiteral(": ") + reason;
        return false;
    }
    const QByteArray data = file.readAll();
    // readAll has no failure result of its own; the device error separates a read that stopped
    // part way from a complete one.
    if (file.error() != QFileDevice::NoError) {
        error = Reason(fileName, file);
        return false;
    }
    text.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

bool TFileThread::WriteBytes(const QString& fileName, const std::string& text, bool append, QString& error)
{
    const auto size = static_cast<qint64>(text.size());
    if (append) {
        QFile file(fileName);
        // Append mode creates a missing file. Every byte must be written and the flush must
        // succeed, or the device's error becomes the reason.
        if (!file.open(QIODevice::Append) || file.write(text.data(), size) != size || !file.flush()) {
            error = Reason(fileName, file);
            return false;
        }
        return true;
    }
    // A replaced file is written beside the old one and renamed over it, so
    // a failed write never leaves a truncated file behind.
    TWriteFailure failure;
    if (!WriteFileWhole(
            fileName, [&](QIODevice& file) { return file.write(text.data(), size) == size; }, failure)) {
        error = WriteFailureText(fileName, failure);
        return false;
    }
    return true;
}

void TFileThread::LogFailure(const char* key, const QString& reason)
{
    // The table text for the key is followed directly by the reason and sent as one line from this
    // thread.
    SendLogLine(this, LangTextUtf8(key) + reason.toStdString());
}
