#include "u_Converter.h"

namespace {

const QChar kQuote = QLatin1Char('"');
const QLatin1String kReopen(".\" ");

// Ends the string left open at the end of the last piece: a piece that ends
// with the word opening the string (.") loses that word, any other piece gets
// a closing quote.
void CloseLastPiece(QStringList& out)
{
    if (out.isEmpty())
        return;
    QString& last = out.last();
    if (last.endsWith(kQuote))
        last.chop(2);
    else
        last += QLatin1String(" \"");
}

void AppendPiece(QString piece, QStringList& out, bool& open)
{
    // The quotes are those of the text itself, not of the reopening word.
    const bool flips = TSchemeConverter::CountChar(piece, kQuote) % 2 != 0;
    if (open) {
        CloseLastPiece(out);
        piece.prepend(kReopen);
    }
    out.append(piece);
    if (flips)
        open = !open;
}

QStringList SplitIntoLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace

qsizetype TSchemeConverter::CountChar(const QString& text, QChar c)
{
    return text.count(c);
}

void TSchemeConverter::SplitLine(const QString& line, QStringList& out, bool& open)
{
    QString rest = line;
    while (rest.size() >= kLineWidth) {
        const QString head = rest.left(kLineWidth);
        // Cut before the last blank; the rest starts with that blank.
        qsizetype cut = head.lastIndexOf(QLatin1Char(' '));
        QString piece = rest.left(cut);
        if (cut <= 0) {
            piece = head;
            cut = kLineWidth;
        }
        AppendPiece(piece, out, open);
        rest = rest.mid(cut);
    }
    AppendPiece(rest, out, open);
}

QString TSchemeConverter::WrapLines(const QString& text)
{
    QStringList out;
    bool open = false;
    for (const QString& line : SplitIntoLines(text))
        SplitLine(line, out, open);

    QString wrapped;
    for (const QString& piece : std::as_const(out)) {
        if (piece.isEmpty() || piece == QLatin1String("0"))
            continue;
        wrapped += piece;
        wrapped += QLatin1String("\r\n");
    }
    return wrapped;
}
