#include "service/host/serve_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarncli {
namespace {

// The call's result, the call being repeated while a signal interrupts it.
template <class TqCall>
ssize_t gUninterrupted(TqCall call) {
    for (;;) {
        const ssize_t result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace

TqServeInputKind gServeInputKind(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return TqServeInputKind::ByteAtATime;
    if (S_ISFIFO(status.st_mode)) return TqServeInputKind::Pipe;
    if (S_ISREG(status.st_mode)) return TqServeInputKind::RegularFile;
    if (S_ISSOCK(status.st_mode)) {
        // A short read of a datagram would discard the rest of it: only a byte stream is peeked.
        int type = 0;
        socklen_t length = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM) {
            return TqServeInputKind::Socket;
        }
    }
    return TqServeInputKind::ByteAtATime;
}

TqServeInputReader::TqServeInputReader(int fd, TqServeInputKind kind) : fd_(fd), kind_(kind) {
    if (kind_ != TqServeInputKind::Pipe) return;
    int copy[2];
    if (::pipe2(copy, O_CLOEXEC) != 0) {
        kind_ = TqServeInputKind::ByteAtATime;
        return;
    }
    copyRead_ = copy[0];
    copyWrite_ = copy[1];
    // A larger private pipe lets one look-ahead hold more of a long line; the default is kept
    // when the system refuses.
    ::fcntl(copyWrite_, F_SETPIPE_SZ, static_cast<int>(kMaxPeekBytes));
    const int capacity = ::fcntl(copyWrite_, F_GETPIPE_SZ);
    if (capacity > 0) maxPeekBytes_ = std::min(kMaxPeekBytes, static_cast<std::size_t>(capacity));
}

TqServeInputReader::~TqServeInputReader() {
    if (copyRead_ >= 0) ::close(copyRead_);
    if (copyWrite_ >= 0) ::close(copyWrite_);
}

TqServeInputChunk TqServeInputReader::gNext() {
    if (peek_.size() < peekBytes_) peek_.resize(peekBytes_);
    switch (kind_) {
        case TqServeInputKind::Pipe: return gNextFromPipe();
        case TqServeInputKind::Socket: return gNextFromSocket();
        case TqServeInputKind::RegularFile: return gNextFromFile();
        case TqServeInputKind::ByteAtATime: break;
    }
    return gNextByte();
}

TqServeInputChunk TqServeInputReader::gNextByte() {
    const ssize_t got = gUninterrupted([&] { return ::read(fd_, &byte_, 1); });
    if (got < 0) return {TqServeInputStatus::Failed, {}};
    if (got == 0) return {TqServeInputStatus::End, {}};
    return {TqServeInputStatus::Bytes, std::string_view(&byte_, 1)};
}

TqServeInputChunk TqServeInputReader::gNextFromPipe() {
    const ssize_t copied = gUninterrupted([&] { return ::tee(fd_, copyWrite_, peekBytes_, 0); });
    if (copied < 0) {
        // The input refuses to be copied: the byte loop takes over and has the last word on
        // whether the input can be read at all.
        kind_ = TqServeInputKind::ByteAtATime;
        return gNextByte();
    }
    if (copied == 0) return {TqServeInputStatus::End, {}};
    std::size_t have = 0;
    const std::size_t size = static_cast<std::size_t>(copied);
    while (have < size) {
        const ssize_t got = gUninterrupted([&] { return ::read(copyRead_, peek_.data() + have, size - have); });
        if (got <= 0) return {TqServeInputStatus::Failed, {}};
        have += static_cast<std::size_t>(got);
    }
    return gConsumePeeked(gThroughLineFeed(size));
}

TqServeInputChunk TqServeInputReader::gNextFromSocket() {
    const ssize_t peeked = gUninterrupted([&] { return ::recv(fd_, peek_.data(), peekBytes_, MSG_PEEK); });
    if (peeked < 0) return {TqServeInputStatus::Failed, {}};
    if (peeked == 0) return {TqServeInputStatus::End, {}};
    return gConsumePeeked(gThroughLineFeed(static_cast<std::size_t>(peeked)));
}

TqServeInputChunk TqServeInputReader::gNextFromFile() {
    // The shared offset moves only past what the line takes; the file is never read ahead
    // and sought back, so a reader sharing the offset never sees it beyond the frame.
    const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
    if (offset < 0) {
        kind_ = TqServeInputKind::ByteAtATime;
        return gNextByte();
    }
    const ssize_t got = gUninterrupted([&] { return ::pread(fd_, peek_.data(), peekBytes_, offset); });
    if (got < 0) return {TqServeInputStatus::Failed, {}};
    if (got == 0) return {TqServeInputStatus::End, {}};
    const std::size_t count = gThroughLineFeed(static_cast<std::size_t>(got));
    if (::lseek(fd_, offset + static_cast<off_t>(count), SEEK_SET) < 0) return {TqServeInputStatus::Failed, {}};
    return {TqServeInputStatus::Bytes, std::string_view(peek_.data(), count)};
}

TqServeInputChunk TqServeInputReader::gConsumePeeked(std::size_t count) {
    if (taken_.size() < count) taken_.resize(std::max(count, peek_.size()));
    std::size_t have = 0;
    while (have < count) {
        const ssize_t got = gUninterrupted([&] { return ::read(fd_, taken_.data() + have, count - have); });
        if (got < 0) return {TqServeInputStatus::Failed, {}};
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    if (have == count && std::memcmp(taken_.data(), peek_.data(), count) == 0) {
        return {TqServeInputStatus::Bytes, std::string_view(taken_.data(), count)};
    }
    // Something else consumed from the same input since the look-ahead. What was taken is
    // the input all the same; from here on one byte per read, the only way that still stops
    // exactly at a line feed when the input is shared with another reader.
    kind_ = TqServeInputKind::ByteAtATime;
    if (have == 0) return gNextByte();
    return {TqServeInputStatus::Bytes, std::string_view(taken_.data(), have)};
}

std::size_t TqServeInputReader::gThroughLineFeed(std::size_t size) {
    const void* lineFeed = std::memchr(peek_.data(), '\n', size);
    if (lineFeed != nullptr) {
        peekBytes_ = kFirstPeekBytes;
        return static_cast<std::size_t>(static_cast<const char*>(lineFeed) - peek_.data()) + 1;
    }
    if (size == peekBytes_) peekBytes_ = std::min(peekBytes_ * 2, maxPeekBytes_);
    return size;
}

}  // namespace zarncli
