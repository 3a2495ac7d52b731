#pragma once

// What a kind added to the command list, one "<kind>/<input index> <text>"
// per line, so that a table pins the texts and their tags together. Kinds:
// 0 definition, 1 INIT, 3 INIT completed with an input, 4 head of EXEC,
// 5 head of EXEC completed with an input, 7 tail of EXEC completed with an
// input.
#include "u_CommandList.h"

#include <string>
#include <vector>

inline std::vector<std::string> TaggedLines(const TCommandList& commands, std::size_t from = 0)
{
    std::vector<std::string> lines;
    for (std::size_t i = from; i < commands.Count(); ++i)
        lines.push_back(std::to_string(static_cast<int>(commands[i].tag.Kind())) + "/" +
                        std::to_string(commands[i].tag.InputIndex()) + " " + commands[i].text.toStdString());
    return lines;
}
