/*
 * Keeps geometry archives in a folder, one file per asset id, and loads them back through a cache.
 * A lookup checks the id, tries the cache, then reads the file and compares the id inside it with
 * the one asked for. An import parses the bytes before touching the disk, creates the file only if
 * none is there, and reads the stored file back before it reports success. Other callers can write
 * plain files through the same unit, either as a new file or as a replacement by rename.
 */
#include "geometry/geometry_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <system_error>

#include "geometry/archive_reader.h"
#include "geometry/asset_identity.h"
#include "foundation/file_replace.h"
#include "foundation/temporary_leftovers.h"
#include "foundation/utf8.h"
#include "zip/zip_package.h"

namespace zarncli {

namespace {

constexpr std::string_view kExtension = ".zarngeom";
// A library file's temporary files are named by the process that writes them, so that an
// import killed halfway leaves one that a later import into the library recognises: named for a
// library file and beginning as a ZIP package does. The leftover of an archive with bytes before
// its first member stays, which is the safe side.
bool qLibraryFileName(std::string_view name);
constexpr TqLeftoverKind kLibraryLeftovers{".tmp.<pid>.<serial>", qLibraryFileName, kZipPackageStart, false};
std::atomic<std::uint64_t> gLibraryTemporarySerial{0};

// A library file's name: the digits of a canonical asset id, then the extension.
bool qLibraryFileName(std::string_view name) {
    // The length is tested first, since the subtraction would wrap for a name shorter than the
    // extension.
    if (name.size() < kExtension.size() || name.substr(name.size() - kExtension.size()) != kExtension) return false;
    // Putting the prefix back lets the check used for asset ids judge the file name too.
    return qTqGeometryAssetId("sha256:" + std::string(name.substr(0, name.size() - kExtension.size())));
}

// Weak references keep no asset alive: once the last holder lets go, the entry stays but its lock
// fails, and the next load overwrites it. The transparent comparator allows a search by
// string_view without building a string.
std::map<std::string, std::weak_ptr<const TqGeometryAsset>, std::less<>>& gLibraryCache() {
    static std::map<std::string, std::weak_ptr<const TqGeometryAsset>, std::less<>> cache;
    return cache;
}

// Closes its descriptor on every way out of a scope; -1 means it holds none. Keep it a plain
// local, since a copy would close the same descriptor twice.
struct TqFd {
    int fd = -1;
    ~TqFd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Makes a rename durable; a folder that cannot be synced is not an error of the data.
void oSyncFolder(const std::filesystem::path& folder) {
    TqFd dir;
    // A bare file name has an empty parent path, which stands for the current folder.
    dir.fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) {
        ::fsync(dir.fd);
    }
}

// The temporary lies in the target's own folder, so the later rename stays within one file system.
// The clock value alone does not promise a unique name; if the name is taken, the exclusive create
// in oWriteNewFileBytes fails instead of reusing the file.
std::filesystem::path gTemporaryPath(const std::filesystem::path& target) {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::filesystem::path(target.string() + ".tmp." + std::to_string(ticks));
}

}  // namespace

void oWriteNewFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    TqFd file;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file.fd < 0) {
        throw std::runtime_error("could not open binary output file");
    }
    std::size_t done = 0;
    bool ok = true;
    // A write may take only part of the bytes, so the loop goes on from what is done. An
    // interrupted call is repeated, while a result of zero counts as failure, or the loop could
    // spin for ever. Empty input skips the loop and leaves an empty file.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(file.fd) == 0;
    const int fd = file.fd;
    // The descriptor is taken from the guard so that the result of close can be checked; otherwise
    // the destructor would close the same number a second time.
    file.fd = -1;
    // The close stands before the && so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        throw std::runtime_error("could not write binary output file");
    }
}

std::string gGeometryLibraryDir() {
    // Read anew on each call, so a changed environment counts from the next lookup on.
    const char* value = std::getenv("ZARN_GEOMETRY_LIBRARY_DIR");
    if (value == nullptr || *value == '\0') {
        return {};
    }
    return gUtf8FromWide(gWideFromUtf8(value));
}

std::filesystem::path gGeometryLibraryAssetPath(std::string_view assetId) {
    if (!qTqGeometryAssetId(assetId)) {
        throw std::runtime_error("geometryAssetId must be canonical lowercase sha256");
    }
    // Drops the seven characters of "sha256:". With no library set this is a bare relative file
    // name, so callers have to deal with an empty folder themselves.
    return std::filesystem::path(gGeometryLibraryDir()) / (std::string(assetId.substr(7)) + std::string(kExtension));
}

