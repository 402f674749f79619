#pragma once
// The request loop's standard input reader. It hands out the input in chunks that never run
// past a line feed, so the engine never consumes a byte beyond the frame it is about to answer
// and whatever shares its standard input finds the rest untouched. It gets there at the speed
// of the input by looking ahead without consuming (a copy of a pipe, a peek at a socket, a
// positioned read of a file) and then consuming exactly through the line feed; any other kind
// of input is read one byte per call.
#include <cstddef>
#include <string>
#include <string_view>

namespace zarncli {

enum class TqServeInputKind {
    Pipe,         // a pipe or FIFO: tee into a private pipe, then exact reads
    Socket,       // a stream socket: peek, then exact reads
    RegularFile,  // positioned reads, then the offset moved exactly past the line feed
    ByteAtATime,  // anything else: one byte per read call
};

// The kind that fits the open descriptor.
TqServeInputKind gServeInputKind(int fd);

enum class TqServeInputStatus { Bytes, End, Failed };

struct TqServeInputChunk {
    TqServeInputStatus status = TqServeInputStatus::End;
    // Valid until the next call; at most one line feed, and only as the last byte (unless
    // something else consumed from the same input in between, which no reader can prevent).
    std::string_view bytes;
};

class TqServeInputReader {
public:
    // The first look-ahead is small and doubles while a line runs on, up to this size.
    static constexpr std::size_t kFirstPeekBytes = 4096;
    static constexpr std::size_t kMaxPeekBytes = 1 << 20;

    TqServeInputReader(int fd, TqServeInputKind kind);
    ~TqServeInputReader();
    TqServeInputReader(const TqServeInputReader&) = delete;
    TqServeInputReader& operator=(const TqServeInputReader&) = delete;

    // The next bytes of the input, consumed. Interrupted calls are repeated; `End` is the end of
    // the input and `Failed` a read error.
    TqServeInputChunk gNext();

    TqServeInputKind gKind() const { return kind_; }

private:
    TqServeInputChunk gNextByte();
    TqServeInputChunk gNextFromPipe();
    TqServeInputChunk gNextFromSocket();
    TqServeInputChunk gNextFromFile();
    // Consumes the first `count` bytes of the look-ahead in `peek_` and returns them.
    TqServeInputChunk gConsumePeeked(std::size_t count);
    // How many bytes of a look-ahead of `size` bytes belong to the current line, and the size
    // of the next look-ahead.
    std::size_t gThroughLineFeed(std::size_t size);

    int fd_;
    TqServeInputKind kind_;
    int copyRead_ = -1;  // the private pipe of the Pipe kind
    int copyWrite_ = -1;
    std::size_t peekBytes_ = kFirstPeekBytes;
    std::size_t maxPeekBytes_ = kMaxPeekBytes;
    std::string peek_;
    std::string taken_;
    char byte_ = 0;
};

}  // namespace zarncli
