#pragma once

class CUsbDevice;

// The Zone Controller's line: 19 200 baud, 8N1, no flow control. A failing setting shows its
// own box; the caller carries on all the same.
inline constexpr unsigned kLineBaudRate = 19200;

void ApplyLineSettings(CUsbDevice& device);
