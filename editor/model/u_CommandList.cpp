/*
 * Tells which line tags still wait for an input text, and completes such lines in place by putting
 * the input text in front. LinesOf then gathers the texts of the chosen kinds in list order.
 */
#include "u_CommandList.h"

#include <algorithm>

bool TPart::NeedsInput() const
{
    return kind_ == TPartKind::pkInitInput || kind_ == TPartKind::pkExecHeadInput ||
           kind_ == TPartKind::pkExecTailInput;
}

TPartKind TPart::CompletedKind() const
{
    switch (kind_) {
    case TPartKind::pkInitInput:
        return TPartKind::pkInit;
    case TPartKind::pkExecHeadInput:
        return TPartKind::pkExecHead;
    case TPartKind::pkExecTailInput:
        return TPartKind::pkExecTail;
    default:
        return kind_;
    }
}

bool TCommandList::Complete(std::size_t index, const QString& inputText)
{
    // at() throws std::out_of_range for an index past the end.
    Line& line = lines_.at(index);
    // A completed line no longer needs input, so a second Complete returns false and does not
    // prefix it again.
    if (!line.tag.NeedsInput())
        return false;
    // For example, "X" completed with "A" becomes "A X"; the input index is kept.
    line.text = inputText + QLatin1Char(' ') + line.text;
    line.tag = TPart(line.tag.CompletedKind(), line.tag.InputIndex());
    return true;
}

QStringList TCommandList::LinesOf(std::initializer_list<TPartKind> kinds) const
{
    QStringList out;
    for (const Line& line : lines_) {
        if (std::find(kinds.begin(), kinds.end(), line.tag.Kind()) != kinds.end())
            out.append(line.text);
    }
    return out;
}
