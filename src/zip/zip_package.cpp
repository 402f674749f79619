#include "zip/zip_package.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <stdexcept>

namespace zarncli {

// The library's reader, and beside it the package's bytes and checked directory: a member's
// data lies at a known place, so extraction inflates it from there in one call.
struct TqZipReaderState {
    zip_t* archive = nullptr;
    std::span<const std::uint8_t> bytes;
    std::vector<TqZipDirectoryEntry> entries;
    libdeflate_decompressor* decompressor = nullptr;
};

void TqZipReaderClose::operator()(TqZipReaderState* state) const noexcept {
    if (state != nullptr) {
        if (state->archive != nullptr) {
            zip_discard(state->archive);
        }
        libdeflate_free_decompressor(state->decompressor);
        delete state;
    }
}

namespace {

constexpr std::uint8_t kDosDirectoryAttribute = 0x10;
constexpr std::uint32_t kUnixFileTypeMask = 0170000;
constexpr std::uint32_t kUnixDirectoryType = 0040000;
// The smallest ZIP archive is its end-of-central-directory record.
constexpr std::size_t kEndRecordBytes = 22;

bool qEntryIsDirectory(zip_t* archive, std::uint64_t index, const std::string& name) {
    if (!name.empty() && name.back() == '/') {
        return true;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) {
        return false;
    }
    if (opsys == ZIP_OPSYS_UNIX && (((attributes >> 16) & kUnixFileTypeMask) == kUnixDirectoryType)) {
        return true;
    }
    // The DOS directory attribute counts whatever system the entry claims to come from: writers
    // put DOS attributes in the low byte everywhere, and a refused entry is the safe side.
    return (attributes & kDosDirectoryAttribute) != 0;
}

struct TqZipFileClose {
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};

[[noreturn]] void oThrowWriteFailure() { throw std::runtime_error("could not write ZIP package"); }

// A member deflated before it is handed to the ZIP library, which then copies the stream as it
// stands. libdeflate deflates a whole member in memory at the same level two to three times as
// fast as zlib's streaming deflate that the library would run, and worksheet parts of tens of
// megabytes make deflating the largest share of a save. The stream differs from zlib's, which
// the format leaves open.
struct TqDeflatedMember {
    std::unique_ptr<std::uint8_t[]> stream;  // not zero-filled: only the pages written are touched
    std::size_t streamBytes = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::size_t readAt = 0;
    zip_error_t error{};

    TqDeflatedMember() { zip_error_init(&error); }
    ~TqDeflatedMember() { zip_error_fini(&error); }
    TqDeflatedMember(const TqDeflatedMember&) = delete;
    TqDeflatedMember& operator=(const TqDeflatedMember&) = delete;
};

struct TqCompressorFree {
    void operator()(libdeflate_compressor* compressor) const noexcept { libdeflate_free_compressor(compressor); }
};
using TqCompressor = std::unique_ptr<libdeflate_compressor, TqCompressorFree>;

// False when deflating failed.
bool qDeflateMember(libdeflate_compressor* compressor, std::span<const std::uint8_t> bytes, TqDeflatedMember& member) {
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor, bytes.size());
    member.stream.reset(new std::uint8_t[bound]);
    member.streamBytes =
        libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(), member.stream.get(), bound);
    member.size = bytes.size();
    member.crc = gZipCrc32(bytes);
    return member.streamBytes > 0;
}

zip_int64_t gDeflatedMemberSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* member = static_cast<TqDeflatedMember*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN: member->readAt = 0; return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n = std::min<std::size_t>(length, member->streamBytes - member->readAt);
            std::memcpy(data, member->stream.get() + member->readAt, n);
            member->readAt += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t)) {
                zip_error_set(&member->error, ZIP_ER_INVAL, 0);
                return -1;
            }
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid =
                ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
            st->size = member->size;
            st->comp_size = member->streamBytes;
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = member->crc;
            st->encryption_method = ZIP_EM_NONE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&member->error, data, length);
        case ZIP_SOURCE_FREE: return 0;  // the member belongs to the package writer
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&member->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace

std::uint32_t gZipCrc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // libdeflate's CRC folds many bytes a step with carry-less multiplication where the processor
    // has it, several times as fast as zlib's tables: a save checks a part of megabytes as it is
    // extracted for the patch, again for the copy and the review, and once more as it is written.
    return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

