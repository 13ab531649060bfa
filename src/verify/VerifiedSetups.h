#pragma once

#include "ControllerIdentity.h"

#include <optional>
#include <string>

// Which setup was last verified on which controller, from the records beside the backups
// (SetupBackups.h): a backup's record names the setup sent after it, the controller it was
// read from and how that programming ended; "verified" means the controller held that setup
// afterwards. Records that cannot be read, and unidentified controllers, say nothing.
struct VerifiedSetup {
    std::string setup; // the setup's name
    std::string time;  // when its backup was taken, UTC: "2026-05-14T09:30:00Z"
};

// The setup last verified on the controller, by the time of the record; none when none was.
std::optional<VerifiedSetup> LastVerifiedOn(const std::string& dataFolder,
                                            const ControllerIdentity& identity);
