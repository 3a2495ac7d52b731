/*
 * Checks the thread-message types through their public fields and accessors. TThreadIdentifier
 * ordering puts larger kinds first and, within one kind, larger instances first, so a std::map
 * keyed by it iterates in that order. New messages start empty, and file and port-settings
 * messages address receiver (2, 0). Clone keeps the concrete class, the fields, the callback and
 * the sequence number, while each new message gets a sequence number of its own.
 */
#include "u_ThreadMessage.h"

#include <gtest/gtest.h>

#include <map>

TEST(ThreadIdentifier, OrdersLargerKindThenLargerInstanceFirst)
{
    struct Case
    {
        TThreadIdentifier a, b;
        bool less, equal;
    };
    // Each case compares a with b; the last case shows a default identifier equals {0, 0}.
    const Case cases[] = {
        {{5, 0}, {2, 0}, true, false},  {{2, 0}, {5, 0}, false, false}, {{3, 1}, {3, 0}, true, false},
        {{3, 0}, {3, 1}, false, false}, {{4, 0}, {4, 0}, false, true},  {{0, 0}, {}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.a.kind << "," << c.a.instance << " vs " << c.b.kind << ","
                                     << c.b.instance;
        EXPECT_EQ(c.a == c.b, c.equal);
    }

    // std::map orders its keys with operator<, so iterating it shows the whole ordering in one
    // pass.
    std::map<TThreadIdentifier, int> registry{
        {{2, 0}, 0}, {{3, 0}, 0}, {{5, 0}, 0}, {{3, 1}, 0}, {{4, 0}, 0}};
    std::vector<TThreadIdentifier> order;
    for (const auto& entry : registry)
        order.push_back(entry.first);
    const std::vector<TThreadIdentifier> expected{{5, 0}, {4, 0}, {3, 1}, {3, 0}, {2, 0}};
    EXPECT_EQ(order, expected);
}

TEST(ThreadMessage, NewMessagesHaveTheirDefaults)
{
    TThreadMessage base;
    EXPECT_EQ(base.flags, 0u);
    EXPECT_EQ(base.sender, TThreadIdentifier());
    EXPECT_EQ(base.receiver, TThreadIdentifier());
    EXPECT_FALSE(base.callback);

    TFileMessage file(TFileMessage::Append);
    EXPECT_EQ(file.receiver, TThreadIdentifier(2, 0));
    EXPECT_EQ(file.GetOperation(), 2);
    EXPECT_TRUE(file.GetFileName().empty());
    EXPECT_TRUE(file.GetContent().empty());

    TPortSettingsMessage port(TFileMessage::Read);
    EXPECT_EQ(port.receiver, TThreadIdentifier(2, 0));
    EXPECT_TRUE(port.GetPortName().empty());
}

TEST(ThreadMessage, CloneKeepsClassFieldsCallbackAndSequence)
{
    int calls = 0;
    TPortSettingsMessage request(TFileMessage::Write);
    request.sender = TThreadIdentifier(3, 1);
    request.flags = 0x11;
    request.SetFileName("/tmp/k.ini");
    request.SetContent("settings");
    request.SetPortName("/dev/ttyS0");
    request.callback = [&calls](TThreadMessage*) { ++calls; };

    std::unique_ptr<TThreadMessage> reply = request.Clone();
    // SwapAddresses exchanges sender and receiver, so the reply goes back to the requester at (3,
    // 1).
    reply->SwapAddresses();
    auto* typed = dynamic_cast<TPortSettingsMessage*>(reply.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetFileName(), "/tmp/k.ini");
    EXPECT_EQ(typed->GetContent(), "settings");
    EXPECT_EQ(typed->GetPortName(), "/dev/ttyS0");
    EXPECT_EQ(typed->GetOperation(), 1);
    EXPECT_EQ(typed->flags, 0x11u);
    EXPECT_EQ(typed->sender, TThreadIdentifier(2, 0));
    EXPECT_EQ(typed->receiver, TThreadIdentifier(3, 1));
    // A clone keeps its source's sequence number, which lets a reply be matched to its request.
    EXPECT_EQ(typed->Sequence(), request.Sequence());
    typed->callback(typed);
    EXPECT_EQ(calls, 1);

    TFileMessage other(TFileMessage::Read);
    EXPECT_NE(other.Sequence(), request.Sequence());
}

TEST(ThreadMessage, HasFlagAndCopyAddresses)
{
    TThreadMessage m;
    m.flags = TThreadMessage::FailedFlag;
    // With flags set to FailedFlag, mask 0x10 matches and 0x01 does not, yet 0x11 matches: HasFlag
    // holds when any bit is shared, and mask 0 never matches.
    const std::pair<std::uint32_t, bool> masks[] = {{0x10, true}, {0x11, true}, {0x01, false}, {0, false}};
    for (auto [mask, expected] : masks)
        EXPECT_EQ(m.HasFlag(mask), expected) << mask;

    TThreadMessage other;
    other.sender = {3, 0};
    other.receiver = {4, 0};
    m.CopyAddresses(other);
    EXPECT_EQ(m.sender, TThreadIdentifier(3, 0));
    EXPECT_EQ(m.receiver, TThreadIdentifier(4, 0));
}
