/*
 * Points stdout and stderr at the parent process's console, each only if it has no usable handle
 * yet.
 */
#include "ParentConsole.h"

#include <cstdio>

#include <windows.h>

namespace {

bool Redirected(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void UseParentConsole() {
    // Output sent to a file or a pipe stays there.
    const bool out = Redirected(STD_OUTPUT_HANDLE);
    const bool err = Redirected(STD_ERROR_HANDLE);
    // Attaching fails when the parent has no console; both streams then stay as they were.
    if ((out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
}
