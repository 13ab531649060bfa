#include "PxcApplication.h"

#include <gtest/gtest.h>

// main() of the test programs that run the whole application.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CPxcApplication application(argc, argv);
    // Tests close and show the main window again; that must not end the program.
    CPxcApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
