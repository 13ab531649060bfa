#pragma once

#include <optional>

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The lock keys of the X11 display the program runs on; nothing where it cannot be read.
std::optional<LockKeyState> QueryLockKeys();
