/*
 * Plays a device with fixed success answers, so the code using it gets through opening and line
 * settings without hardware. What it writes ends up in a vector supplied by the creator.
 */
#pragma once

#include "FtPort.h"

#include <cstdint>
#include <vector>

// A device that opens at once, never has anything to read, and keeps every byte written to it.
class CRecordingPort : public CFtPort {
public:
    explicit CRecordingPort(std::vector<std::uint8_t>& written) : m_written(written) {}

    FT_STATUS Open() override { return FT_OK; }
    FT_STATUS Close() override { return FT_OK; }
    FT_STATUS Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) override;
    FT_STATUS Write(const std::uint8_t* buffer, std::uint32_t count,
                    std::uint32_t* written) override;
    FT_STATUS SetBaudRate(std::uint32_t) override { return FT_OK; }
    FT_STATUS SetDataCharacteristics(unsigned, unsigned, unsigned) override { return FT_OK; }
    FT_STATUS SetFlowControl(unsigned, std::uint8_t, std::uint8_t) override { return FT_OK; }
    FT_STATUS GetStatus(std::uint32_t* rx, std::uint32_t* tx, std::uint32_t* events) override;

private:
    // Must outlive the port; it can still be read once the port is gone. Access is not locked.
    std::vector<std::uint8_t>& m_written;
};
