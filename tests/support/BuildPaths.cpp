/*
 * Turns the paths compiled in as PXC_ macros into strings; the two folder macros are joined to the
 * slash by the compiler, so they must be string literals.
 */
#include "BuildPaths.h"

std::string SourcePath(const std::string& relative) {
    return std::string(PXC_SOURCE_DIR "/") + relative;
}

std::string BuildPath(const std::string& relative) {
    return std::string(PXC_BINARY_DIR "/") + relative;
}

std::string ZcsimProgram() {
    return PXC_ZCSIM_PROGRAM;
}

std::string PxcctlProgram() {
    return PXC_PXCCTL_PROGRAM;
}

std::string PxcconfigProgram() {
    return PXC_PXCCONFIG_PROGRAM;
}

std::string FailingSyncLibrary() {
    return PXC_FAILING_SYNC_LIBRARY;
}
