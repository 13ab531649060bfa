/*
 * Works out from the backups' records where and when a setup was last verified, and which setup
 * was last verified on a given controller. Both questions read the records from the data folder
 * and leave the choice to LastVerification, which compares times as text and so relies on
 * IsRecordTime to let only one shape through.
 */
#include "LastVerified.h"

#include "PlatformFiles.h"
#include "UtcTime.h"

#include <algorithm>
#include <ctime>

namespace {

// Where a record's time has its separators; every other place holds a digit.
constexpr const char* kRecordTimeShape = "dddd-dd-ddTdd:dd:ddZ";

} // namespace

// The equal length makes indexing time by the shape's positions valid, and the shape must hold
// before any number is read from it.
bool IsRecordTime(const std::string& time) {
    const std::string shape = kRecordTimeShape;
    if (time.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool wanted =
            shape[i] == 'd' ? time[i] >= '0' && time[i] <= '9' : time[i] == shape[i];
        if (!wanted)
            return false;
    }
    // Reads two digits at a position: in "2031-04-09T17:05:30Z" number(11) is 1 * 10 + 7 = 17, the
    // hour. The day is held to 31 whatever the month.
    const auto number = [&](std::size_t at) { return (time[at] - '0') * 10 + time[at + 1] - '0'; };
    // A time no clock wrote (month 13, hour 24) would sort as the newest of all.
    return number(5) >= 1 && number(5) <= 12 && number(8) >= 1 && number(8) <= 31 &&
           number(11) < 24 && number(14) < 60 && number(17) < 60;
}

// Records not verified, without an identified controller or with a malformed time do not count. Of
// two with the same time the earlier in the list stays, and the list need not be sorted.
std::optional<Verification> LastVerification(const std::vector<BackupRecord>& records) {
    const BackupRecord* last = nullptr;
    for (const BackupRecord& record : records) {
        if (record.result != BackupResult::Verified || !record.identity.IsIdentified() ||
            !IsRecordTime(record.time))
            continue;
        // Times of one shape, in UTC, sort as text.
        if (!last || record.time > last->time)
            last = &record;
    }
    if (!last)
        return std::nullopt;
    return Verification{last->identity, last->time};
}

std::optional<Verification> LastVerificationOf(const std::string& dataFolder,
                                               const std::string& setupName) {
    std::vector<BackupRecord> records;
    for (const SetupBackup& backup : CSetupBackups(dataFolder, setupName).List()) {
        // A backup whose record cannot be had is passed over, so it does not hide the others.
        if (std::optional<BackupRecord> record = ReadBackupRecord(backup.path))
            records.push_back(std::move(*record));
    }
    return LastVerification(records);
}

std::optional<VerifiedSetup> LastSetupVerifiedOn(const std::string& dataFolder,
                                                 const ControllerIdentity& identity) {
    if (!identity.IsIdentified())
        return std::nullopt;
    std::optional<VerifiedSetup> last;
    for (const std::string& setup : CSetupBackups::SetupNames(dataFolder)) {
        std::vector<BackupRecord> records;
        // Only the controller's own folder holds its backups.
        for (const SetupBackup& backup : CSetupBackups(dataFolder, setup).List()) {
            // The folder's fingerprint sorts out other controllers' backups before their records
            // are read. The record's own serial numbers then decide, since a fingerprint holds
            // only the first valid one and a hash.
            if (backup.controller != identity.Fingerprint())
                continue;
            std::optional<BackupRecord> record = ReadBackupRecord(backup.path);
            if (record && record->identity.SameController(identity))
                records.push_back(std::move(*record));
        }
        const std::optional<Verification> verified = LastVerification(records);
        // On equal times the setup listed first stays.
        if (!verified || (last && verified->time <= last->time))
            continue;
        // The setup as that record names it, which its folder's name may not.
        const auto record = std::find_if(records.begin(), records.end(), [&](const auto& r) {
            return r.result == BackupResult::Verified && r.time == verified->time;
        });
        last = VerifiedSetup{record->setup, verified->time};
    }
    return last;
}

// A time of another shape is returned unchanged, so MomentOfUtcStamp gets only times that passed
// IsRecordTime.
std::string LocalTimeOfRecord(const std::string& time) {
    if (!IsRecordTime(time))
        return time;
    const std::tm local = LocalTime(MomentOfUtcStamp(time));
    char text[32];
    // strftime gives 0 when the text does not fit and leaves the buffer's content undefined, so
    // the UTC text is returned instead. The usual result, such as "2031-04-09 17:05:30", takes 19
    // characters and the ending null.
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
        return time;
    return text;
}
