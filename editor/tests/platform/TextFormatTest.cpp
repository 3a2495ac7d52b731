#include "TextFormat.h"

#include <gtest/gtest.h>

TEST(TextFormat, SubstitutesPlaceholdersOfTheirOwnKindInOrder)
{
    struct Case
    {
        QString text;
        std::initializer_list<FormatArg> args;
        QString expected;
    };
    const Case cases[] = {
        {"Timer with index %d is not initialized!", {7LL}, "Timer with index 7 is not initialized!"},
        {"changing '%s' property", {QString("C1.Name")}, "changing 'C1.Name' property"},
        {"%s has %d pins", {QString("C1"), 3LL}, "C1 has 3 pins"},
        // A text where the number comes first in the args but %s first in the text.
        {"%s has %d pins", {3LL, QString("C1")}, "C1 has 3 pins"},
        // Wrong or foreign placeholders stay as they stand.
        {"%x %n %d", {5LL}, "%x %n 5"},
        {"no placeholder", {5LL, QString("x")}, "no placeholder"},
        // A substituted value is never re-scanned.
        {"%s and %s", {QString("%s"), QString("b")}, "%s and b"},
        {"-%d-", {-12LL}, "--12-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(c.text, c.args), c.expected) << c.text.toStdString();
}

TEST(TextFormat, ElidedKeepsShortTextsAndCutsLongOnes)
{
    const QString face = QString::fromUcs4(U"\U0001F600", 1);
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"DI1", "DI1"},
        {QString(40, 'A'), QString(40, 'A')},
        {QString(41, 'A'), QString(40, 'A') + "..."},
        {QString(1000000, 'A'), QString(40, 'A') + "..."},
        // A character of two units across the limit is left out whole.
        {QString(39, 'A') + face + "B", QString(39, 'A') + "..."},
    };
    for (const auto& [text, elided] : cases)
        EXPECT_EQ(Elided(text), elided) << text.left(50).toStdString();
}
