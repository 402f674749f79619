// Loaded into an engine through LD_PRELOAD, this stands in for a file system that has neither a
// rename that never replaces nor hard links (9p, vboxsf, many FUSE mounts): a rename with flags
// is refused as such a file system refuses it (EINVAL), and so is every hard link (EPERM); a
// plain rename goes to the C library, so that a black-box test meets a new workbook's save there.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

extern "C" int link(const char*, const char*) noexcept {
    errno = EPERM;
    return -1;
}

extern "C" int linkat(int, const char*, int, const char*, int) noexcept {
    errno = EPERM;
    return -1;
}
