#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ConfigSettings.h"
#include "ControllerConfiguration.h"

class CPxcconfigDoc;

// The contents of a backup: a normal setup file holding the configuration the controller
// held, with the labels (and the rest the controller does not keep) of the open setup.
// Values the controller's answer left out or refused are the open setup's.
std::vector<std::uint8_t> BackupFileBytes(const CPxcconfigDoc& open,
                                          const ControllerConfiguration& held);

// The configuration a setup file holds (a backup to restore); false with the reason when
// the file cannot be read.
bool ReadSetupFileSettings(const std::string& path, ConfigSettings& settings, std::string& reason);
