#pragma once
// XLSX packages as files: reading a whole package into memory and handing out its parts by
// name (ignoring ASCII case), writing a patched copy of it or a new package of text parts, and
// replacing a file safely. This is the only code of the workbook layer that touches package
// files; it reads hostile packages within fixed caps (file size, entry count, declared sizes)
// and replaces a target only by renaming a fully written and synced temporary file over it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/file_replace.h"
#include "workbook/xlsx/xlsx_temporary_files.h"
#include "workbook/xlsx/xlsx_xml_memory.h"
#include "workbook/xlsx/xlsx_xml_text.h"
#include "zip/zip_package.h"

namespace tqxlsx {

// A package file larger than this is not read at all.
inline constexpr std::uint64_t kXlsxMaxPackageFileBytes = std::uint64_t{1} << 30;
// More entries than this, or more uncompressed bytes declared in all, refuse the package.
inline constexpr std::uint64_t kXlsxMaxPackageEntries = 10000;
inline constexpr std::uint64_t kXlsxMaxPackageDeclaredBytes = std::uint64_t{1} << 30;
// One part may not declare more than this.
inline constexpr std::uint64_t kXlsxMaxPartBytes = std::uint64_t{256} << 20;
// The central directory the end record declares may not be larger than this; both it and the
// entry count are checked on the file's last bytes, before the file is read.
inline constexpr std::uint64_t kXlsxMaxPackageDirectoryBytes = std::uint64_t{16} << 20;
// What reading the XML parts of one package may cost in all, about six times the largest real
// workbook we read: the elements the parts open (of any name) and their text as the readers
// hold it (UTF-8). Every part read from the package counts once, whichever reader reads it, and
// a part that would pass either figure is refused before a reader is given it.
inline constexpr std::uint64_t kXlsxMaxPackageElements = 64000000;
inline constexpr std::uint64_t kXlsxMaxPackageTextBytes = std::uint64_t{256} << 20;
// Cells, and shared strings, in one package: the limit of one part holds for all parts together.
inline constexpr std::uint64_t kXlsxMaxPackageItems = 10000000;

// What the XML parts of a package counted so far, which parts (by lower-cased name) with what
// each counted, and the limits they count against.
struct XlsxReadBudget {
    std::uint64_t elements = 0;
    std::uint64_t textBytes = 0;
    std::uint64_t cells = 0;
    std::uint64_t strings = 0;
    std::map<std::string, TqXmlCounts> parts;
    std::uint64_t maxElements = kXlsxMaxPackageElements;
    std::uint64_t maxTextBytes = kXlsxMaxPackageTextBytes;
    std::uint64_t maxItems = kXlsxMaxPackageItems;
};

using XlsxTextParts = std::map<std::string, std::string>;
// What a save lets see the bytes of the package it finished, before they replace the target:
// false stops the save there.
using XlsxPackageReview = std::function<bool(std::span<const std::uint8_t> package)>;
using XlsxBinaryParts = std::map<std::string, std::vector<std::uint8_t>>;

// One read of a package file within the caps above: its bytes, and how the file stood before
// they were read, so that a save patched from them can replace the file only while it holds
// them.
struct XlsxPackageFile {
    std::wstring path;
    std::vector<std::uint8_t, XlsxLargeAllocator<std::uint8_t>> bytes;
    zarncli::TqFileStamp stamp;
};

// Reads the package file at `path` into `file`; false with the message that XlsxZipReader::open
// gives for the same file.
bool qReadXlsxPackageFile(const std::wstring& path, XlsxPackageFile& file, std::wstring& error);

// What a save patched from a read of its target found there instead of the bytes read.
struct XlsxTargetFound {
    bool qChanged = false;     // other bytes, or no regular file, left as it stood
    bool qUnreadable = false;  // a file that could not be read to tell, left as it stood
    // Other bytes that could not be given the name back after the exchange: the package holds it,
    // and they were kept aside (keptAside.path empty: nothing of them was left to keep).
    bool qKeptAside = false;
    zarncli::TqKeptAside keptAside;
};

// What the replacement of a file by a package patched from a read of it expects to find there:
// the bytes that read found (`read`); `found` says what a save that did not find them met.
struct XlsxExpectedTarget {
    zarncli::TqFileAsRead read;
    XlsxTargetFound found;
};

struct XlsxZipState {
    std::vector<std::uint8_t, XlsxLargeAllocator<std::uint8_t>> bytes;  // the entire package file
    std::span<const std::uint8_t> package;  // what `archive` reads: `bytes`, or the caller's bytes
    zarncli::TqZipReader archive;           // reader over `package`; null when not open
    std::map<std::string, std::uint32_t> partIndex;                     // lower-cased entry name -> entry index
    bool qOpen = false;
    std::wstring path;      // as given to the last open
    XlsxReadBudget budget;  // of the package the last open read
};

class XlsxZipReader {
public:
    XlsxZipReader();
    ~XlsxZipReader();
    XlsxZipReader(const XlsxZipReader&) = delete;
    XlsxZipReader& operator=(const XlsxZipReader&) = delete;

