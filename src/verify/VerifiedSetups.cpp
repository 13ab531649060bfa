/*
 * Searches the backups of every setup in the data folder for the newest record that ended verified
 * on the given controller.
 */
#include "VerifiedSetups.h"

#include "SetupBackups.h"

std::optional<VerifiedSetup> LastVerifiedOn(const std::string& dataFolder,
                                            const ControllerIdentity& identity) {
    if (!identity.IsIdentified())
        return std::nullopt;
    // Stays empty until a record qualifies; of two with equal times the first one met is kept.
    std::optional<VerifiedSetup> last;
    for (const std::string& setup : CSetupBackups::SetupNames(dataFolder)) {
        const CSetupBackups backups(dataFolder, setup);
        for (const SetupBackup& backup : backups.List()) {
            // Only the controller's own folder can hold its backups.
            if (backup.controller != identity.Fingerprint())
                continue;
            // Read only after the folder matched; the record must still name the same controller
            // itself.
            const std::optional<BackupRecord> record = ReadBackupRecord(backup.path);
            if (!record || record->result != BackupResult::Verified ||
                !record->identity.SameController(identity))
                continue;
            // UTC stamps of one layout sort as text.
            if (!last || record->time > last->time)
                last = VerifiedSetup{record->setup, record->time};
        }
    }
    return last;
}
