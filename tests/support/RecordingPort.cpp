/*
 * Reports an empty receive queue with success and appends each write to the caller's vector, so
 * code polling the port sees an idle line.
 */
#include "RecordingPort.h"

FT_STATUS CRecordingPort::Read(std::uint8_t*, std::uint32_t, std::uint32_t* returned) {
    *returned = 0;
    return FT_OK;
}

FT_STATUS CRecordingPort::Write(const std::uint8_t* buffer, std::uint32_t count,
                                std::uint32_t* written) {
    m_written.insert(m_written.end(), buffer, buffer + count);
    *written = count;
    return FT_OK;
}

FT_STATUS CRecordingPort::GetStatus(std::uint32_t* rx, std::uint32_t* tx, std::uint32_t* events) {
    *rx = *tx = *events = 0;
    return FT_OK;
}
