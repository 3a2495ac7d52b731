#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <vector>

// The section of the program a generated line belongs to. The "Input" kinds
// still wait for the element's input text; completing them turns them into
// the kind they are placed as. A line still of an "Input" kind when the
// program is assembled belongs to no section.
enum class TPartKind : std::int32_t {
    pkDefinition = 0,    // word definitions before ": INIT"
    pkInit = 1,          // body of ": INIT"
    pkInitFixed = 2,     // body of ": INIT", never completed
    pkInitInput = 3,     // completed, then pkInit
    pkExecHead = 4,      // head of ": EXEC", before every rung
    pkExecHeadInput = 5, // completed, then pkExecHead
    pkExecTail = 6,      // tail of ": EXEC", after every rung
    pkExecTailInput = 7, // completed, then pkExecTail
};

// The tag of one generated line: its section and, for the "Input" kinds,
// which input text completes it (-1 all inputs together, 0 the first pin...).
class TPart
{
  public:
    explicit TPart(TPartKind kind) : TPart(kind, -1) {}
    TPart(TPartKind kind, std::int32_t inputIndex) : kind_(kind), inputIndex_(inputIndex) {}

    TPartKind Kind() const { return kind_; }
    std::int32_t InputIndex() const { return inputIndex_; }

    // True for the kinds that still wait for an input text.
    bool NeedsInput() const;

    // The kind a completed line is placed as; the kind itself for the others.
    TPartKind CompletedKind() const;

    friend bool operator==(const TPart&, const TPart&) = default;

  private:
    TPartKind kind_;
    std::int32_t inputIndex_;
};

// The extra lines the element kinds contribute during one conversion, in the
// order they were added. Lines are only appended, or rewritten in place when
// they are completed; none is removed during a conversion.
class TCommandList
{
  public:
    struct Line
    {
        QString text;
        TPart tag;
    };

    void Add(const QString& text, TPart tag) { lines_.push_back({text, tag}); }
    void Clear() { lines_.clear(); }

    std::size_t Count() const { return lines_.size(); }
    const Line& operator[](std::size_t index) const { return lines_.at(index); }
    const std::vector<Line>& Lines() const { return lines_; }

    // Completes line `index` with `inputText`: the line becomes the input
    // text, one blank and the line as it was, and takes its completed kind.
    // Lines that wait for no input are left alone; answers whether it
    // completed the line.
    bool Complete(std::size_t index, const QString& inputText);

    // The texts of the lines whose kind is one of `kinds`, in list order.
    QStringList LinesOf(std::initializer_list<TPartKind> kinds) const;

  private:
    std::vector<Line> lines_;
};
