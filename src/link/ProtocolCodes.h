#pragma once

#include <cstdint>
#include <string>

// Message types (body[2]).
enum MessageType : std::uint8_t {
    MSG_TYPE_COMMAND = 5,    // command, and the command response carrying a status code
    MSG_TYPE_QUERY = 6,      // query, and the query response naming the query in body[3]
    MSG_TYPE_DIAGNOSTIC = 7, // diagnostic text from the Zone Controller; never sent
};

// Function codes (body[3]).
enum FunctionCode : std::uint8_t {
    QRY_CODE_NONE = 0,
    QRY_CODE_VERS = 1,
    QRY_CODE_CFG = 2,
    QRY_DEV_STATES = 3,
    QRY_DEV_SNUM = 4,
    CMD_CODE_CFG = 5,
    CMD_SOFT_RESET = 6,
    CMD_HARD_RESET = 7,
    DBG_CODE_COM1 = 8,
    DBG_CODE_COM2 = 9,
    DBG_CODE_LED = 10,
    DBG_CODE_AUD = 11,
    DBG_CODE_LVL1 = 12,
    DBG_CODE_LVL2 = 13,
    DBG_CODE_USB = 14,
    DBG_CODE_DTMF = 15,
    FCODE_NO_OF_CODES = 16,
};

// Status codes (body[4] of a command response).
enum StatusCode : std::uint8_t {
    ZC_OK = 0,
    ZC_NOT_SUPPORTED = 1,
    ZC_NO_DEVICES = 2,
    ZC_BAD_DATA = 3,
    ZC_CLASS_MISMATCH = 4,
    ZC_NUM_DEVICES_MISMATCH = 5,
    ZC_SHORT_CIRCUIT = 6,
    ZC_GND_FAULT = 7,
    ZC_OPEN_CIRCUIT = 8,
    ZC_SYS_CFG_PROB = 9,
    ZC_FLASH_WRITE_FAILED = 10,
    ZC_FLASH_READ_FAILED = 11,
    ZC_NOT_PROGRAMMED = 12,
    ZC_NET_CFG_PROB = 13,
    ZC_SILENCE_TMOUT_PRB = 14,
    ZC_ZONE_PMODE_PRB = 15,
    // A bad maximum paging duration; it has no name text, so StatusCodeName gives the fallback.
    ZC_MAX_PAGING_DURATION_PRB = 16,
};

// The name text as printed; a code outside the table gives the fallback text. The setup's
// own codes (audio class, zone paging) are named in src/setup/Installation.h.
std::string StatusCodeName(unsigned code);
