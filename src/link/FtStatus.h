#pragma once

#include <cstdint>

// Status values of the D2XX interface. Our serial layer yields them too, so that every
// failure text names the same statuses whatever carries the bytes.
using FT_STATUS = std::uint32_t;

enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_NOT_SUPPORTED = 17,
    FT_OTHER_ERROR = 18,
};

// Line settings as the D2XX calls take them.
inline constexpr unsigned FT_BITS_8 = 8;
inline constexpr unsigned FT_BITS_7 = 7;
inline constexpr unsigned FT_STOP_BITS_1 = 0;
inline constexpr unsigned FT_STOP_BITS_2 = 2;
inline constexpr unsigned FT_PARITY_NONE = 0;
inline constexpr unsigned FT_PARITY_ODD = 1;
inline constexpr unsigned FT_PARITY_EVEN = 2;
inline constexpr unsigned FT_PARITY_MARK = 3;
inline constexpr unsigned FT_PARITY_SPACE = 4;
inline constexpr unsigned FT_FLOW_NONE = 0x0000;
inline constexpr unsigned FT_FLOW_RTS_CTS = 0x0100;
inline constexpr unsigned FT_FLOW_DTR_DSR = 0x0200;
inline constexpr unsigned FT_FLOW_XON_XOFF = 0x0400;

// The printed name of a status; 0 and values above 18 give "Unknown FT_STATUS enum.".
const char* StatusName(FT_STATUS status);

// The nearest status for an errno value of the serial port calls. The one place that
// decides how operating-system failures read in our failure texts.
FT_STATUS StatusFromErrno(int error);
