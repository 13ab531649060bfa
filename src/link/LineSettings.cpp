/*
 * Sets flow control, speed and data format through three unconditional device calls.
 */
#include "LineSettings.h"

#include "UsbDevice.h"

void ApplyLineSettings(CUsbDevice& device) {
    device.PutFlowControl(FT_FLOW_NONE);
    device.SetBaudRate(kLineBaudRate);
    device.SetDataParameters(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
}
