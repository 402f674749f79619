#pragma once
// The files and the diagnostic lines of the developer commands. Input files are read whole as
// bytes and handed on unchanged (a byte-order mark included). Output files are never written in
// place: a temporary file beside the target is written, synced and renamed over it, so a failed
// write leaves an older result whole. Failures throw std::runtime_error whose text is the message.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zarncli {

// Larger input files are refused: a case or problem file is a few megabytes at most.
inline constexpr std::uint64_t kCliMaxInputFileBytes = std::uint64_t{256} * 1024 * 1024;

// Every byte of a regular file (links followed). A path that cannot be opened, is no regular
// file (a folder, FIFO or device) or holds more than kCliMaxInputFileBytes throws
// "could not open case file", whatever the file is for.
std::string gReadFileUtf8(const std::wstring& path);
std::string gReadFileBytes(const std::string& utf8Path);

// Writes the UTF-8 form of `text` to `path` through a temporary file beside it, then writes
// "wrote <path>" to standard error. A target that exists as anything but a regular file or a
// symbolic link (which is replaced, not followed), or a temporary file that cannot be made,
// throws "could not open output file"; a failed write, sync or rename throws "could not write
// output file" and leaves the target as it was. No folder is created.
void oWriteFileUtf8(const std::wstring& path, const std::wstring& text);

// Refuses an output path that names the same file (device and inode, links followed) as one of
// the inputs, before any work is done: "output file must not be an input file".
void oRefuseOutputOverInputs(const std::wstring& outPath, const std::vector<std::wstring>& inputPaths);

// The output rule of the result commands: with "--out" the JSON form goes to that file only,
// "--json" or not, through a buffer; otherwise "--json" writes the JSON form and its absence
// the text form to standard output.
using TqCliOutputForm = std::function<void(std::wostream& stream)>;
void oEmitCliOutput(int count, const wchar_t* const* words, const TqCliOutputForm& json, const TqCliOutputForm& text);

// One line on standard error; control characters are escaped so that it stays one line.
void oPrintDiagnosticLine(std::wstring_view text);

// The text with its control characters (below U+0020, and U+007F) escaped as a diagnostic line
// escapes them: a backslash and n, r or t, else a backslash, "u00" and two upper-case hex digits.
// For a name that a line-oriented report writes.
std::wstring gOneLineText(std::wstring_view text);

// Throws the failure again as a std::runtime_error whose text is the origin (a case file's name,
// a suite's function), ": " and the failure's own text, so that the one line that ends a
// command says where it came from.
[[noreturn]] void oThrowNamedFailure(std::wstring_view origin, const std::exception& error);

// The file name of a case path, or the whole path when it ends with a separator or is empty.
std::wstring gCaseLabel(const std::wstring& path);

// How a case file that cannot be opened, parsed or read as a case fails: with the reader's own
// message, as the suites that read a case file of their own report it, or with the file's name
// (gCaseLabel) and ": " before it, as `layout test` and `schedule test` do among a folder of files.
enum class TqCaseFileFailure { Unnamed, Named };

// Hands the bytes of one listed case file and its name (the path decoded from UTF-8, for reports)
// to `read`. The file is opened by the path as listed, so a name that is not UTF-8 still opens.
// A failure of the reading or of `read` leaves as `failure` says.
using TqCaseFileReader = std::function<void(std::string_view bytes, const std::wstring& name)>;
void oReadCaseFile(const std::filesystem::path& file, TqCaseFileFailure failure, const TqCaseFileReader& read);

}  // namespace zarncli
