#include "u_PortCommands.h"

#include <QRegularExpression>

QStringList SplitCodeLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TXModemCode SplitXModemCode(const QStringList& lines)
{
    TXModemCode code;
    code.preamble.push_back("\r;");
    qsizetype index = 0;
    for (; index < lines.size(); ++index) {
        code.preamble.push_back(lines[index].toStdString());
        if (lines[index] == QLatin1String(": PRG_START ;")) {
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
        const int number = match.captured(1).toInt();
        if (number >= 1)
            return QStringLiteral("ttyS%1").arg(number - 1);
    }
    return stored;
}

QString StoredPortSettings(const QString& stored)
{
    return stored == QLatin1String("0") ? QString() : stored;
}
