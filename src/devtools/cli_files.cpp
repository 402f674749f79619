/*
 * Reads input files under a size cap, replaces output files in one step and prints one-line
 * diagnostics for the developer commands. A command's result passes through oEmitCliOutput, which
 * sends it to standard output or through oWriteFileUtf8 to a file. Paths and text are wide on the
 * outside and become UTF-8 for the system calls. Failures are thrown as exceptions, and
 * oReadCaseFile can put the case's name in front of them.
 */
#include "devtools/cli_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "devtools/cli_args.h"
#include "foundation/utf8.h"
#include "service/host/version_document.h"

namespace zarncli {
namespace {

// Owns one descriptor and closes it on every way out, exceptions included. A negative value means
// none is held, and copying is barred because two owners would close the same number twice.
struct TqFd {
    int fd = -1;
    TqFd() = default;
    explicit TqFd(int value) : fd(value) {}
    TqFd(const TqFd&) = delete;
    TqFd& operator=(const TqFd&) = delete;
    ~TqFd() {
        if (fd >= 0) ::close(fd);
    }
    // For an open descriptor whose close result matters. The field is cleared first, so the
    // destructor does not close the number again after it may have been reused.
    bool qClose() {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }
};

[[noreturn]] void oCannotOpenCase() { throw std::runtime_error("could not open case file"); }

// Shared by all threads, so that two writes in one process get different temporary names.
std::atomic<std::uint64_t> gTemporarySerial{0};

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string gParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A write may take only part of the bytes or be interrupted by a signal; the loop goes on from
// `done` until nothing is left.
bool qWriteAll(int fd, const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop might never end.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Every failure, from a missing file to one over the cap, throws the same message.
std::string gReadFileBytes(const std::string& utf8Path) {
    // Opened without blocking, so that a FIFO with no writer cannot hold the command up before
    // it is seen to be no regular file.
    TqFd file(::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) oCannotOpenCase();
    struct stat st {};
    // The checks are made on the open descriptor, so they hold for the very file that is read,
    // even if the path is renamed meanwhile.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) > kCliMaxInputFileBytes) {
        oCannotOpenCase();
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    // The file may grow while it is read; the cap holds for what is actually read.
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) oCannotOpenCase();
        if (n == 0) break;
        // Checked before appending, so `bytes` never grows past the cap.
        if (bytes.size() + static_cast<std::size_t>(n) > kCliMaxInputFileBytes) oCannotOpenCase();
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string gReadFileUtf8(const std::wstring& path) { return gReadFileBytes(gUtf8FromWide(path)); }

// Writes a temporary file beside the target and renames it over the target, so a reader sees
// either the old content or the whole new one.
void oWriteFileUtf8(const std::wstring& path, const std::wstring& text) {
    const std::string target = gUtf8FromWide(path);
    // A replaced file keeps its permission bits; a new one gets what the user's umask leaves.
    struct stat st {};
    bool qKeepMode = false;
    // Looks at a link itself, not at what it points to. The rename below replaces the link, so its
    // mode bits are not carried over.
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) throw std::runtime_error("could not open output file");
        qKeepMode = S_ISREG(st.st_mode);
    }
    // Being in the target's own folder keeps the rename within one file system. The process id and
    // the serial keep concurrent writers apart.
    const std::string temporary = target + ".tmp." + std::to_string(::getpid()) + "." +
                                  std::to_string(gTemporarySerial.fetch_add(1, std::memory_order_relaxed) + 1);
    TqFd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.fd < 0) throw std::runtime_error("could not open output file");
    const std::string bytes = gUtf8FromWide(text);
    // From here each step runs only while `ok` holds, and the first failure leads to the clean-up
    // below.
    bool ok = !qKeepMode || ::fchmod(file.fd, st.st_mode & 07777) == 0;
    ok = ok && qWriteAll(file.fd, bytes.data(), bytes.size());
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    ok = ok && ::fsync(file.fd) == 0;
    // The close stands first so that it runs even after an earlier failure; its own error counts
    // as a failed write.
    ok = file.qClose() && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        throw std::runtime_error("could not write output file");
    }
    // The result is in place; a folder that cannot be synced does not undo it.
    TqFd folder(::open(gParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0) ::fsync(folder.fd);
    oPrintDiagnosticLine(L"wrote " + path);
}

