/*
 * Tests TCommandList, whose lines are tagged with a TPart kind and an optional input index.
 * Complete puts the input text in front of a line and retags it only when the tag is one of the
 * input kinds. LinesOf collects lines by kind, in list order.
 */
#include "u_CommandList.h"

#include <gtest/gtest.h>

TEST(CommandList, ATagWithoutIndexMeansAllInputs)
{
    // With no index given, the part reports -1.
    EXPECT_EQ(TPart(TPartKind::pkExecHeadInput).InputIndex(), -1);
    EXPECT_EQ(TPart(TPartKind::pkExecHeadInput, 1).InputIndex(), 1);
}

TEST(CommandList, CompletionPrefixesTheInputAndRetagsOnlyInputKinds)
{
    struct Case
    {
        TPartKind kind;
        bool completed;
        TPartKind after;
        const char* text;
    };
    // Only the three input kinds are completed. For them, "1 DI? " is put in front and the tag
    // becomes the plain kind, keeping index 0. Every other kind makes Complete return false and
    // leaves the text and tag as they were.
    const Case cases[] = {
        {TPartKind::pkInitInput, true, TPartKind::pkInit, "1 DI? 3 FLAG!"},
        {TPartKind::pkExecHeadInput, true, TPartKind::pkExecHead, "1 DI? 3 FLAG!"},
        {TPartKind::pkExecTailInput, true, TPartKind::pkExecTail, "1 DI? 3 FLAG!"},
        // A fixed INIT line reaches INIT unchanged even when the element has input.
        {TPartKind::pkInitFixed, false, TPartKind::pkInitFixed, "3 FLAG!"},
        {TPartKind::pkDefinition, false, TPartKind::pkDefinition, "3 FLAG!"},
        {TPartKind::pkInit, false, TPartKind::pkInit, "3 FLAG!"},
        {TPartKind::pkExecHead, false, TPartKind::pkExecHead, "3 FLAG!"},
        {TPartKind::pkExecTail, false, TPartKind::pkExecTail, "3 FLAG!"},
    };
    for (const Case& c : cases) {
        TCommandList list;
        list.Add("3 FLAG!", TPart(c.kind, 0));
        EXPECT_EQ(list.Complete(0, "1 DI?"), c.completed) << static_cast<int>(c.kind);
        EXPECT_EQ(list[0].text, c.text);
        EXPECT_EQ(list[0].tag, TPart(c.after, 0));
    }
}

TEST(CommandList, CompletingTwiceDoesNotPrefixTwice)
{
    TCommandList list;
    list.Add("WORD8", TPart(TPartKind::pkExecHeadInput, 1));
    EXPECT_TRUE(list.Complete(0, "2 DI?"));
    // The first call retagged the line to pkExecHead, which is not an input kind, so the second
    // call changes nothing.
    EXPECT_FALSE(list.Complete(0, "2 DI?"));
    EXPECT_EQ(list[0].text, "2 DI? WORD8");
}

TEST(CommandList, SectionsKeepListOrderAndLeaveOutUncompletedLines)
{
    TCommandList list;
    list.Add("FORGET PRG_START", TPart(TPartKind::pkDefinition));
    list.Add("0 3 FLAG!", TPart(TPartKind::pkInit));
    list.Add("4 FLAG!", TPart(TPartKind::pkInitInput));
    list.Add("UTC? 2 VAR!", TPart(TPartKind::pkInitFixed));
    list.Add(": WORD1 ;", TPart(TPartKind::pkDefinition));
    list.Add("WORD2", TPart(TPartKind::pkExecHeadInput, 0));
    list.Add("5 FLAG!", TPart(TPartKind::pkExecTailInput));
    list.Complete(5, "1 DI?");

    EXPECT_EQ(list.LinesOf({TPartKind::pkDefinition}), QStringList({"FORGET PRG_START", ": WORD1 ;"}));
    EXPECT_EQ(list.LinesOf({TPartKind::pkInit, TPartKind::pkInitFixed}),
              QStringList({"0 3 FLAG!", "UTC? 2 VAR!"}));
    EXPECT_EQ(list.LinesOf({TPartKind::pkExecHead}), QStringList({"1 DI? WORD2"}));
    EXPECT_EQ(list.LinesOf({TPartKind::pkExecTail}), QStringList());

    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}
