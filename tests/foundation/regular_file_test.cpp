// Opening a path as a regular file only: what stands there decides, and nothing waits. A FIFO
// that nobody writes into, a folder, a device and a socket are refused, a link only where it may
// be followed, and the descriptor of a regular file is an ordinary blocking one.
#include "foundation/regular_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/forked_child.h"
#include "support/temp_folder.h"

namespace regular_file_test {
namespace {

namespace fs = std::filesystem;
using zarncli::TqRegularOpen;

// Binds a Unix socket at `path`, where its name fits an address; -1 otherwise. The descriptor
// stays open for the test.
int giBoundSocket(const fs::path& path) {
    sockaddr_un address{};
    if (path.string().size() >= sizeof address.sun_path) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    return fd;
}

TEST(RegularFile, OpensARegularFileAndRefusesEverythingElseAtOnce) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "file", "bytes");
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("file", folder / "link");
    const int socket = giBoundSocket(folder / "socket");
    struct TqCase {
        const char* name;
        fs::path path;
        int flags;
        TqRegularOpen end;
        int cause;  // errno where the open failed
    };
    std::vector<TqCase> cases = {
        {"a regular file", folder / "file", O_RDONLY, TqRegularOpen::Opened, 0},
        {"a regular file, for writing too", folder / "file", O_RDWR, TqRegularOpen::Opened, 0},
        {"a link to it, followed", folder / "link", O_RDONLY, TqRegularOpen::Opened, 0},
        {"a link to it, not followed", folder / "link", O_RDONLY | O_NOFOLLOW, TqRegularOpen::CannotOpen, ELOOP},
        {"nothing", folder / "missing", O_RDONLY, TqRegularOpen::CannotOpen, ENOENT},
        {"a folder", folder / "folder", O_RDONLY, TqRegularOpen::NotRegular, 0},
        {"a FIFO nobody writes into", folder / "fifo", O_RDONLY, TqRegularOpen::NotRegular, 0},
        {"a FIFO, for writing too", folder / "fifo", O_RDWR, TqRegularOpen::NotRegular, 0},
        {"a device", "/dev/null", O_RDONLY, TqRegularOpen::NotRegular, 0},
    };
    if (socket >= 0) cases.push_back({"a socket", folder / "socket", O_RDONLY, TqRegularOpen::CannotOpen, ENXIO});
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        // In a child under a deadline, so that an open that waits fails the test instead of holding it.
        const pid_t child = zarntest::gStartChild([&] {
            int fd = -2;
            struct stat status {};
            errno = 0;
            const TqRegularOpen end = zarncli::gOpenRegularFile(c.path.string(), c.flags, fd, status);
            const int cause = errno;
            if (end != c.end) return 1;
            if (end != TqRegularOpen::Opened) return fd == -1 && (c.cause == 0 || cause == c.cause) ? 0 : 2;
            const int state = ::fcntl(fd, F_GETFL);
            char bytes[8] = {};
            const bool qSound = S_ISREG(status.st_mode) && status.st_size == 5 && (state & O_NONBLOCK) == 0 &&
                                (state & O_ACCMODE) == (c.flags & O_ACCMODE) &&
                                (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0 && ::read(fd, bytes, sizeof bytes) == 5 &&
                                std::string(bytes) == "bytes";
            return qSound ? 0 : 3;
        });
        const zarntest::TqChildEnd end =
            zarntest::gWaitChildUntil(child, std::chrono::steady_clock::now() + std::chrono::seconds(20));
        EXPECT_FALSE(end.qTimedOut);
        EXPECT_EQ(end.exitStatus, 0);
    }
    if (socket >= 0) ::close(socket);
}

}  // namespace
}  // namespace regular_file_test
