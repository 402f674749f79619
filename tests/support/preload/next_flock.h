#pragma once
// The C library's flock, for code that stands in for it (a library loaded through LD_PRELOAD, or a
// test program that defines flock itself) and passes on every lock it does not refuse or hold.
#include <dlfcn.h>
#include <errno.h>

inline int gNextFlock(int fd, int operation) {
    using TqFlock = int (*)(int, int);
    static const TqFlock next = reinterpret_cast<TqFlock>(::dlsym(RTLD_NEXT, "flock"));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd, operation);
}
