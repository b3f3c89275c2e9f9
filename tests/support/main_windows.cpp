#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Window tests run off screen; pictures taken for review (CORVANEL_SCREENSHOT_DIR) may be taken
    // on a real display instead, window manager and all, when QT_QPA_PLATFORM names one.
    if (qEnvironmentVariableIsEmpty("CORVANEL_SCREENSHOT_DIR") ||
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
