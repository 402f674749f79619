#include "zip/zip_package.h"

#include <zip.h>

#include <array>
#include <limits>
#include <stdexcept>

namespace zarncli {

struct TqZipReaderState {
    zip_t* archive = nullptr;
};

void TqZipReaderClose::operator()(TqZipReaderState* state) const noexcept {
    if (state != nullptr) {
        if (state->archive != nullptr) {
            zip_discard(state->archive);
        }
        delete state;
    }
}

namespace {

constexpr std::uint8_t kDosDirectoryAttribute = 0x10;
constexpr std::uint32_t kUnixFileTypeMask = 0170000;
constexpr std::uint32_t kUnixDirectoryType = 0040000;
// The smallest ZIP archive is its end-of-central-directory record.
constexpr std::size_t kEndRecordBytes = 22;

const std::array<std::uint32_t, 256>& gCrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    return table;
}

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

}  // namespace

std::uint32_t gZipCrc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    const auto& table = gCrcTable();
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

TqZipReader gOpenZipReader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kEndRecordBytes) {
        return nullptr;
    }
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
    return reader;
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

TqZipExtractResult gExtractZipEntry(const TqZipReaderState& reader, std::uint64_t index, std::uint64_t maxBytes,
                                    std::vector<std::uint8_t>& out) {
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
    std::unique_ptr<zip_file_t, TqZipFileClose> file(zip_fopen_index(reader.archive, index, 0));
    if (file == nullptr) {
        return TqZipExtractResult::Corrupt;
    }
    out.resize(static_cast<std::size_t>(stat.uncompressedSize));
    std::size_t got = 0;
    while (got < out.size()) {
        const zip_int64_t n = zip_fread(file.get(), out.data() + got, out.size() - got);
        if (n <= 0) {
            out.clear();
            return TqZipExtractResult::Corrupt;  // shorter than declared, or unreadable
        }
        got += static_cast<std::size_t>(n);
    }
    // The data must end exactly here; the library checks its CRC when it reaches the end.
    std::uint8_t extra = 0;
    if (zip_fread(file.get(), &extra, 1) != 0 || gZipCrc32(out) != stat.crc32) {
        out.clear();
        return TqZipExtractResult::Corrupt;
    }
    return TqZipExtractResult::Ok;
}

std::vector<TqZipMember> gReadZipPackage(std::span<const std::uint8_t> bytes, const TqZipReadLimits& limits) {
    TqZipReader reader = gOpenZipReader(bytes);
    if (reader == nullptr) {
        throw std::runtime_error("ZIP package is not readable");
    }
    const std::uint64_t count = gZipEntryCount(*reader);
    if (count > limits.maxEntries) {
        throw std::runtime_error("ZIP package has too many entries");
    }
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

    bool ok = true;
    for (const TqZipMember& member : members) {
        // The library takes names as C strings: a zero byte would silently cut the name short.
        if (member.name.empty() || member.name.find('\0') != std::string::npos) {
            ok = false;
            break;
        }
        zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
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
