#pragma once

#include "ControllerIdentity.h"
#include "SetupBackups.h"

#include <optional>
#include <string>
#include <vector>

// Which controller a setup was last verified on, and when, as its backups' records tell: the
// record of every programming run says which controller it was read from and how the run
// ended. Only a run that ended verified makes a controller the setup's, and only an identified
// controller can be one; a setup without such a record has not been verified anywhere yet.

struct Verification {
    ControllerIdentity identity;
    std::string time; // UTC, as the records write it: "2026-05-14T09:30:00Z"
};

// The newest of the records that ended verified on an identified controller and say when in
// the records' own shape (a record holding another time is not trusted to say which is
// newer); none when there is none. Of two of the same time, the earlier in the list.
std::optional<Verification> LastVerification(const std::vector<BackupRecord>& records);

// The same from the records beside the setup's backups in the data folder.
std::optional<Verification> LastVerificationOf(const std::string& dataFolder,
                                               const std::string& setupName);

// The other way round, for an inventory: of every setup with backups in the data folder, the
// one last verified on the controller, and when; none when none was, or it is not identified.
struct VerifiedSetup {
    std::string setup; // the setup's name
    std::string time;  // UTC, as the records write it
};
std::optional<VerifiedSetup> LastSetupVerifiedOn(const std::string& dataFolder,
                                                 const ControllerIdentity& identity);

// "2026-05-14T09:30:00Z": that shape, with a month, day, hour, minute and second a clock writes.
bool IsRecordTime(const std::string& time);

// A record's time in local time as the backups are listed: "2026-05-14 11:30:00"; the text
// itself when it is not a record's time.
std::string LocalTimeOfRecord(const std::string& time);
