/*
 * Checks the text that StatusCodeName gives for the codes 0 to 15 and its fallback text for codes
 * beyond them. The test hands the function and a table of pairs to ExpectNames, which goes on
 * after a mismatch and prints the code concerned.
 */
#include "ProtocolCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Names = std::vector<std::pair<unsigned, std::string>>;

void ExpectNames(std::string (*name)(unsigned), const Names& table) {
    for (const auto& [code, text] : table)
        EXPECT_EQ(name(code), text) << code;
}

TEST(ProtocolCodes, StatusNames) {
    // 16 is the first code without a name, 255 the largest that fits in a byte and 4294967295 what
    // -1 becomes as a 32-bit unsigned number.
    ExpectNames(StatusCodeName, {{0, "ZC_OK"},
                                 {1, "ZC_NOT_SUPPORTED"},
                                 {2, "ZC_NO_DEVICES"},
                                 {3, "ZC_BAD_DATA"},
                                 {4, "ZC_CLASS_MISMATCH"},
                                 {5, "ZC_NUM_DEVICES_MISMATCH"},
                                 {6, "ZC_SHORT_CIRCUIT"},
                                 {7, "ZC_GND_FAULT"},
                                 {8, "ZC_OPEN_CIRCUIT"},
                                 {9, "ZC_SYS_CFG_PROB"},
                                 {10, "ZC_FLASH_WRITE_FAILED"},
                                 {11, "ZC_FLASH_READ_FAILED"},
                                 {12, "ZC_NOT_PROGRAMMED"},
                                 {13, "ZC_NET_CFG_PROB"},
                                 {14, "ZC_SILENCE_TMOUT_PRB"},
                                 {15, "ZC_ZONE_PMODE_PRB"},
                                 {16, "Unknown status code."},
                                 {255, "Unknown status code."},
                                 {4294967295u, "Unknown status code."}});
}

} // namespace
