#pragma once
// A wide standard stream (std::wcout or std::wcerr) captured for the life of the object, so
// that a test can run a command in process and compare what it wrote.
#include <ostream>
#include <sstream>
#include <string>

namespace zarntest {

class TqCapturedWideStream {
public:
    explicit TqCapturedWideStream(std::wostream& stream) : stream_(stream), previous_(stream.rdbuf(text_.rdbuf())) {}
    ~TqCapturedWideStream() { stream_.rdbuf(previous_); }
    TqCapturedWideStream(const TqCapturedWideStream&) = delete;
    TqCapturedWideStream& operator=(const TqCapturedWideStream&) = delete;

    std::wstring gText() const { return text_.str(); }

private:
    std::wostream& stream_;
    std::wostringstream text_;
    std::wstreambuf* previous_;
};

}  // namespace zarntest
