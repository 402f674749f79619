// Loaded into an engine through LD_PRELOAD, this refuses every advisory lock on a file or folder
// under the folder that ZARN_TEST_LOCKLESS_FOLDER names, as a share without locks does (ENOLCK),
// and leaves every other lock to the C library (the workbook locks in the temporary folder
// above all), so that a black-box test meets the sweeps beside a workbook on such a share.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "next_flock.h"

namespace {

bool qUnderLocklessFolder(int fd) {
    const char* folder = ::getenv("ZARN_TEST_LOCKLESS_FOLDER");
    if (folder == nullptr || *folder == '\0') return false;
    char link[64];
    ::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length < 0) return false;
    path[length] = '\0';
    const size_t prefix = ::strlen(folder);
    return ::strncmp(path, folder, prefix) == 0 && (path[prefix] == '/' || path[prefix] == '\0');
}

}  // namespace

extern "C" int flock(int fd, int operation) noexcept {
    if (qUnderLocklessFolder(fd)) {
        errno = ENOLCK;
        return -1;
    }
    return gNextFlock(fd, operation);
}
