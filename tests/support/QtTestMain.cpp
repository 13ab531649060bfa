#ifdef PXC_TEST_WHOLE_PROGRAM
#include "GuardedApplication.h"
#endif

#include <QApplication>

#include <gtest/gtest.h>

// main() of the Qt test programs. Test discovery runs them without the test environment, so
// offscreen is the default platform.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef PXC_TEST_WHOLE_PROGRAM
    CGuardedApplication application(argc, argv);
    // Tests close and show the main window again; that must not end the program.
    CGuardedApplication::setQuitOnLastWindowClosed(false);
#else
    QApplication application(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