bool qSameZipEntryData(const TqZipReaderState& a, std::uint64_t indexA, const TqZipReaderState& b,
                       std::uint64_t indexB) {
    if (indexA >= a.entries.size() || indexB >= b.entries.size()) {
        return false;
    }
    const TqZipDirectoryEntry& x = a.entries[static_cast<std::size_t>(indexA)];
    const TqZipDirectoryEntry& y = b.entries[static_cast<std::size_t>(indexB)];
    if (x.method != y.method || x.flags != y.flags || x.crc32 != y.crc32 || x.compressedSize != y.compressedSize ||
        x.uncompressedSize != y.uncompressedSize) {
        return false;
    }
    // The ranges were checked against both archives when they were opened.
    const auto size = static_cast<std::size_t>(x.compressedSize);
    return size == 0 || std::memcmp(a.bytes.data() + x.dataOffset, b.bytes.data() + y.dataOffset, size) == 0;
}

namespace {

// The library read the directory that was checked: the same entries in the same order.
bool qLibraryDirectoryIsChecked(zip_t* archive, const std::vector<TqZipDirectoryEntry>& entries) {
    if (zip_get_num_entries(archive, 0) != static_cast<zip_int64_t>(entries.size())) {
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        const TqZipDirectoryEntry& entry = entries[i];
        if (zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &st) != 0 || st.name == nullptr || entry.name != st.name ||
            (st.valid & ZIP_STAT_COMP_SIZE) == 0 || st.comp_size != entry.compressedSize ||
            (st.valid & ZIP_STAT_SIZE) == 0 || st.size != entry.uncompressedSize || (st.valid & ZIP_STAT_CRC) == 0 ||
            st.crc != entry.crc32 || (st.valid & ZIP_STAT_COMP_METHOD) == 0 || st.comp_method != entry.method) {
            return false;
        }
    }
    return true;
}

}  // namespace

TqZipReader gOpenZipReader(std::span<const std::uint8_t> bytes, const TqZipDirectoryLimits& limits,
                           TqZipDirectoryCheck& check, std::string& entryName) {
    std::vector<TqZipDirectoryEntry> entries;
    check = gReadZipDirectory(bytes.size(), gZipMemoryRangeReader(bytes), limits, entries, entryName);
    if (check != TqZipDirectoryCheck::Ok) {
        return nullptr;
    }
    check = TqZipDirectoryCheck::NotReadable;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        return nullptr;
    }
    TqZipReader reader(new TqZipReaderState{});
    reader->archive = archive;
    if (!qLibraryDirectoryIsChecked(archive, entries)) {
        return nullptr;
    }
    reader->bytes = bytes;
    reader->entries = std::move(entries);
    reader->decompressor = libdeflate_alloc_decompressor();
    if (reader->decompressor == nullptr) {
        return nullptr;
    }
    check = TqZipDirectoryCheck::Ok;
    return reader;
}

TqZipReader gOpenZipReader(std::span<const std::uint8_t> bytes) {
    TqZipDirectoryCheck check = TqZipDirectoryCheck::Ok;
    std::string entryName;
    return gOpenZipReader(bytes, TqZipDirectoryLimits{}, check, entryName);
}

std::uint64_t gZipEntryCount(const TqZipReaderState& reader) {
    const zip_int64_t count = zip_get_num_entries(reader.archive, 0);
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

bool qZipEntryStat(const TqZipReaderState& reader, std::uint64_t index, TqZipEntryStat& stat) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(reader.archive, index, ZIP_FL_ENC_RAW, &st) != 0) {
        return false;
    }
    const zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if ((st.valid & needed) != needed || st.name == nullptr) {
        return false;
    }
    stat.name = st.name;
    stat.qDirectory = qEntryIsDirectory(reader.archive, index, stat.name);
    stat.qEncrypted = st.encryption_method != ZIP_EM_NONE;
    stat.method = st.comp_method;
    stat.qSupported = !stat.qEncrypted && (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE);
    stat.crc32 = st.crc;
    stat.compressedSize = st.comp_size;
    stat.uncompressedSize = st.size;
    return true;
}

TqZipExtractResult gExtractZipEntryInto(const TqZipReaderState& reader, std::uint64_t index,
                                        std::span<std::uint8_t> out) {
    TqZipEntryStat stat;
    if (!qZipEntryStat(reader, index, stat)) {
        return TqZipExtractResult::NoEntry;
    }
    if (stat.qDirectory || !stat.qSupported) {
        return TqZipExtractResult::Unsupported;
    }
    if (stat.uncompressedSize != out.size() || index >= reader.entries.size()) {
        return TqZipExtractResult::Corrupt;  // the header changed since the caller sized the buffer
    }
    // The data's range was checked against the archive when it was opened. libdeflate inflates a
    // whole member two to three times as fast as the library's streaming through zlib, and
    // needs no copy on the way; it must produce exactly the declared bytes.
    const TqZipDirectoryEntry& entry = reader.entries[static_cast<std::size_t>(index)];
    const std::uint8_t* data = reader.bytes.data() + entry.dataOffset;
    if (stat.method == ZIP_CM_STORE) {
        if (entry.compressedSize != out.size()) {
            return TqZipExtractResult::Corrupt;
        }
        if (!out.empty()) {
            std::memcpy(out.data(), data, out.size());
        }
    } else {
        std::size_t produced = 0;
        if (libdeflate_deflate_decompress(reader.decompressor, data, static_cast<std::size_t>(entry.compressedSize),
                                          out.data(), out.size(), &produced) != LIBDEFLATE_SUCCESS ||
            produced != out.size()) {
            return TqZipExtractResult::Corrupt;
        }
    }
    return gZipCrc32(out) == stat.crc32 ? TqZipExtractResult::Ok : TqZipExtractResult::Corrupt;
}