std::shared_ptr<const TqGeometryAsset> gGeometryLibraryAsset(std::string_view assetId) {
    if (!qTqGeometryAssetId(assetId)) {
        throw std::runtime_error("geometryAssetId must be canonical lowercase sha256");
    }
    auto& cache = gLibraryCache();
    // The cache comes before the folder test, so an asset still held somewhere is returned even if
    // the library has since been unset or its file removed.
    if (const auto it = cache.find(assetId); it != cache.end()) {
        if (std::shared_ptr<const TqGeometryAsset> alive = it->second.lock()) {
            return alive;
        }
    }
    if (gGeometryLibraryDir().empty()) {
        return nullptr;
    }
    const std::filesystem::path path = gGeometryLibraryAssetPath(assetId);
    std::error_code error;
    // With the error_code form a missing file or a failed query is not an exception but simply not
    // a regular file, and the answer is null.
    if (!std::filesystem::is_regular_file(std::filesystem::status(path, error))) {
        return nullptr;
    }
    std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackageBytes(gGeometryPackageFileBytes(path.string()));
    // Thrown before the cache is filled, so a file stored under the wrong name never gets an
    // entry.
    if (asset->assetId != assetId) {
        throw std::runtime_error("geometry library asset filename does not match payload identity");
    }
    cache[std::string(assetId)] = asset;
    return asset;
}

std::shared_ptr<const TqGeometryAsset> gAddGeometryLibraryArchive(std::span<const std::uint8_t> bytes,
                                                                  bool& alreadyPresent) {
    std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackageBytes(bytes);
    // All three flags must hold before the folder is created or anything is written.
    if (!asset->qValidated || !asset->qAuthoritative || !asset->qConservativeSolid) {
        throw std::runtime_error("geometry asset is not usable as an active mold shape");
    }
    const std::filesystem::path folder(gGeometryLibraryDir());
    std::filesystem::create_directories(folder);  // an unset library fails here
    const std::filesystem::path path = gGeometryLibraryAssetPath(asset->assetId);
    std::error_code error;
    alreadyPresent = std::filesystem::is_regular_file(std::filesystem::status(path, error));
    if (alreadyPresent) {
        // Nothing is written, so the leftovers of imports killed earlier go here.
        oRemoveDeadLeftoversBeside(path.string(), {kLibraryLeftovers});
    } else {
        // Never replace a file that appeared meanwhile: a library file, once there, stays as it is.
        switch (gCreateFileContent(path.string(), bytes, {kLibraryLeftovers, &gLibraryTemporarySerial}, 0644)) {
            case TqCreateOutcome::Created:
            // The file appeared after the test above. That counts as success here, because the
            // read-back below checks whatever now lies at the path.
            case TqCreateOutcome::TargetExists: break;
            case TqCreateOutcome::CannotCreate: throw std::runtime_error("could not open binary output file");
            case TqCreateOutcome::WriteFailed: throw std::runtime_error("could not write binary output file");
            case TqCreateOutcome::MoveFailed:
                // The cause is taken from errno, so no call that may change it can go between the
                // failed move and this line.
                throw std::filesystem::filesystem_error("could not move the geometry archive into the library", path,
                                                        std::error_code(errno, std::generic_category()));
        }
    }
    // Runs for a new file and for one found in place, so a file that cannot be loaded or carries
    // another id makes the import fail.
    const std::shared_ptr<const TqGeometryAsset> stored =
        gLoadGeometryPackageBytes(gGeometryPackageFileBytes(path.string()));
    if (stored->assetId != asset->assetId) {
        throw std::runtime_error("geometry library contains a conflicting asset file");
    }
    // The stored copy served only for the comparison; the caller gets the asset parsed from its
    // own bytes.
    return asset;
}

// The order matters: the content is synced before the rename and the folder after it, so that a
// crash does not leave the target's name on half-written data. If the rename fails, the temporary
// is removed and the old target stays.
void oWriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path temporary = gTemporaryPath(path);
    oWriteNewFileBytes(temporary, bytes);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw std::runtime_error("could not write binary output file");
    }
    oSyncFolder(path.parent_path());
}

std::shared_ptr<const TqGeometryAsset> gLayoutFileAsset(std::string_view assetId,
                                                        const std::vector<std::uint8_t>* archiveBytes) {
    // The library wins: when it has the id, the archive bytes are not looked at.
    if (std::shared_ptr<const TqGeometryAsset> asset = gGeometryLibraryAsset(assetId)) {
        return asset;
    }
    if (archiveBytes == nullptr) {
        return nullptr;
    }
    bool alreadyPresent = false;
    return gAddGeometryLibraryArchive(*archiveBytes, alreadyPresent);
}

void oMatchGeometryAssetRevision(std::string& geometryAssetRevision, const TqGeometryAsset* asset) {
    if (asset == nullptr) {
        return;
    }
    // With asset revision "B", a stated "B" or an empty string ends as "B", and a stated "A"
    // throws.
    if (!geometryAssetRevision.empty() && geometryAssetRevision != asset->revision) {
        throw std::runtime_error("geometryAssetRevision does not match the loaded geometry asset");
    }
    geometryAssetRevision = asset->revision;
}

}  // namespace zarncli
