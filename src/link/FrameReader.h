#pragma once

#include "FrameCodec.h"
#include "LinkMessage.h"

#include <cstdint>

class CUsbDevice;

// The receiving half every user of the link shares: queued bytes through the decoder, and a
// frame that has ended into a LinkMessage.

// Reads at most count bytes, one at a time, and stops at the end of a frame (good or bad),
// so the bytes behind it stay queued for the next call. Returns the bytes read; the codec's
// frame-ended flag tells whether a frame ended.
std::uint32_t ReadFrameBytes(CUsbDevice& device, FrameCodec& codec, std::uint32_t count);

// The frame that has ended, or none when it failed its checks (dropped without a report).
// Clears the frame-ended flag and the body count.
LinkMessage TakeFrame(FrameCodec& codec);
