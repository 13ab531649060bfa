#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ConfigSettings.h"
#include "ControllerConfiguration.h"

class CPxcconfigDoc;

// The contents of a backup: a normal setup file holding the configuration the controller
// held, with the labels (and the rest the controller does not keep) of the open setup.
// Values the controller's answer left out or refused are the open setup's (BackupGaps).
std::vector<std::uint8_t> BackupFileBytes(const CPxcconfigDoc& open,
                                          const ControllerConfiguration& held);

// What of the held configuration a backup cannot keep, one entry a field in response order:
// "Silence detection timeout (held 50)", "Group 99, zone 5 (left out of the answer)",
// "Background music zone 70 (no such zone)". Empty when the backup is the configuration held.
std::vector<std::string> BackupGaps(const ControllerConfiguration& held);

// What is said of a backup about to be made: the status's words when the controller found a
// problem, and whether the backup holds the configuration as it is or which fields it holds
// the open setup's values for. Empty for a clean answer kept whole.
std::string BackupWords(const ControllerConfiguration& held);

// The configuration a setup file holds (a backup to restore); false with the reason when
// the file cannot be read.
bool ReadSetupFileSettings(const std::string& path, ConfigSettings& settings, std::string& reason);
