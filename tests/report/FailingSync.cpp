// Preloaded into a program under test: every sync to disk fails as a failing disk's does, so
// that what the program makes of a lost write can be seen.
#include <cerrno>

extern "C" int fsync(int) {
    errno = EIO;
    return -1;
}

extern "C" int fdatasync(int) {
    errno = EIO;
    return -1;
}
