#pragma once
// The program entry: the UTF-8 console streams, the layout memo budget, the command words and
// the two commands the packaged engine accepts.
#include <cstdint>
#include <cstdio>
#include <streambuf>

// A wide stream buffer that hands every insertion at once, as UTF-8, to a stdio stream it does
// not own; the stdio stream's own buffering decides when the bytes reach the descriptor.
class TqUtf8StdioBuf : public std::basic_streambuf<wchar_t> {
public:
    explicit TqUtf8StdioBuf(std::FILE* stream);
    ~TqUtf8StdioBuf() override;

protected:
    int sync() override;
    std::streamsize xsputn(const wchar_t* text, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    std::FILE* stream_;
};

namespace zarncli {

inline constexpr std::uint64_t kLayoutMemoDefaultBudgetBytes = 268435456;

// The memo budget from ZARN_LAYOUT_MEMO_BYTES: decimal digits fitting 64 bits, else 268435456
// with `qUnusable` set (unset or empty gives 268435456 without it).
std::uint64_t gZarnLayoutMemoBudgetBytes(bool& qUnusable);

// Everything `main` does: returns the exit status.
int gZarnCliMain(int argc, char** argv);

}  // namespace zarncli
