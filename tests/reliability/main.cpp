/*
 * Runs every linked GoogleTest case under one Qt application object, offscreen unless the
 * environment already names a platform.
 */
#include "CPxcApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CPxcApplication application(argc, argv);
    CPxcApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
