#pragma once
// Opening a file that a client names, or that a save opens again, as a regular file and nothing
// else. A FIFO at such a path would hold an opening for reading until a writer comes, and a read
// until it writes, which holds the request loop with it; a device may answer an opening or a
// read in ways of its own, and a folder or a socket has no bytes to read. So the path is opened
// without waiting (which a FIFO, a device or a socket answers at once), the descriptor's own
// status decides, and only a regular file is handed out, as an ordinary blocking descriptor.
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace zarncli {

enum class TqRegularOpen : std::int32_t {
    Opened = 0,
    CannotOpen,  // the open or the status of what it opened failed; errno tells why
    NotRegular,  // something else stands at the path (a FIFO, a device, a socket, a folder): it is closed again
};

// Opens `path` with `flags` (an access mode, with O_NOFOLLOW where a link must not be followed;
// O_NONBLOCK, O_NOCTTY and O_CLOEXEC are added) and, only when it is a regular file, gives its
// descriptor in `fd` (else -1) and its status in `status`, the one fstat tells of the very file
// opened. The descriptor no longer carries O_NONBLOCK.
TqRegularOpen gOpenRegularFile(const std::string& path, int flags, int& fd, struct stat& status);

// The same, answering the descriptor, or -1 for anything but a regular file (errno set only
// where the open itself failed).
int giOpenRegularFile(const std::string& path, int flags, struct stat& status);

}  // namespace zarncli
