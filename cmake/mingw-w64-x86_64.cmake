# Cross-compiling for 64-bit Windows (the core, pxcctl, their tests; the window with Qt for
# Windows on CMAKE_PREFIX_PATH) with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread needs).
#   cmake -S . -B build-mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Tests run under wine (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Qt for Windows (a prefix on CMAKE_PREFIX_PATH) is searched in too; its tools are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The runtime is linked in, so a program runs without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Debian's wine64 keeps its loader out of PATH. The build's own wine prefix keeps test runs
# away from the user's, and the COM ports the tests map stay in the build folder. Programs find
# Qt's and MinGW's DLLs through WINEPATH, and the headless platform the build's font folder.
find_program(PXC_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(PXC_WINE)
    set(PXC_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(PXC_MINGW_RUNTIME_DIRS /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
    set(dll_dirs ${PXC_MINGW_RUNTIME_DIRS})
    foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
        if(EXISTS ${prefix}/bin/Qt6Core.dll)
            list(PREPEND dll_dirs ${prefix}/bin)
        endif()
    endforeach()
    string(REPLACE ";" ":" dll_dirs "${dll_dirs}")
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${PXC_WINEPREFIX} PXC_WINE=${PXC_WINE}
        PXC_WINE_DLL_DIRS=${dll_dirs} PXC_WINE_FONT_DIR=${CMAKE_BINARY_DIR}/fonts
        ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run.sh)
endif()
