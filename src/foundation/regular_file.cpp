#include "foundation/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zarncli {

TqRegularOpen gOpenRegularFile(const std::string& path, int flags, int& fd, struct stat& status) {
    fd = -1;
    int opened = -1;
    do {
        opened = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        return TqRegularOpen::CannotOpen;
    }
    if (::fstat(opened, &status) != 0) {
        const int cause = errno;
        ::close(opened);
        errno = cause;
        return TqRegularOpen::CannotOpen;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(opened);
        return TqRegularOpen::NotRegular;
    }
    // Reads of a regular file never wait on its flag; it goes all the same, so that what the
    // caller does with the descriptor is what it would do with one opened the ordinary way.
    const int state = ::fcntl(opened, F_GETFL);
    if (state < 0 || ::fcntl(opened, F_SETFL, state & ~O_NONBLOCK) != 0) {
        const int cause = errno;
        ::close(opened);
        errno = cause;
        return TqRegularOpen::CannotOpen;
    }
    fd = opened;
    return TqRegularOpen::Opened;
}

int giOpenRegularFile(const std::string& path, int flags, struct stat& status) {
    int fd = -1;
    gOpenRegularFile(path, flags, fd, status);
    return fd;
}

}  // namespace zarncli
