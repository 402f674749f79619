/*
 * Reads a zip package into memory under size limits, indexes its entries by lower-cased name, and
 * builds new packages that reach the disk once they are complete. Opening runs oForget, then
 * obtains the bytes (read from a file or lent by the caller), then runs qIndexPackage, which fills
 * the state that the const methods share. Writing gathers views of part bytes in an XlsxZipWriter,
 * compresses them into one block in memory and hands that block to the file replacement or
 * creation functions. Because the writer holds views, the caller's texts and bytes must stay
 * unchanged until the package is finished. Expected failures come back with a message in `error`,
 * while an unknown outcome of a file read or write throws std::logic_error.
 */
#include "workbook/xlsx/xlsx_zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <span>
#include <stdexcept>

#include "foundation/ascii.h"
#include "foundation/file_replace.h"
#include "foundation/regular_file.h"
#include "foundation/utf8.h"

namespace tqxlsx {

// Shared by qReplaceFileBytes and gWriteNewZipTextParts, so that temporary files of both kinds
// draw their numbers from one sequence, also when several threads save at once.
std::atomic<std::uint64_t> gZipTempSerial{0};

namespace {

using zarncli::gAsciiLowerText;

// Closes its descriptor on every way out of the scope, which lets gReadPackageFile return early at
// each check. Keep it to one local object: a copy would close the same descriptor number a second
// time.
struct TqFd {
    int fd = -1;
    ~TqFd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// How reading a package file ended; qPackageFileRead turns it into the message. TooLarge stands
// for a file over the size cap and also for an end record that was not accepted, and both are
// reported as an unreadable zip.
enum class TqFileRead { Ok, CannotOpen, Empty, TooLarge, ShortRead };

// The directory limits of a package.
zarncli::TqZipDirectoryLimits gPackageDirectoryLimits() {
    // The same limits serve twice: on the end record before a file is read, and in qIndexPackage
    // when the archive is opened. The second use is the one that covers openBytes, which reads no
    // file.
    zarncli::TqZipDirectoryLimits limits;
    limits.maxEntries = kXlsxMaxPackageEntries;
    limits.maxDirectoryBytes = kXlsxMaxPackageDirectoryBytes;
    return limits;
}

// Reads a whole regular file. Opened as one (zarncli::gOpenRegularFile), so that a FIFO at the path
// is refused by its type instead of waiting for a writer; the size cap holds before anything is allocated, and
// so does the package's end record, read from the file's last bytes: a directory of millions of
// entries is refused at the cost of those bytes. `stamp` is taken before the bytes are read, so
// that a change in place while they are read shows in the modification time.
TqFileRead gReadPackageFile(const std::string& path, std::vector<std::uint8_t, XlsxLargeAllocator<std::uint8_t>>& bytes,
                            zarncli::TqFileStamp& stamp) {
    TqFd file;
    struct stat st {};
    file.fd = zarncli::giOpenRegularFile(path, O_RDONLY, st);
    if (file.fd < 0) {
        return TqFileRead::CannotOpen;
    }
    stamp = zarncli::gFileStampOf(st);
    // Tested while the size is still signed: a negative value cast to unsigned would turn into a
    // huge one.
    if (st.st_size < 1) {
        return TqFileRead::Empty;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kXlsxMaxPackageFileBytes) {
        return TqFileRead::TooLarge;
    }
    // Fills `out` completely or answers false. pread takes its own offset and leaves the file
    // position alone, so looking at the end record first does not disturb the later read from 0.
    // If 100 bytes are wanted and the first call gives 60, the next asks for 40 at offset + 60.
    const auto readAt = [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::pread(file.fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
            // A signal interrupted the call before it read anything, so the same range is asked
            // for again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero means the file ended before `out` was full, so it is now shorter than the size
            // taken at opening; going on would loop forever.
            if (n <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    zarncli::TqZipEndRecord end;
    // Any answer but Ok ends here, whatever its reason, and before the buffer for the whole file
    // is allocated.
    if (zarncli::gReadZipEndRecord(size, readAt, gPackageDirectoryLimits(), end) != zarncli::TqZipDirectoryCheck::Ok) {
        return TqFileRead::TooLarge;
    }
    // The size is at most kXlsxMaxPackageFileBytes (1 GiB) by now, which bounds this allocation.
    bytes.resize(static_cast<std::size_t>(size));
    if (!readAt(0, bytes)) {
        // Leaves no half-filled buffer behind that could be taken for a package.
        bytes.clear();
        return TqFileRead::ShortRead;  // failed, or the file shrank under us
    }
    return TqFileRead::Ok;
}

// Whether a read of the package file at `path` succeeded; the message otherwise.
bool qPackageFileRead(TqFileRead read, const std::wstring& path, std::wstring& error) {
    switch (read) {
        case TqFileRead::Ok: return true;
        case TqFileRead::CannotOpen: error = L"cannot open file: " + path; return false;
        case TqFileRead::Empty: error = L"empty file: " + path; return false;
        case TqFileRead::TooLarge: error = L"not a readable xlsx zip: " + path; return false;
        case TqFileRead::ShortRead: error = L"failed to read file: " + path; return false;
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case; this
    // line is reached by a value outside the enumeration.
    throw std::logic_error("unknown end of a package file read");
}

// One part's bytes under the per-part cap; false for every refusal of the extraction.
bool qExtractPart(const zarncli::TqZipReaderState& archive, std::uint32_t index, std::vector<std::uint8_t>& bytes) {
    return zarncli::gExtractZipEntry(archive, index, kXlsxMaxPartBytes, bytes) == zarncli::TqZipExtractResult::Ok;
}

// The entry index of a part by name, ignoring ASCII case.
bool qFindPart(const XlsxZipState& s, const std::string& name, std::uint32_t& index, std::wstring& error) {
    // The name is folded exactly as qIndexPackage folds the keys; changing one side alone would
    // make parts unfindable.
    const auto found = s.partIndex.find(gAsciiLowerText(name));
    // `qOpen` must be tested as well as the index: when indexing fails halfway, the names entered
    // so far remain in `partIndex` while `archive` is already null. Callers dereference the
    // archive right after a true answer.
    if (!s.qOpen || found == s.partIndex.end()) {
        error = L"missing xlsx part: " + gWideFromUtf8(name);
        return false;
    }
    index = found->second;
    return true;
}

// The package's entries become ZIP members; a failure of the library is the finaliser's.
bool qFinishedPackage(const XlsxZipWriter& writer, std::vector<std::uint8_t>& package, std::wstring& error) {
    // Catches std::runtime_error alone: std::bad_alloc and std::logic_error are not derived from
    // it and pass on to the caller.
    try {
        package = zarncli::gWriteZipPackageOfViews(writer.entries, 6);
    } catch (const std::runtime_error&) {
        error = L"failed to finalize xlsx zip writer";
        return false;
    }
    return true;
}

// The order matters: the package is finished in memory, then shown to `review`, and then the
// target is touched, so a failure in the first two steps leaves the file at `path` as it was.
bool qFinishPackage(const std::wstring& path, const XlsxZipWriter& writer, std::wstring& error,
                    const XlsxPackageReview& review = {}, XlsxExpectedTarget* expected = nullptr) {
    std::vector<std::uint8_t> package;
    if (!qFinishedPackage(writer, package, error)) {
        return false;
    }
    // An empty std::function tests false, so the default argument means that no review takes
    // place.
    if (review && !review(package)) {
        error = L"xlsx package refused before it replaced the file: " + path;
        return false;
    }
    return qReplaceFileBytes(path, package.data(), package.size(), error, expected);
}

// The entries of a new package made of text parts; false with the message when two names are
// equal ignoring ASCII case or a part cannot be added.
bool qAddTextParts(XlsxZipWriter& writer, const XlsxTextParts& parts, std::wstring& error) {
    // The map already keeps its keys distinct by exact spelling, so what is caught here is names
    // such as "xl/A.xml" and "xl/a.xml", which a reader ignoring case could not tell apart. The
    // whole check runs before the first entry is added.
    std::set<std::string> names;
    for (const auto& [name, text] : parts) {
        if (!names.insert(gAsciiLowerText(name)).second) {
            error = L"duplicate xlsx part name ignoring case: " + gWideFromUtf8(name);
            return false;
        }
    }
    for (const auto& [name, text] : parts) {
        if (!qAddZipTextPart(writer, name, text, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The state exists from construction on, so gPath, gPackageBytes and gReadBudget can be called
// before any open and then show empty values and the default limits.
XlsxZipReader::XlsxZipReader() : state_(std::make_unique<XlsxZipState>()) {}

XlsxZipReader::~XlsxZipReader() = default;

// `file` is reset before the read. On failure `bytes` is empty, but `path` is set and `stamp` may
// already describe the file that was refused.
bool qReadXlsxPackageFile(const std::wstring& path, XlsxPackageFile& file, std::wstring& error) {
    file.path = path;
    file.bytes.clear();
    file.stamp = {};
    return qPackageFileRead(gReadPackageFile(gUtf8FromWide(path), file.bytes, file.stamp), path, error);
}

bool XlsxZipReader::open(const std::wstring& path, std::wstring& error) {
    XlsxZipState& s = *state_;
    oForget(path);
    // Needed for the call but not kept: a caller that wants to compare the file later reads it
    // with qReadXlsxPackageFile, which hands out the stamp.
    zarncli::TqFileStamp stamp;
    if (!qPackageFileRead(gReadPackageFile(gUtf8FromWide(path), s.bytes, stamp), path, error)) {
        return false;
    }
    // Taken after the read, since resizing `bytes` can move them. From here on `bytes` must not
    // change while the archive is open, because the archive reads through this view.
    s.package = s.bytes;
    return qIndexPackage(error);
}

// `package` must not be a view of this reader's own bytes (gPackageBytes after open), as oForget
// clears those before the view is used. The checks and messages match those for a file of the same
// size.
bool XlsxZipReader::openBytes(std::span<const std::uint8_t> package, const std::wstring& path, std::wstring& error) {
    XlsxZipState& s = *state_;
    oForget(path);
    if (package.empty()) {
        error = L"empty file: " + path;
        return false;
    }
    if (package.size() > kXlsxMaxPackageFileBytes) {
        error = L"not a readable xlsx zip: " + path;
        return false;
    }
    s.package = package;
    return qIndexPackage(error);
}

void XlsxZipReader::oForget(const std::wstring& path) {
    XlsxZipState& s = *state_;
    // The archive goes first because it reads through `package`, which may view `bytes`; both can
    // be emptied once nothing reads them.
    s.archive.reset();
    s.qOpen = false;
    s.bytes.clear();
    s.package = {};
    s.partIndex.clear();
    s.path = path;
    // Resets the limits to their defaults along with the counts, so limits changed through
    // gReadBudget have to be set after the open, not before it.
    s.budget = {};
}

bool XlsxZipReader::qIndexPackage(std::wstring& error) {
    XlsxZipState& s = *state_;
    const std::wstring& path = s.path;
    zarncli::TqZipDirectoryCheck check = zarncli::TqZipDirectoryCheck::Ok;
    std::string entryName;
    s.archive = zarncli::gOpenZipReader(s.package, gPackageDirectoryLimits(), check, entryName);
    if (s.archive == nullptr) {
        // `check` tells why there is no archive; `entryName` is used for the header mismatch
        // alone, and every other reason shares the general message.
        switch (check) {
            case zarncli::TqZipDirectoryCheck::Overlapping: error = L"xlsx zip members overlap: " + path; break;
            case zarncli::TqZipDirectoryCheck::HeaderMismatch:
                error = L"xlsx zip entry headers disagree: " + gWideFromUtf8(entryName);
                break;
            default: error = L"not a readable xlsx zip: " + path; break;
        }
        return false;
    }
    // Set before the entries are checked; `fail` takes it back together with the archive, so a
    // refused package does not count as open.
    s.qOpen = true;
    const auto fail = [&s, &error](std::wstring message) {
        s.archive.reset();
        s.qOpen = false;
        error = std::move(message);
        return false;
    };
    const std::uint64_t count = zarncli::gZipEntryCount(*s.archive);
    std::uint64_t declared = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        zarncli::TqZipEntryStat stat;
        if (!zarncli::qZipEntryStat(*s.archive, i, stat)) {
            return fail(L"failed to read xlsx zip entry metadata");
        }
        // Directory entries are neither indexed nor added to the declared total, so a directory's
        // name finds no part.
        if (stat.qDirectory) {
            continue;
        }
        declared += stat.uncompressedSize;
        // The entry's own size is tested as well as the sum because the unsigned sum can wrap:
        // with 100 declared so far, an entry claiming 2^64 - 50 bytes brings the sum to 50, which
        // alone would pass. With both tests, `declared` is at most 1 GiB before each addition.
        if (stat.uncompressedSize > kXlsxMaxPackageDeclaredBytes || declared > kXlsxMaxPackageDeclaredBytes) {
            return fail(L"not a readable xlsx zip: " + path);
        }
        // emplace leaves an existing key alone and reports it, so "xl/Workbook.xml" beside
        // "xl/workbook.xml" refuses the package instead of one silently hiding the other.
        if (!s.partIndex.emplace(gAsciiLowerText(stat.name), static_cast<std::uint32_t>(i)).second) {
            return fail(L"duplicate xlsx part name ignoring case: " + gWideFromUtf8(stat.name));
        }
    }
    return true;
}

bool XlsxZipReader::readBinary(const std::string& name, std::vector<std::uint8_t>& bytes, std::wstring& error) const {
    const XlsxZipState& s = *state_;
    std::uint32_t index = 0;
    if (!qFindPart(s, name, index, error)) {
        return false;
    }
    if (!qExtractPart(*s.archive, index, bytes)) {
        error = L"failed to unzip xlsx part: " + gWideFromUtf8(name);
        return false;
    }
    return true;
}

bool XlsxZipReader::readText(const std::string& name, std::string& text, std::wstring& error) const {
    const XlsxZipState& s = *state_;
    std::uint32_t index = 0;
    if (!qFindPart(s, name, index, error)) {
        return false;
    }
    // Extracting into a local string, moved out after success, is what keeps `text` untouched on
    // failure.
    std::string bytes;
    if (zarncli::gExtractZipEntry(*s.archive, index, kXlsxMaxPartBytes, bytes) != zarncli::TqZipExtractResult::Ok) {
        error = L"failed to unzip xlsx part: " + gWideFromUtf8(name);
        return false;
    }
    text = std::move(bytes);
    return true;
}

bool XlsxZipReader::readInto(const std::string& name, void* (*allocate)(std::size_t), void*& data, std::size_t& size,
                             std::wstring& error) const {
    // Cleared before anything can fail, so a caller can tell from a null `data` that there is no
    // block to free.
    data = nullptr;
    size = 0;
    const XlsxZipState& s = *state_;
    std::uint32_t index = 0;
    if (!qFindPart(s, name, index, error)) {
        return false;
    }
    zarncli::TqZipEntryStat stat;
    const bool qStat = zarncli::qZipEntryStat(*s.archive, index, stat);
    if (qStat && stat.uncompressedSize <= kXlsxMaxPartBytes) {
        // One byte more than the part, so that even an empty part gets a block of its own.
        data = allocate(static_cast<std::size_t>(stat.uncompressedSize) + 1);
    }
    // A null `data` covers three cases: no entry metadata, a part over the cap, and an allocation
    // that failed. The test comes first so that extraction is not given a null block. If
    // extraction itself fails, `data` keeps the block for the caller to free and `size` stays 0.
    if (data == nullptr ||
        zarncli::gExtractZipEntryInto(
            *s.archive, index, {static_cast<std::uint8_t*>(data), static_cast<std::size_t>(stat.uncompressedSize)}) !=
            zarncli::TqZipExtractResult::Ok) {
        error = L"failed to unzip xlsx part: " + gWideFromUtf8(name);
        return false;
    }
    // The size of the part, not of the block, which is one byte longer; that last byte is outside
    // the span given to the extraction, so it is not set here.
    size = static_cast<std::size_t>(stat.uncompressedSize);
    return true;
}

bool XlsxZipReader::qReadStart(const std::string& name, std::span<char> start, std::size_t& got,
                               std::uint64_t& declaredBytes, std::wstring& error) const {
    got = 0;
    const XlsxZipState& s = *state_;
    std::uint32_t index = 0;
    if (!qFindPart(s, name, index, error)) {
        return false;
    }
    zarncli::TqZipEntryStat stat;
    if (!zarncli::qZipEntryStat(*s.archive, index, stat) ||
        zarncli::gExtractZipEntryStart(*s.archive, index, {reinterpret_cast<std::uint8_t*>(start.data()), start.size()},
                                       got) != zarncli::TqZipExtractResult::Ok) {
        error = L"failed to unzip xlsx part: " + gWideFromUtf8(name);
        return false;
    }
    // Comes from the entry's metadata, not from counting inflated bytes, and is set on success
    // alone. The part cap is not applied here, so the size may be above it.
    declaredBytes = stat.uncompressedSize;
    return true;
}

bool XlsxZipReader::qScanPart(const std::string& name, const std::function<bool(std::span<const std::uint8_t>)>& take,
                              std::wstring& error) const {
    const XlsxZipState& s = *state_;
    std::uint32_t index = 0;
    if (!qFindPart(s, name, index, error)) {
        return false;
    }
    if (zarncli::gScanZipEntry(*s.archive, index, std::size_t{1} << 20, take) != zarncli::TqZipExtractResult::Ok) {
        error = L"failed to unzip xlsx part: " + gWideFromUtf8(name);
        return false;
    }
    return true;
}

bool XlsxZipReader::qHasPath(const std::string& name) const {
    return state_->partIndex.count(gAsciiLowerText(name)) != 0;
}

std::string XlsxZipReader::gStoredName(const std::string& name) const {
    const XlsxZipState& s = *state_;
    const auto found = s.partIndex.find(gAsciiLowerText(name));
    zarncli::TqZipEntryStat stat;
    // The tests run in this order because the last one dereferences both the archive and `found`.
    // A closed reader, an absent part and unreadable metadata all give `name` back, so the result
    // does not prove that the part exists.
    if (!s.qOpen || found == s.partIndex.end() || !zarncli::qZipEntryStat(*s.archive, found->second, stat)) {
        return name;
    }
    return stat.name;
}

bool XlsxZipReader::qSamePart(const std::string& name, const XlsxZipReader& other) const {
    const XlsxZipState& a = *state_;
    const XlsxZipState& b = *other.state_;
    // A closed reader gives false even for a part that neither side could have; absence counts as
    // sameness between two open packages only.
    if (!a.qOpen || !b.qOpen) {
        return false;
    }
    const std::string folded = gAsciiLowerText(name);
    const auto inA = a.partIndex.find(folded);
    const auto inB = b.partIndex.find(folded);
    if (inA == a.partIndex.end() || inB == b.partIndex.end()) {
        // Reached when at least one side lacks the part: true if both do, false if just one does.
        return inA == a.partIndex.end() && inB == b.partIndex.end();
    }
    return zarncli::qSameZipEntryData(*a.archive, inA->second, *b.archive, inB->second);
}

bool XlsxZipReader::saveCopyWithOverrides(const std::wstring& path, const XlsxTextParts& textOverrides,
                                          const XlsxBinaryParts& binaryOverrides, std::wstring& error,
                                          const std::vector<std::string>& omittedParts, const XlsxPackageReview& review,
                                          XlsxExpectedTarget* expected) const {
    // Names are compared folded throughout this method, so the omitted names are folded once here.
    std::set<std::string> omitted;
    for (const std::string& name : omittedParts) {
        omitted.insert(gAsciiLowerText(name));
    }
    // Every collision is found before anything is written.
    std::set<std::string> textNames;
    for (const auto& [name, text] : textOverrides) {
        if (!textNames.insert(gAsciiLowerText(name)).second) {
            error = L"duplicate xlsx text override ignoring case: " + gWideFromUtf8(name);
            return false;
        }
    }
    std::set<std::string> binaryNames;
    for (const auto& [name, bytes] : binaryOverrides) {
        const std::string folded = gAsciiLowerText(name);
        // A name may be overridden once in all, by text or by binary: a text "xl/A.xml" and a
        // binary "xl/a.xml" collide here.
        if (textNames.count(folded) != 0 || !binaryNames.insert(folded).second) {
            error = L"duplicate xlsx override ignoring case: " + gWideFromUtf8(name);
            return false;
        }
    }
    // The override maps are keyed by exact spelling, so a folded name needs a scan. The checks
    // above leave at most one match per name.
    const auto findFolded = [](const auto& overrides, const std::string& folded) {
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            if (gAsciiLowerText(it->first) == folded) {
                return it;
            }
        }
        return overrides.end();
    };

    const XlsxZipState& s = *state_;
    XlsxZipWriter writer;
    std::set<std::string> written;
    // With no package open the count is 0, and the new file consists of the overrides alone.
    const std::uint64_t count = s.qOpen ? zarncli::gZipEntryCount(*s.archive) : 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        zarncli::TqZipEntryStat stat;
        if (!zarncli::qZipEntryStat(*s.archive, i, stat)) {
            error = L"failed to read xlsx zip entry metadata";
            return false;
        }
        if (stat.qDirectory) {
            continue;
        }
        const std::string folded = gAsciiLowerText(stat.name);
        // An omitted entry does not reach `written`, so an override of the same name is still
        // added, after the copied entries instead of in the old place.
        if (omitted.count(folded) != 0) {
            continue;
        }
        if (const auto binary = findFolded(binaryOverrides, folded); binary != binaryOverrides.end()) {
            if (stat.name.empty() || stat.name.find('\0') != std::string::npos) {
                error = L"failed to write xlsx binary override: " + gWideFromUtf8(stat.name);
                return false;
            }
            writer.entries.push_back({stat.name, binary->second});
        } else if (const auto text = findFolded(textOverrides, folded); text != textOverrides.end()) {
            // The entry keeps its place and its stored spelling, as a binary override does: text
            // given for "xl/Workbook.xml" goes out as "xl/workbook.xml" if the package stores it
            // so.
            if (!qAddZipTextPart(writer, stat.name, text->second, error)) {
                return false;
            }
        } else {
            // A deque leaves its earlier elements where they are as it grows, so what `entries`
            // already views stays valid. The vector is filled before its view is taken below,
            // since filling it allocates its storage.
            std::vector<std::uint8_t>& bytes = writer.ownBytes.emplace_back();
            if (!qExtractPart(*s.archive, static_cast<std::uint32_t>(i), bytes)) {
                error = L"failed to unzip xlsx part: " + gWideFromUtf8(stat.name);
                return false;
            }
            if (stat.name.empty() || stat.name.find('\0') != std::string::npos) {
                error = L"failed to copy xlsx zip entry: " + gWideFromUtf8(stat.name);
                return false;
            }
            writer.entries.push_back({stat.name, bytes});
        }
        written.insert(folded);
    }
    // What replaced no entry is appended under the spelling the caller gave, text parts first and
    // binary parts after them, both in map order.
    for (const auto& [name, text] : textOverrides) {
        if (written.count(gAsciiLowerText(name)) == 0 && !qAddZipTextPart(writer, name, text, error)) {
            return false;
        }
    }
    for (const auto& [name, bytes] : binaryOverrides) {
        if (written.count(gAsciiLowerText(name)) != 0) {
            continue;
        }
        if (name.empty() || name.find('\0') != std::string::npos) {
            error = L"failed to write new xlsx binary part: " + gWideFromUtf8(name);
            return false;
        }
        writer.entries.push_back({name, bytes});
    }
    return qFinishPackage(path, writer, error, review, expected);
}

bool qAddZipTextPart(XlsxZipWriter& writer, const std::string& name, const std::string& text, std::wstring& error) {
    // The ZIP library takes names as C strings: a zero byte would silently cut the name short.
    if (name.empty() || name.find('\0') != std::string::npos) {
        error = L"failed to write xlsx part: " + gWideFromUtf8(name);
        return false;
    }
    writer.entries.push_back({name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}});
    return true;
}

bool qWriteZipTextParts(const std::wstring& path, const XlsxTextParts& parts, std::wstring& error) {
    XlsxZipWriter writer;
    // Nothing is written unless all parts were added. No review and no expected target are passed,
    // so a regular file at `path` is replaced whatever it holds.
    return qAddTextParts(writer, parts, error) && qFinishPackage(path, writer, error);
}

XlsxNewPackage gWriteNewZipTextParts(const std::wstring& path, const XlsxTextParts& parts,
                                     zarncli::TqFileIdentity& made, zarncli::TqTemporaryInFlight& named,
                                     std::wstring& error) {
    XlsxZipWriter writer;
    std::vector<std::uint8_t> package;
    // The package is complete before any file is created, so a failure here leaves nothing on disk
    // to remove.
    if (!qAddTextParts(writer, parts, error) || !qFinishedPackage(writer, package, error)) {
        return XlsxNewPackage::Failed;
    }
    using zarncli::TqCreateOutcome;
    const zarncli::TqTemporaryNaming naming{kXlsxPackageLeftovers, &gZipTempSerial};
    const TqCreateOutcome end =
        zarncli::gCreatePrivateFileContent(gUtf8FromWide(path), package, naming, 0600, made, named);
    switch (end) {
        case TqCreateOutcome::Created: return XlsxNewPackage::Written;
        case TqCreateOutcome::TargetExists:
        case TqCreateOutcome::CannotCreate: error = L"cannot write file: " + path; break;
        case TqCreateOutcome::WriteFailed: error = L"failed to write file: " + path; break;
        case TqCreateOutcome::MoveFailed: error = L"failed to replace file: " + path; break;
        // Without this, an unknown outcome would be returned as Failed with no message set.
        default: throw std::logic_error("unknown file creation outcome");
    }
    return end == TqCreateOutcome::TargetExists ? XlsxNewPackage::NameTaken : XlsxNewPackage::Failed;
}

bool qReplaceFileBytes(const std::wstring& path, const void* data, std::size_t size, std::wstring& error,
                       XlsxExpectedTarget* expected) {
    const zarncli::TqTemporaryNaming naming{kXlsxPackageLeftovers, &gZipTempSerial};
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), size);
    // Without `expected` both pointers are null and no earlier content is described to compare
    // with. With it, details of bytes kept aside go straight into `expected->found`.
    switch (zarncli::gReplaceFileContent(gUtf8FromWide(path), bytes, naming,
                                         expected != nullptr ? &expected->read : nullptr,
                                         expected != nullptr ? &expected->found.keptAside : nullptr)) {
        case zarncli::TqReplaceOutcome::Replaced: return true;
        // This case and the next two write through `expected`, so they rely on gReplaceFileContent
        // giving these answers only when it was told what to expect.
        case zarncli::TqReplaceOutcome::TargetChanged:
            expected->found.qChanged = true;
            error = L"file changed since it was read: " + path;
            return false;
        case zarncli::TqReplaceOutcome::TargetUnreadable:
            expected->found.qUnreadable = true;
            error = L"failed to read file: " + path;
            return false;
        // Unlike the other false answers about a changed target, this one does not mean that the
        // old file still stands at `path`; the caller has to look at `found.keptAside`.
        case zarncli::TqReplaceOutcome::TargetKeptAside:
            expected->found.qKeptAside = true;
            error = L"file changed since it was read, and was kept aside: " + path;
            return false;
        case zarncli::TqReplaceOutcome::TargetNotRegular:
        case zarncli::TqReplaceOutcome::CannotCreate: error = L"cannot write file: " + path; return false;
        case zarncli::TqReplaceOutcome::WriteFailed: error = L"failed to write file: " + path; return false;
        case zarncli::TqReplaceOutcome::RenameFailed: error = L"failed to replace file: " + path; return false;
    }
    throw std::logic_error("unknown file replacement outcome");
}

}  // namespace tqxlsx
