/*
 * Puts the wizard's questions about a new setup's name and path to the user, and turns the answers
 * into a bool the pages act on.
 */
#include "NewSetupChecks.h"

#include "CurrentSetup.h"
#include "MessageBox.h"
#include "PlatformFiles.h"
#include "SetupName.h"
#include "pxcconfigDoc.h"

bool RefuseSetupName(const std::string& name) {
    const std::string reason = SetupNameRefusal(name);
    if (reason.empty())
        return false;
    ShowMessageBox(reason, BoxIcon::Exclamation);
    return true;
}

bool MayTakeSetupPath(const std::string& path) {
    const CPxcconfigDoc* setup = GetCurrentSetup();
    // With no current setup the path is compared with an empty one. The setup's own file raises no
    // question.
    if (!IsAnotherExistingFile(path, setup ? setup->GetPathName() : std::string()))
        return true;
    return AskDefaultNo("The file " + FileNameOf(path) +
                            " already exists.\nReplace it when this setup is saved?",
                        BoxIcon::Exclamation, BoxButtons::YesNo) == BoxAnswer::Yes;
}
