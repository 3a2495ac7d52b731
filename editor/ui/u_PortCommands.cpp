/*
 * Converts between the editor's texts and what goes to or comes from a serial device. It splits
 * code into lines and into the XModem preamble and data, and maps COM<n> names to ttyS<n-1>
 * devices and back. It also builds the messages for a port that did not open or a transfer that
 * stopped. The message builders take a keyed-text function from the calling window, though some
 * sentences come from LangText instead. ReadableBytes and ReadableLine show raw bytes and lines
 * inside those messages.
 */
#include "u_PortCommands.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_LangManager.h"
#include "u_PortFailure.h"
#include "u_TerminalProgrammer.h"

#include <QRegularExpression>

QStringList SplitCodeLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // Only one trailing empty line is dropped: "a\r\nb\n" gives "a", "b", while "a\n\n" gives "a",
    // "". An empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TXModemCode SplitXModemCode(const QStringList& lines)
{
    TXModemCode code;
    // The preamble always starts with "\r;", ahead of any code line.
    code.preamble.push_back("\r;");
    qsizetype index = 0;
    for (; index < lines.size(); ++index) {
        code.preamble.push_back(lines[index].toStdString());
        if (lines[index] == QLatin1String(": PRG_START ;")) {
            // The index moves past the marker line so that it is not sent again as data.
            ++index;
            break;
        }
    }
    for (; index < lines.size(); ++index)
        code.data += lines[index].toStdString() + "\r\n";
    return code;
}

QString DevicePortName(const QString& stored)
{
    static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,4})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(stored);
    if (match.hasMatch()) {
        // Example: "com3" gives ttyS2. "COM0" parses to 0, fails the test, and is returned as it
        // stands.
        const int32_t number = ParseInteger(match.capturedView(1)).value_or(0);
        if (number >= 1)
            return QStringLiteral("ttyS%1").arg(number - 1);
    }
    return stored;
}

QString StoredPortSettings(const QString& stored)
{
    return stored == QLatin1String("0") ? QString() : stored;
}

QString StoredPortName(const QString& device)
{
    static const QRegularExpression serial(QStringLiteral("^ttyS([0-9]{1,4})$"));
    const QRegularExpressionMatch match = serial.match(device);
    if (match.hasMatch())
        return QStringLiteral("COM%1").arg(ParseInteger(match.capturedView(1)).value_or(0) + 1);
    return device;
}

bool IsPortPath(const QString& path)
{
    // A relative path is refused, and so is "/" alone, as too short.
    if (!path.startsWith(QLatin1Char('/')) || path.size() < 2)
        return false;
    for (QChar c : path)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString PortFailureReason(const TPortOpenFailure& failure, const std::function<QString(const char*)>& text)
{
    const QString device = QString::fromStdString(failure.device);
    switch (failure.kind) {
    case TPortOpenFailure::None:
        return {};
    case TPortOpenFailure::NoDevice:
        return FormatText(text("PortNoDevice"), {device});
    case TPortOpenFailure::NoPermission:
        // A known group is named in preference to a known owner; with neither, the plain message
        // is used.
        if (!failure.group.empty())
            return FormatText(text("PortNoPermissionGroup"), {device, QString::fromStdString(failure.group)});
        if (!failure.owner.empty())
            return FormatText(LangText("IDS_272"), {device, QString::fromStdString(failure.owner)});
        return FormatText(text("PortNoPermission"), {device});
    case TPortOpenFailure::Busy:
        return FormatText(text("PortBusy"), {device});
    case TPortOpenFailure::NotSerial:
        return FormatText(text("PortNotSerial"), {device});
    case TPortOpenFailure::Other:
        // Other falls through to the sentence after the switch, which also gives the system's own
        // error text.
        break;
    }
    return FormatText(text("PortOtherFailure"), {device, QString::fromStdString(failure.system)});
}

QString TerminalStopReason(const TTerminalStopAt& stop, const std::function<QString(const char*)>& text)
{
    switch (stop.reason) {
    case TTerminalStop::None:
        break;
    case TTerminalStop::PortClosed:
        return LangText("IDS_9");
    case TTerminalStop::NoEcho:
        return text("TransferNoEcho");
    case TTerminalStop::WrongEcho:
        // When the character sent was CR, a separate message is used that shows only the echo.
        if (stop.sent == '\r')
            return FormatText(text("TransferWrongEchoOfCr"), {ReadableBytes(stop.echo)});
        return FormatText(text("TransferWrongEcho"),
                          {ReadableBytes(std::string(1, stop.sent)), ReadableBytes(stop.echo)});
    case TTerminalStop::NoAnswer:
        return text("TransferNoAnswer");
    case TTerminalStop::LineLost:
        return LangText(ConnectionLostKey);
    case TTerminalStop::Stopped:
        return text("TransferStoppedByRequest");
    case TTerminalStop::Failure:
        return text("TransferFailure");
    }
    // None, and any value outside the cases, gives an empty text.
    return {};
}

QString ReadableBytes(const std::string& bytes)
{
    QStringList shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const QString code =
            QStringLiteral("0x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        // Example: the bytes "A", CR, 0x0C give "A" in quotes, then CR (0x0D), then 0x0C.
        if (byte >= 0x20 && byte < 0x7F)
            shown << QLatin1Char('"') + QChar(QLatin1Char(c)) + QLatin1Char('"');
        else if (byte == '\r')
            shown << QStringLiteral("CR (%1)").arg(code);
        else if (byte == '\n')
            shown << QStringLiteral("LF (%1)").arg(code);
        else
            shown << code;
    }
    return shown.join(QLatin1Char(' '));
}

QString ReadableLine(const std::string& line)
{
    QString shown = QString::fromStdString(line);
    for (QChar& c : shown)
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
    return Elided(shown);
}
