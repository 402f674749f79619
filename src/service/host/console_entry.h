#pragma once
// The program entry: the UTF-8 console streams, the layout memo budget, the command words and
// the two commands the packaged engine accepts.
#include <cstdint>
#include <cstdio>
#include <streambuf>
#include <string>
#include <vector>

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

// The start-up every executable of the engine shares, in this order: SIGPIPE ignored, so a
// closed standard output gives the program's own write-failure status instead of death by
// signal, and SIGXFSZ ignored, so a save past the file-size limit fails as a save; the UTF-8
// buffers under std::wcout and std::wcerr; the memo budget from ZARN_LAYOUT_MEMO_BYTES, with a
// warning line on standard error when the value is unusable.
void oStartConsoleProcess();

// The argument words as wide texts, converted from UTF-8.
std::vector<std::wstring> gWideArgumentWords(int argc, char** argv);
// Pointers to the words, followed by one null pointer; valid while `words` is unchanged.
std::vector<const wchar_t*> gWordPointers(const std::vector<std::wstring>& words);

// Makes the user's locale global (an unusable setting leaves the current one). Streams made
// before it, std::wcout and std::wcerr among them, keep the classic locale they were built with.
void oInstallUserLocale();

// The memo report of ZARN_LAYOUT_MEMO_REPORT that closes a run, when the report is on.
void oWriteExitMemoReport();

// Everything `main` does: returns the exit status.
int gZarnCliMain(int argc, char** argv);

}  // namespace zarncli
