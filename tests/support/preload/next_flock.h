#pragma once
// The C library's flock, for a library loaded through LD_PRELOAD that refuses some locks and
// passes every other one on.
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