// Compares device and inode instead of names, so another spelling of the path, a symbolic link or
// a hard link to an input is caught as well. An output that does not exist yet cannot be an input.
void oRefuseOutputOverInputs(const std::wstring& outPath, const std::vector<std::wstring>& inputPaths) {
    struct stat out {};
    if (outPath.empty() || ::stat(gUtf8FromWide(outPath).c_str(), &out) != 0) return;
    for (const std::wstring& inputPath : inputPaths) {
        struct stat in {};
        if (::stat(gUtf8FromWide(inputPath).c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
            throw std::runtime_error("output file must not be an input file");
        }
    }
}

// Keeps text with line breaks or control characters on one line. A backslash passes unchanged, so
// the result cannot be turned back with certainty.
std::wstring gOneLineText(std::wstring_view text) {
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring line;
    line.reserve(text.size());
    for (const wchar_t c : text) {
        const auto unit = static_cast<std::uint32_t>(c);
        if (c == L'\n') {
            line += L"\\n";
        } else if (c == L'\r') {
            line += L"\\r";
        } else if (c == L'\t') {
            line += L"\\t";
        } else if (unit < 0x20 || unit == 0x7F) {
            line += L"\\u00";
            line += kHex[(unit >> 4) & 0xF];
            line += kHex[unit & 0xF];
        } else {
            line += c;
        }
    }
    return line;
}

// Goes to standard error, which keeps messages out of a result printed on standard output.
void oPrintDiagnosticLine(std::wstring_view text) { std::wcerr << gOneLineText(text) + L'\n' << std::flush; }

void oThrowNamedFailure(std::wstring_view origin, const std::exception& error) {
    throw std::runtime_error(gUtf8FromWide(origin) + ": " + error.what());
}

std::wstring gCaseLabel(const std::wstring& path) {
    const std::string utf8 = gUtf8FromWide(path);
    const std::filesystem::path name = std::filesystem::path(utf8).filename();
    // A path ending in a slash has no file name, so the whole path serves as the label.
    return name.empty() ? gWideFromUtf8(utf8) : gWideFromUtf8(name.string());
}

void oReadCaseFile(const std::filesystem::path& file, TqCaseFileFailure failure, const TqCaseFileReader& read) {
    // The name is for reports only: the wide form of a name that is not UTF-8 opens nothing.
    const std::wstring name = gWideFromUtf8(file.string());
    try {
        // An exception thrown by `read` is handled in the same way as a failure to open or read
        // the file.
        read(gReadFileBytes(file.string()), name);
    } catch (const std::exception& error) {
        // The bare throw passes on the original exception with its type, whereas the named form
        // becomes a std::runtime_error.
        if (failure == TqCaseFileFailure::Unnamed) throw;
        oThrowNamedFailure(gCaseLabel(name), error);
    }
}

// An output path takes precedence and gets the JSON form even without a JSON flag; the text form
// goes only to standard output.
void oEmitCliOutput(int count, const wchar_t* const* words, const TqCliOutputForm& json, const TqCliOutputForm& text) {
    const std::wstring outPath = gOutPathArg(count, words);
    if (!outPath.empty()) {
        // The document is complete in memory before the file is touched, so an exception from
        // `json` leaves an existing output as it was.
        std::wostringstream document;
        json(document);
        oWriteFileUtf8(outPath, document.str());
        return;
    }
    if (qJsonArg(count, words)) {
        json(std::wcout);
    } else {
        text(std::wcout);
    }
}

}  // namespace zarncli
