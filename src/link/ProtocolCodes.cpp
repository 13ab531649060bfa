/*
 * Turns a controller status code into its printed name by using the code as an index into a table.
 */
#include "ProtocolCodes.h"

#include <iterator>

namespace {

// The order is the mapping: entry 6 must stay ZC_SHORT_CIRCUIT, which is 6 in StatusCode.
const char* const kStatusNames[] = {
    "ZC_OK",
    "ZC_NOT_SUPPORTED",
    "ZC_NO_DEVICES",
    "ZC_BAD_DATA",
    "ZC_CLASS_MISMATCH",
    "ZC_NUM_DEVICES_MISMATCH",
    "ZC_SHORT_CIRCUIT",
    "ZC_GND_FAULT",
    "ZC_OPEN_CIRCUIT",
    "ZC_SYS_CFG_PROB",
    "ZC_FLASH_WRITE_FAILED",
    "ZC_FLASH_READ_FAILED",
    "ZC_NOT_PROGRAMMED",
    "ZC_NET_CFG_PROB",
    "ZC_SILENCE_TMOUT_PRB",
    "ZC_ZONE_PMODE_PRB",
};

} // namespace

std::string StatusCodeName(unsigned code) {
    return code < std::size(kStatusNames) ? kStatusNames[code] : "Unknown status code.";
}
