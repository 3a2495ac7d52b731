/*
 * Fills "%d" and "%s" placeholders without printf. Numbers and texts go into separate queues in
 * argument order, and one pass over the text replaces each placeholder with the front of its own
 * kind's queue. Elided shortens a long text for a message.
 */
#include "TextFormat.h"

#include <deque>

QString FormatText(const QString& text, std::initializer_list<FormatArg> args)
{
    std::deque<QString> numbers;
    std::deque<QString> texts;
    for (const FormatArg& arg : args) {
        if (std::holds_alternative<long long>(arg))
            numbers.push_back(QString::number(std::get<long long>(arg)));
        else
            texts.push_back(std::get<QString>(arg));
    }

    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "%" at the very end, one followed by any other character, or one whose kind has no
        // argument left is copied unchanged. For example, FormatText("%s: %d%%", {3LL, "a"}) gives
        // "a: 3%%".
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            const QChar kind = text[i + 1];
            std::deque<QString>* source = kind == QLatin1Char('d')   ? &numbers
                                          : kind == QLatin1Char('s') ? &texts
                                                                     : nullptr;
            if (source && !source->empty()) {
                out += source->front();
                source->pop_front();
                // Skips the kind letter. Inserted values go only into out, which is never scanned,
                // so a "%s" inside an argument stays literal.
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString Elided(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // A character outside the basic plane stays whole.
    const qsizetype kept = limit > 0 && text[limit - 1].isHighSurrogate() ? limit - 1 : limit;
    // For example, limit 3 on "abcdef" gives "abc...". The suffix comes on top of the limit, so
    // the result can be up to limit + 3 characters long.
    return text.left(kept) + QStringLiteral("...");
}
