// The standard input reader in process, one kind of input at a time: the chunks it hands out
// put the input back together byte for byte, and each ends at the latest at a line feed, for
// lines far longer than the largest look-ahead too.
#include "service/host/serve_input.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zarncli {
namespace serve_input_test {
namespace {

void oWriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        ASSERT_GT(put, 0);
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

TEST(ServeInput, ChunksRebuildTheInputAndNeverRunPastALineFeed) {
    const auto gInput = [](std::size_t longLine) {
        return "a\n\nbb\r\n" + std::string(longLine, 'L') + "\n" + std::string(5000, 's') + "\nend";
    };
    // The one-byte loop needs no line beyond a look-ahead, and would take long on one.
    const std::string longInput = gInput(3 * TqServeInputReader::kMaxPeekBytes + 17);
    const std::string shortInput = gInput(70000);
    struct Case {
        const char* name;
        TqServeInputKind kind;
        int fds[2];
    };
    Case cases[] = {{"pipe", TqServeInputKind::Pipe, {}},
                    {"socket", TqServeInputKind::Socket, {}},
                    {"regular file", TqServeInputKind::RegularFile, {}},
                    {"one byte at a time", TqServeInputKind::ByteAtATime, {}}};
    for (Case& c : cases) {
        const std::string& input = c.kind == TqServeInputKind::ByteAtATime ? shortInput : longInput;
        if (c.kind == TqServeInputKind::Socket) {
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, c.fds), 0);
        } else if (c.kind == TqServeInputKind::RegularFile) {
            char path[] = "/tmp/zarn_input_XXXXXX";
            c.fds[0] = ::mkostemp(path, O_CLOEXEC);
            ASSERT_GE(c.fds[0], 0);
            ::unlink(path);
            oWriteAll(c.fds[0], input);
            ::lseek(c.fds[0], 0, SEEK_SET);
            c.fds[1] = -1;
        } else {
            ASSERT_EQ(::pipe2(c.fds, O_CLOEXEC), 0);
        }
        const int readEnd = c.kind == TqServeInputKind::Socket ? c.fds[1] : c.fds[0];
        const int writeEnd = c.kind == TqServeInputKind::Socket ? c.fds[0] : c.fds[1];
        EXPECT_EQ(gServeInputKind(readEnd), c.kind == TqServeInputKind::ByteAtATime ? TqServeInputKind::Pipe : c.kind);
        std::thread writer;
        if (writeEnd >= 0) {
            writer = std::thread([&] {
                oWriteAll(writeEnd, input);
                ::close(writeEnd);
            });
        }
        std::string rebuilt;
        bool qContractHeld = true;
        {
            TqServeInputReader reader(readEnd, c.kind);
            for (;;) {
                const TqServeInputChunk chunk = reader.gNext();
                ASSERT_NE(chunk.status, TqServeInputStatus::Failed) << c.name;
                if (chunk.status == TqServeInputStatus::End) break;
                ASSERT_FALSE(chunk.bytes.empty()) << c.name;
                qContractHeld = qContractHeld && chunk.bytes.find('\n') >= chunk.bytes.size() - 1;
                rebuilt.append(chunk.bytes);
            }
            EXPECT_EQ(reader.gKind(), c.kind) << c.name;
        }
        if (writer.joinable()) writer.join();
        ::close(readEnd);
        EXPECT_TRUE(qContractHeld) << c.name;
        EXPECT_EQ(rebuilt, input) << c.name;
    }
}

TEST(ServeInput, KindFollowsTheDescriptor) {
    int datagram[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, datagram), 0);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int directory = ::open("/", O_RDONLY | O_CLOEXEC);
    // A datagram would lose its rest to a short read: it is read one byte at a time, like a
    // device, a directory or a closed descriptor (whose read then reports the failure).
    for (const int fd : {datagram[0], devNull, directory, -1}) {
        EXPECT_EQ(gServeInputKind(fd), TqServeInputKind::ByteAtATime) << fd;
    }
    for (const int fd : {datagram[0], datagram[1], devNull, directory}) ::close(fd);
}

}  // namespace
}  // namespace serve_input_test
}  // namespace zarncli
