#include "MainFrm.h"
#include "PxcApplication.h"
#include "PxcconfigApp.h"
#include "TerminationSignals.h"

int main(int argc, char** argv) {
    CPxcApplication application(argc, argv);
    CPxcconfigApp theApp;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!theApp.InitInstance(arguments))
        return theApp.ExitInstance();
    CloseOnTerminationSignals(theApp.MainFrame());
    const int result = CPxcApplication::exec();
    const int exitCode = theApp.ExitInstance();
    return result != 0 ? result : exitCode;
}
