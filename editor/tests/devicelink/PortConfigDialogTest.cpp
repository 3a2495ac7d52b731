#include "PortConfigDialog.h"
#include "WaitPumping.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

TEST(PortConfigDialog, ShowsTheBlockAndReturnsTheChoices)
{
    TCommConfig block = TCommConfig::Default();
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
    EXPECT_EQ(edited.bytes[12], 0x00);
    EXPECT_EQ(edited.bytes[13], 0xC2);
    EXPECT_EQ(edited.bytes[14], 0x01);
    EXPECT_EQ(edited.ByteSize(), 7);
    EXPECT_EQ(edited.ParityMode(), TCommConfig::EvenParity);
    EXPECT_EQ(edited.StopBitsMode(), TCommConfig::TwoStopBits);
    EXPECT_TRUE(edited.Flag(TCommConfig::fOutxCtsFlow));
    EXPECT_EQ(edited.RtsControl(), std::uint32_t(TCommConfig::Handshake));
    EXPECT_EQ(edited.bytes[40], 0x77);

    Choose(dialog.FlowBox(), "Xon / Xoff");
    const TCommConfig soft = dialog.Config();
    EXPECT_TRUE(soft.Flag(TCommConfig::fOutX));
    EXPECT_TRUE(soft.Flag(TCommConfig::fInX));
    EXPECT_FALSE(soft.HardwareFlow());
}

// Accepts or cancels the next port dialog that opens.
void AnswerNextDialog(bool accept, const QString& baud)
{
    QTimer::singleShot(20, [accept, baud] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<TPortConfigDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            Choose(dialog->BaudBox(), baud);
            accept ? dialog->accept() : dialog->reject();
            return;
        }
        AnswerNextDialog(accept, baud);
    });
}

TEST(GuiPortConfigDialog, ShowsTheDialogOnTheMainThreadForAWorker)
{
    TGuiPortConfigDialog gui;
    for (bool accept : {true, false}) {
        TCommConfig block = TCommConfig::Default();
        std::atomic<bool> done{false};
        bool result = !accept;
        AnswerNextDialog(accept, "2400");
        std::thread worker([&] {
            result = gui.Edit("ttyUSB0", block, [] { return false; });
            done = true;
        });
        EXPECT_TRUE(WaitPumping([&] { return done.load(); }, 5000, 1));
        worker.join();
        EXPECT_EQ(result, accept);
        EXPECT_EQ(block.BaudRate(), accept ? 2400u : 9600u);
    }
}

TEST(GuiPortConfigDialog, StopRequestEndsTheWaitWithoutADialog)
{
    TGuiPortConfigDialog gui;
    TCommConfig block = TCommConfig::Default();
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    bool result = true;
    // The main thread is busy (not pumping), as when it joins the port
    // thread at shutdown.
    std::thread worker([&] {
        result = gui.Edit("ttyUSB0", block, [&] { return stop.load(); });
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(result);
    // The queued request finds the caller gone and shows nothing.
    QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TPortConfigDialog*>(widget), nullptr);
}

} // namespace