TqZipExtractResult gScanZipEntry(const TqZipReaderState& reader, std::uint64_t index, std::size_t pieceBytes,
                                 const std::function<bool(std::span<const std::uint8_t>)>& take) {
    TqZipEntryStat stat;
    if (!qZipEntryStat(reader, index, stat)) {
        return TqZipExtractResult::NoEntry;
    }
    if (stat.qDirectory || !stat.qSupported) {
        return TqZipExtractResult::Unsupported;
    }
    std::unique_ptr<zip_file_t, TqZipFileClose> file(zip_fopen_index(reader.archive, index, 0));
    if (file == nullptr) {
        return TqZipExtractResult::Corrupt;
    }
    std::vector<std::uint8_t> piece(std::max<std::size_t>(pieceBytes, 1));
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), piece.data(), piece.size());
        if (n < 0) {
            return TqZipExtractResult::Corrupt;
        }
        if (n == 0 || !take({piece.data(), static_cast<std::size_t>(n)})) {
            return TqZipExtractResult::Ok;
        }
    }
}

TqZipExtractResult gExtractZipEntryStart(const TqZipReaderState& reader, std::uint64_t index,
                                         std::span<std::uint8_t> out, std::size_t& got) {
    got = 0;
    return gScanZipEntry(reader, index, out.size(), [&out, &got](std::span<const std::uint8_t> piece) {
        const std::size_t taken = std::min(piece.size(), out.size() - got);
        std::memcpy(out.data() + got, piece.data(), taken);
        got += taken;
        return got < out.size();
    });
}

namespace {

// Vectors of bytes and strings of text take an entry alike: sized once after the cap check,
// filled in place.
template <class Buffer>
TqZipExtractResult gExtractInto(const TqZipReaderState& reader, std::uint64_t index, std::uint64_t maxBytes,
                                Buffer& out) {
    out.clear();
    TqZipEntryStat stat;
    if (!qZipEntryStat(reader, index, stat)) {
        return TqZipExtractResult::NoEntry;
    }
    if (stat.qDirectory || !stat.qSupported) {
        return TqZipExtractResult::Unsupported;
    }
    if (stat.uncompressedSize > maxBytes || stat.uncompressedSize > out.max_size() ||
        stat.uncompressedSize > static_cast<std::uint64_t>(std::numeric_limits<zip_int64_t>::max())) {
        return TqZipExtractResult::TooLarge;
    }
    out.resize(static_cast<std::size_t>(stat.uncompressedSize));
    const TqZipExtractResult result =
        gExtractZipEntryInto(reader, index, {reinterpret_cast<std::uint8_t*>(out.data()), out.size()});
    if (result != TqZipExtractResult::Ok) {
        out.clear();
    }
    return result;
}

}  // namespace

TqZipExtractResult gExtractZipEntry(const TqZipReaderState& reader, std::uint64_t index, std::uint64_t maxBytes,
                                    std::vector<std::uint8_t>& out) {
    return gExtractInto(reader, index, maxBytes, out);
}

TqZipExtractResult gExtractZipEntry(const TqZipReaderState& reader, std::uint64_t index, std::uint64_t maxBytes,
                                    std::string& out) {
    return gExtractInto(reader, index, maxBytes, out);
}

