/*
 * Tests the serial-port settings dialog against the config block it edits. The test builds the
 * dialog from the default block, checks what the boxes show, picks new values by their text, and
 * reads the block back through Config, checking both the decoded fields and a byte the dialog
 * never shows.
 */
#include "PortConfigDialog.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    // A missing entry fails here with the text that was sought, instead of selecting index -1.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

TEST(PortConfigDialog, ShowsTheBlockAndReturnsTheChoices)
{
    TCommConfig block = TCommConfig::Default();
    // Any value works here, as long as the dialog has no control that writes this byte.
    block.bytes[40] = 0x77; // a field the dialog does not show
    TPortConfigDialog dialog("ttyS0", block);
    EXPECT_EQ(dialog.BaudBox()->currentText(), "9600");
    EXPECT_EQ(dialog.DataBitsBox()->currentText(), "8");
    EXPECT_EQ(dialog.FlowBox()->currentText(), "None");

    Choose(dialog.BaudBox(), "115200");
    Choose(dialog.DataBitsBox(), "7");
    Choose(dialog.ParityBox(), "Even");
    Choose(dialog.StopBitsBox(), "2");
    Choose(dialog.FlowBox(), "Hardware");
    const TCommConfig edited = dialog.Config();
    EXPECT_EQ(edited.BaudRate(), 115200u);
    // Bytes 12 to 14 hold the rate low byte first: 0x01C200 = 115200.
    EXPECT_EQ(edited.bytes[12], 0x00);
    EXPECT_EQ(edited.bytes[13], 0xC2);
    EXPECT_EQ(edited.bytes[14], 0x01);
    EXPECT_EQ(edited.ByteSize(), 7);
    EXPECT_EQ(edited.ParityMode(), TCommConfig::EvenParity);
    EXPECT_EQ(edited.StopBitsMode(), TCommConfig::TwoStopBits);
    EXPECT_TRUE(edited.Flag(TCommConfig::fOutxCtsFlow));
    EXPECT_EQ(edited.RtsControl(), std::uint32_t(TCommConfig::Handshake));
    // Config keeps the bytes it does not edit from the block it was given.
    EXPECT_EQ(edited.bytes[40], 0x77);

    Choose(dialog.FlowBox(), "Xon / Xoff");
    const TCommConfig soft = dialog.Config();
    EXPECT_TRUE(soft.Flag(TCommConfig::fOutX));
    EXPECT_TRUE(soft.Flag(TCommConfig::fInX));
    EXPECT_FALSE(soft.HardwareFlow());
}

} // namespace
