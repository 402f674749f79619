// Loaded into an engine through LD_PRELOAD, this refuses every advisory lock on a folder as NFS
// does (EBADF) and leaves the locks on files to the C library, so that a black-box test meets
// the sweeps on a file system whose folders cannot be locked.
#include <errno.h>
#include <sys/stat.h>

#include "next_flock.h"

extern "C" int flock(int fd, int operation) noexcept {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EBADF;
        return -1;
    }
    return gNextFlock(fd, operation);
}
