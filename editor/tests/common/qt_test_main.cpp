#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Test entry point for tests that need Qt: an offscreen QApplication exists
// for the whole run, so widgets, timers and event loops work without a display.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
