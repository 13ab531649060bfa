/*
 * Translates statuses in two directions: a numeric status into its printed name, and an errno
 * value into the nearest status. Neither function keeps state, and both have a fallback for values
 * they don't know.
 */
#include "FtStatus.h"

#include <cerrno>

const char* StatusName(FT_STATUS status) {
    // The order must follow the enum from FT_INVALID_HANDLE on, because the index is status - 1:
    // status 4 picks names[3], "FT_IO_ERROR", and 18 the last entry.
    static const char* const names[] = {
        "FT_INVALID_HANDLE",
        "FT_DEVICE_NOT_FOUND",
        "FT_DEVICE_NOT_OPENED",
        "FT_IO_ERROR",
        "FT_INSUFFICIENT_RESOURCES",
        "FT_INVALID_PARAMETER",
        "FT_INVALID_BAUD_RATE",
        "FT_DEVICE_NOT_OPENED_FOR_ERASE",
        "FT_DEVICE_NOT_OPENED_FOR_WRITE",
        "FT_FAILED_TO_WRITE_DEVICE",
        "FT_EEPROM_READ_FAILED",
        "FT_EEPROM_WRITE_FAILED",
        "FT_EEPROM_ERASE_FAILED",
        "FT_EEPROM_NOT_PRESENT",
        "FT_EEPROM_NOT_PROGRAMMED",
        "FT_INVALID_ARGS",
        "FT_NOT_SUPPORTED",
        "FT_OTHER_ERROR",
    };
    if (status >= FT_INVALID_HANDLE && status <= FT_OTHER_ERROR)
        return names[status - 1];
    return "Unknown FT_STATUS enum.";
}

FT_STATUS StatusFromErrno(int error) {
    switch (error) {
    case 0:
        return FT_OK;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return FT_DEVICE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EROFS:
        return FT_DEVICE_NOT_OPENED;
    case EIO:
    case EPIPE:
    case ETIMEDOUT:
        // A vanished USB adapter fails its descriptor with EIO.
        return FT_IO_ERROR;
    case ENOMEM:
    case ENOBUFS:
    case EMFILE:
    case ENFILE:
    // EWOULDBLOCK is the same number on Linux, so a case of its own would be a duplicate label.
    case EAGAIN:
        return FT_INSUFFICIENT_RESOURCES;
    case EBADF:
        return FT_INVALID_HANDLE;
    case EINVAL:
        return FT_INVALID_PARAMETER;
    case EFAULT:
        return FT_INVALID_ARGS;
    case ENOTTY:
    case ENOSYS:
    case EOPNOTSUPP:
        return FT_NOT_SUPPORTED;
    default:
        return FT_OTHER_ERROR;
    }
}
