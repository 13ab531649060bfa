#pragma once

#include "ZoneControllerSim.h"

#include <string>

// Command line of zcsim.
struct SimOptions {
    std::string linkPath = "/tmp/zc0";
    CZoneControllerSim::Installation installation;
    bool programmed = false;
    CZoneControllerSim::Unprogrammed unprogrammed = CZoneControllerSim::Unprogrammed::NotProgrammed;
    CZoneControllerSim::StoredField storeDiffers = CZoneControllerSim::StoredField::None;
    int address = 1;
    std::string diagText = "Zone Controller diagnostic trace";
    int diagEverySeconds = 0;
    int corruptEvery = 0;
    int noiseBytes = 0;
    bool split = false;
    int splitDelayMs = 600;
    bool lineSpeed = false; // --line-speed: answers take the bytes' time on the real line
    bool exitOnEof = false;
    std::string controlPath; // --control: also take commands on a socket here
    // --send-control PATH COMMAND...: give the command to the zcsim at PATH and exit.
    std::string sendControlPath;
    std::string sendControlCommand;
    bool help = false;
};

// False with a reason in error for an option it does not know or a value out of range.
bool ParseSimOptions(int argc, char** argv, SimOptions* options, std::string* error);

std::string SimHelpText();
