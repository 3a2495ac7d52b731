#pragma once

#include <QString>

#include <initializer_list>
#include <variant>

// Safe substitution of "%d" and "%s" placeholders.
//
// Texts from text tables, translation files, diagram files or the user are
// never used as a printf format. Each argument replaces the next placeholder
// of its own kind ("%d" for a number, "%s" for a text), literally, in order;
// any other "%" sequence stays as it stands, and a missing placeholder simply
// drops the argument.
using FormatArg = std::variant<long long, QString>;

QString FormatText(const QString& text, std::initializer_list<FormatArg> args);

// A text from outside shown inside a message: its first `limit` characters
// followed by "..." when it is longer, so that a huge name from a file never
// turns a message into a copy of the file.
inline constexpr qsizetype MessageTextLimit = 40;
QString Elided(const QString& text, qsizetype limit = MessageTextLimit);