std::vector<TqZipMember> gReadZipPackage(std::span<const std::uint8_t> bytes, const TqZipReadLimits& limits) {
    TqZipDirectoryLimits directoryLimits;
    directoryLimits.maxEntries = limits.maxEntries;
    TqZipDirectoryCheck check = TqZipDirectoryCheck::Ok;
    std::string entryName;
    TqZipReader reader = gOpenZipReader(bytes, directoryLimits, check, entryName);
    switch (check) {
        case TqZipDirectoryCheck::Ok: break;
        case TqZipDirectoryCheck::TooManyEntries: throw std::runtime_error("ZIP package has too many entries");
        case TqZipDirectoryCheck::Overlapping: throw std::runtime_error("ZIP package members overlap");
        case TqZipDirectoryCheck::HeaderMismatch:
            throw std::runtime_error("ZIP package member headers disagree: " + entryName);
        default: throw std::runtime_error("ZIP package is not readable");
    }
    const std::uint64_t count = gZipEntryCount(*reader);
    std::vector<TqZipEntryStat> stats(static_cast<std::size_t>(count));
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        TqZipEntryStat& stat = stats[static_cast<std::size_t>(i)];
        if (!qZipEntryStat(*reader, i, stat)) {
            throw std::runtime_error("ZIP package entry is unreadable");
        }
        if (stat.qDirectory) {
            throw std::runtime_error("ZIP package contains a directory");
        }
        if (!stat.qSupported) {
            throw std::runtime_error("ZIP package member uses unsupported ZIP features");
        }
        if (stat.uncompressedSize > limits.maxMemberBytes) {
            throw std::runtime_error("ZIP package member exceeds the size limit");
        }
        total += stat.uncompressedSize;
        if (total > limits.maxTotalBytes) {
            throw std::runtime_error("ZIP package exceeds the total size limit");
        }
    }
    std::vector<TqZipMember> members(stats.size());
    for (std::uint64_t i = 0; i < count; ++i) {
        TqZipMember& member = members[static_cast<std::size_t>(i)];
        member.name = stats[static_cast<std::size_t>(i)].name;
        // The cap is the size already admitted, so a header that changed cannot claim more.
        if (gExtractZipEntry(*reader, i, stats[static_cast<std::size_t>(i)].uncompressedSize, member.bytes) !=
            TqZipExtractResult::Ok) {
            throw std::runtime_error("ZIP package member is corrupt: " + member.name);
        }
    }
    return members;
}

std::vector<std::uint8_t> gWriteZipPackage(const std::vector<TqZipMember>& members, int compressionLevel) {
    std::vector<TqZipMemberView> views;
    views.reserve(members.size());
    for (const TqZipMember& member : members) {
        views.push_back({member.name, member.bytes});
    }
    return gWriteZipPackageOfViews(views, compressionLevel);
}

std::vector<std::uint8_t> gWriteZipPackageOfViews(const std::vector<TqZipMemberView>& members, int compressionLevel) {
    if (compressionLevel < 0 || compressionLevel > 9) {
        throw std::invalid_argument("ZIP compression level must be 0 to 9");
    }
    if (members.empty()) {
        // The library writes nothing for an archive without entries; a package is still due.
        std::vector<std::uint8_t> empty(kEndRecordBytes, 0);
        empty[0] = 'P';
        empty[1] = 'K';
        empty[2] = 5;
        empty[3] = 6;
        return empty;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) {
        zip_error_fini(&error);
        oThrowWriteFailure();
    }
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(target);
        oThrowWriteFailure();
    }
    zip_source_keep(target);  // still read after the archive is closed
    struct TqTargetFree {
        zip_source_t* source;
        ~TqTargetFree() { zip_source_free(source); }
    } targetFree{target};

    TqCompressor compressor;
    if (compressionLevel > 0) {
        compressor.reset(libdeflate_alloc_compressor(compressionLevel));
        if (compressor == nullptr) {
            zip_discard(archive);
            oThrowWriteFailure();
        }
    }
    std::deque<TqDeflatedMember> deflated;  // read by the library until the archive is closed
    bool ok = true;
    for (const TqZipMemberView& member : members) {
        // The library takes names as C strings: a zero byte would silently cut the name short.
        if (member.name.empty() || member.name.find('\0') != std::string::npos) {
            ok = false;
            break;
        }
        // Empty members are left to the library, which stores them as it always did.
        zip_source_t* source = nullptr;
        if (compressor != nullptr && !member.bytes.empty()) {
            TqDeflatedMember& stream = deflated.emplace_back();
            if (!qDeflateMember(compressor.get(), member.bytes, stream)) {
                ok = false;
                break;
            }
            source = zip_source_function(archive, gDeflatedMemberSource, &stream);
        } else {
            source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
        }
        if (source == nullptr) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            ok = false;
            break;
        }
        const auto at = static_cast<zip_uint64_t>(index);
        const zip_int32_t method = compressionLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        // 1980-01-01 00:00:00, the first DOS timestamp.
        if (zip_set_file_compression(archive, at, method, static_cast<zip_uint32_t>(compressionLevel)) != 0 ||
            zip_file_set_dostime(archive, at, 0, (0 << 9) | (1 << 5) | 1, 0) != 0) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        zip_discard(archive);
        oThrowWriteFailure();
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        oThrowWriteFailure();
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 || zip_source_open(target) != 0) {
        oThrowWriteFailure();
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const zip_int64_t n = zip_source_read(target, bytes.data() + got, bytes.size() - got);
        if (n <= 0) {
            zip_source_close(target);
            oThrowWriteFailure();
        }
        got += static_cast<std::size_t>(n);
    }
    zip_source_close(target);
    return bytes;
}

}  // namespace zarncli
