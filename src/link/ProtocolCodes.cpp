/*
 * Turns numeric protocol codes into printable names, using each code as the index into a table of
 * texts.
 */
#include "ProtocolCodes.h"

#include <cstddef>

namespace {

// The order must follow StatusCode, since the code is the index: 6 gives "ZC_SHORT_CIRCUIT".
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

const char* const kClassNames[] = {"CLASS_A", "CLASS_B"};
const char* const kPagingNames[] = {"ENABLED", "DISABLED"};

template <std::size_t N>
std::string NameOf(const char* const (&names)[N], unsigned code, const char* fallback) {
    // N is the table's own length. With 16 status names, 15 is the last code looked up and 16 gets
    // the fallback.
    return code < N ? names[code] : fallback;
}

} // namespace

std::string StatusCodeName(unsigned code) {
    return NameOf(kStatusNames, code, "Unknown status code.");
}

std::string ClassModeName(unsigned code) {
    return NameOf(kClassNames, code, "Unknown class mode code.");
}

std::string PagingModeName(unsigned code) {
    return NameOf(kPagingNames, code, "Unknown zone paging mode.");
}