    // Reads and indexes the package at `path`, replacing whatever the reader held.
    bool open(const std::wstring& path, std::wstring& error);
    // The same for a package held in memory, which `path` names in messages; the bytes are not
    // copied and must outlive the reader.
    bool openBytes(std::span<const std::uint8_t> package, const std::wstring& path, std::wstring& error);
    // The part's uncompressed bytes, checked against its declared size and CRC.
    bool readBinary(const std::string& name, std::vector<std::uint8_t>& bytes, std::wstring& error) const;
    // The part's bytes as they are (no decoding); `text` is untouched on failure.
    bool readText(const std::string& name, std::string& text, std::wstring& error) const;
    // The part's bytes in a block from `allocate` (called once, with the part's size, after the
    // size passed the part cap), which the caller owns afterwards on success and on failure
    // alike; `data` stays null when nothing was allocated.
    bool readInto(const std::string& name, void* (*allocate)(std::size_t), void*& data, std::size_t& size,
                  std::wstring& error) const;
    // The part's declared size and its first bytes (up to `start.size()`, their count in `got`),
    // without inflating the rest.
    bool qReadStart(const std::string& name, std::span<char> start, std::size_t& got, std::uint64_t& declaredBytes,
                    std::wstring& error) const;
    // Inflates the part a piece at a time, handing each to `take` until it returns false.
    bool qScanPart(const std::string& name, const std::function<bool(std::span<const std::uint8_t>)>& take,
                   std::wstring& error) const;
    bool qHasPath(const std::string& name) const;
    // The name under which the package stores the part found by `name` (ignoring ASCII case), as
    // stored; `name` itself where the package holds no such part.
    std::string gStoredName(const std::string& name) const;
    // Whether this package holds the part (ignoring ASCII case) stored byte for byte as `other`
    // does, so that it reads as it reads there, or neither package holds it.
    bool qSamePart(const std::string& name, const XlsxZipReader& other) const;
    // The path given to the last open.
    const std::wstring& gPath() const { return state_->path; }
    // The package's bytes as the last open read them.
    std::span<const std::uint8_t> gPackageBytes() const { return state_->package; }
    // The read budget of the package; reading a part through a const reader still counts.
    XlsxReadBudget& gReadBudget() const { return state_->budget; }
    // Writes a copy of the package with the overrides in place of (or after) its entries; the
    // package entries named in `omittedParts` (ignoring ASCII case) are left out of the copy.
    // `review`, when given, sees the finished copy before it replaces the file at `path`, and a
    // false answer leaves the file as it was; so does a file there that is not the one `expected`
    // describes.
    bool saveCopyWithOverrides(const std::wstring& path, const XlsxTextParts& textOverrides,
                               const XlsxBinaryParts& binaryOverrides, std::wstring& error,
                               const std::vector<std::string>& omittedParts = {}, const XlsxPackageReview& review = {},
                               XlsxExpectedTarget* expected = nullptr) const;

private:
    void oForget(const std::wstring& path);
    bool qIndexPackage(std::wstring& error);

    std::unique_ptr<XlsxZipState> state_;
};

// Package entries in writing order, compressed when the package is finished. Text parts are
// compressed from the caller's text, which must outlive the writer; the bytes of entries
// copied from a source package are held here.
struct XlsxZipWriter {
    std::vector<zarncli::TqZipMemberView> entries;
    std::deque<std::vector<std::uint8_t>> ownBytes;
};

// Appends one text part to a package being built; the text is not copied.
bool qAddZipTextPart(XlsxZipWriter& writer, const std::string& name, const std::string& text, std::wstring& error);
// Writes a new package made of text parts only.
bool qWriteZipTextParts(const std::wstring& path, const XlsxTextParts& parts, std::wstring& error);

// How a new package that may take only a free name ended.
enum class XlsxNewPackage : std::int32_t {
    Written = 0,
    NameTaken,  // something held the name, or took it meanwhile: it was left as it is
    Failed,
};

// Writes a new package made of text parts only, as qWriteZipTextParts does, but never over a
// file, for the caller alone to read: it comes to `path` only where nothing holds that name
// (zarncli::gCreatePrivateFileContent), and `made` then tells which file it is
// (zarncli::qRemoveMadeFile); `named`, the caller's marker of `path`, then holds its lock. Both
// NameTaken and Failed set the message ("cannot write file: " + path for a taken name).
XlsxNewPackage gWriteNewZipTextParts(const std::wstring& path, const XlsxTextParts& parts,
                                     zarncli::TqFileIdentity& made, zarncli::TqTemporaryInFlight& named,
                                     std::wstring& error);

// Writes the bytes to `path` through a temporary file beside it ("<path>.tmp.<pid>.<serial>")
// that is renamed over it; a target that exists and is no regular file is refused unwritten, and
// so is one that does not hold the bytes `expected` describes (zarncli::gReplaceFileContent).
bool qReplaceFileBytes(const std::wstring& path, const void* data, std::size_t size, std::wstring& error,
                       XlsxExpectedTarget* expected = nullptr);

// Numbers the temporary files of this process, from 1.
extern std::atomic<std::uint64_t> gZipTempSerial;

}  // namespace tqxlsx
