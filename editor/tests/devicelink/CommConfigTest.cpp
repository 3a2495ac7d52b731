/*
 * Checks the text form of a TCommConfig block and its parse back into the block. Each byte is
 * written as a "0x" group that is sign-extended to 32 bits when its top bit is set. It also checks
 * how EnumComPorts merges the names from a source into a list and reports a bad name or a thrown
 * error through one prompter box, and how PortDevicePath turns a name into a device path.
 */
#include "ScriptedPrompter.h"
#include "u_ComPort.h"
#include "u_CommConfig.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ConfigText, EachByteBecomesASignedHexGroup)
{
    // Bytes below 0x80 give two hex digits; from 0x80 up, the byte is read as a signed char, so
    // 0x80 (−128) gives 0xFFFFFF80.
    const struct
    {
        std::uint8_t byte;
        const char* group;
    } cases[] = {{0x00, "0x00"}, {0x0A, "0x0A"},       {0x34, "0x34"},
                 {0x7F, "0x7F"}, {0x80, "0xFFFFFF80"}, {0xFF, "0xFFFFFFFF"}};
    for (const auto& c : cases)
        EXPECT_EQ(EncodeConfigByte(c.byte), c.group) << int(c.byte);
}

TEST(ConfigText, BaudRateBytesAndGroupCount)
{
    TCommConfig block;
    block.SetBaudRate(9600);
    const std::string text = EncodeConfigText(block);
    // Bytes 12 and 13 of a 9600 block are 0x80 0x25.
    std::string expected;
    for (int i = 0; i < 12; ++i)
        expected += "0x00";
    expected += "0xFFFFFF800x25";
    EXPECT_EQ(text.substr(0, expected.size()), expected);

    std::size_t groups = 0;
    // Each match advances by two characters past its "0x", so the count is the number of groups.
    for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        ++groups;
    EXPECT_EQ(groups, TCommConfig::Size);
}

TEST(ConfigText, RoundTripKeepsEveryByte)
{
    TCommConfig block;
    for (std::size_t i = 0; i < TCommConfig::Size; ++i)
        block.bytes[i] = std::uint8_t(i * 37 + 11);
    TCommConfig parsed;
    ASSERT_TRUE(ParseConfigText(EncodeConfigText(block), parsed));
    EXPECT_EQ(parsed, block);
}

TEST(ConfigText, Parsing)
{
    TCommConfig base;
    base.bytes.fill(0x55);

    TCommConfig lower = base;
    // Lower-case hex digits are accepted, and the sign-extended "0xffffff80" reads back as 0x80.
    ASSERT_TRUE(ParseConfigText("0xab0xffffff800x7f", lower));
    EXPECT_EQ(lower.bytes[0], 0xAB);
    EXPECT_EQ(lower.bytes[1], 0x80);
    EXPECT_EQ(lower.bytes[2], 0x7F);
    EXPECT_EQ(lower.bytes[3], 0x55) << "bytes a short text does not reach keep their value";

    std::string longText;
    for (int i = 0; i < 52; ++i)
        longText += "0x01";
    longText += "0x020xZZ"; // groups after the 52nd are ignored, even bad ones
    TCommConfig extra = base;
    ASSERT_TRUE(ParseConfigText(longText, extra));
    for (std::uint8_t byte : extra.bytes)
        EXPECT_EQ(byte, 0x01);

    TCommConfig empty = base;
    ASSERT_TRUE(ParseConfigText("", empty));
    EXPECT_EQ(empty, base);

    TCommConfig bad = base;
    std::string error;
    EXPECT_FALSE(ParseConfigText("0x120xZZ", bad, &error));
    EXPECT_EQ(bad, base) << "a text that fails changes nothing";
    EXPECT_NE(error.find("0xZZ"), std::string::npos);
}

TEST(EnumComPorts, AddsEachPortOnceInOrder)
{
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    std::vector<std::string> list = {"ttyS1"};
    // Names already in the list stay first. New names are appended in source order, and a repeat,
    // whether of the list or of the source, is skipped.
    EnumComPorts(list, [] { return std::vector<std::string>{"ttyUSB0", "ttyS1", "ttyACM0", "ttyUSB0"}; });
    EXPECT_EQ(list, (std::vector<std::string>{"ttyS1", "ttyUSB0", "ttyACM0"}));
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST(EnumComPorts, FailureKeepsEarlierNamesAndShowsOneBox)
{
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    std::vector<std::string> list;
    // The bad name stops the merge: the names before it are kept, ttyS2 after it is not added, and
    // one error box gives the reason.
    EnumComPorts(list, [] { return std::vector<std::string>{"ttyS0", "ttyS1", "../sda", "ttyS2"}; });
    EXPECT_EQ(list, (std::vector<std::string>{"ttyS0", "ttyS1"}));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter.Prompts()[0].text,
              "Unable to load COM ports enumeration. Error message ''../sda' is not a serial port name'.");
}

TEST(EnumComPorts, SourceThatThrowsGivesTheBox)
{
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    std::vector<std::string> list;
    // The thrown message is shown in the box, and the list stays empty.
    EnumComPorts(list, []() -> std::vector<std::string> { throw std::runtime_error("no access"); });
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].text, "Unable to load COM ports enumeration. Error message 'no access'.");
}

TEST(PortDevicePath, DeviceNamesLiveInDev)
{
    EXPECT_EQ(PortDevicePath("ttyUSB0"), "/dev/ttyUSB0");
    // A name that contains '/' is used as the path unchanged.
    EXPECT_EQ(PortDevicePath("/tmp/link/program"), "/tmp/link/program");
    EXPECT_EQ(std::string(DefaultPortName), "ttyS0");
}

} // namespace
