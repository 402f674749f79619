/*
 * Turns the bytes of a ZIP package into one shared geometry asset, or throws at the first rule
 * that fails. The directory is vetted first, then members are extracted in name order, the
 * manifest fills the asset, the mesh, voxel and analytic payloads are decoded against it, the
 * content identity is recomputed, and the finished asset is validated. Later steps lean on earlier
 * ones: lookups of required members are dereferenced without a null test because their names were
 * checked beforehand. Loading by path reads the file into memory and then takes the same route.
 */
#include "geometry/archive_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <stdexcept>

#include "geometry/analytic_member.h"
#include "geometry/asset_identity.h"
#include "geometry/geometry_manifest.h"
#include "geometry/geometry_validation.h"
#include "geometry/mesh_member.h"
#include "geometry/voxel_member.h"
#include "foundation/int128.h"
#include "foundation/json_reader.h"
#include "foundation/regular_file.h"
#include "foundation/utf8.h"
#include "zip/zip_package.h"

namespace zarncli {

namespace {

constexpr std::uint64_t kArchiveMaxBytes = 4294967296ull;
constexpr std::uint64_t kTotalMaxBytes = 4294967296ull;
constexpr std::uint64_t kMaxMembers = 16;
constexpr std::uint64_t kManifestMaxBytes = 262144;
constexpr std::uint64_t kMemberMaxBytes = 268435456;
// Members of at most this uncompressed size skip the ratio test, so a tiny but very repetitive
// member still passes.
constexpr std::uint64_t kRatioFloorBytes = 1024;
constexpr std::uint64_t kMaxRatio = 200;

const std::string kManifest = "manifest.json";
const std::string kPreview = "preview.glb";
const std::string kMesh(kTqGeometryMeshMember);
const std::string kAnalytic = kTqAnalyticShapeMember;

[[noreturn]] void oRefuse(const std::string& message) { throw std::runtime_error(message); }

bool qStartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Tests only the form of the name; the loader later compares it with the name built from the
// decoded grid. The size test must precede the suffix substr, because the unsigned subtraction
// would wrap for a short name and substr would throw std::out_of_range.
bool qVoxelMemberName(std::string_view name) {
    return (qStartsWith(name, kTqGeometrySearchVoxelPrefix) || qStartsWith(name, kTqGeometryRefineVoxelPrefix)) &&
           name.size() >= kTqGeometryVoxelSuffix.size() &&
           name.substr(name.size() - kTqGeometryVoxelSuffix.size()) == kTqGeometryVoxelSuffix &&
           name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

bool qKnownMember(const std::string& name) {
    return name == kManifest || name == kPreview || name == kMesh || name == kAnalytic || qVoxelMemberName(name);
}

// Expects a name that qKnownMember accepted: whatever is not the manifest or the analytic member
// gets the general cap.
std::uint64_t gMemberCap(const std::string& name) {
    if (name == kManifest) {
        return kManifestMaxBytes;
    }
    if (name == kAnalytic) {
        return kTqAnalyticShapeMemberMaxBytes;
    }
    return kMemberMaxBytes;
}

// The index is the position in the ZIP directory, kept because the entries are sorted by name
// before extraction. The bytes stay empty until then.
struct TqArchiveEntry {
    std::uint64_t index = 0;
    TqZipEntryStat stat;
    std::vector<std::uint8_t> bytes;
};

}  // namespace

std::shared_ptr<const TqGeometryAsset> gLoadGeometryPackageBytes(std::span<const std::uint8_t> bytes) {
    const TqGeometryLimits limits;
    if (bytes.empty() || bytes.size() > kArchiveMaxBytes) {
        oRefuse("geometry archive size is outside the runtime limit");
    }
    // The reader is closed by its handle on every path out of here.
    TqZipReader zip = gOpenZipReader(bytes);
    if (zip == nullptr) {
        oRefuse("geometry asset is not a readable ZIP archive");
    }
    const std::uint64_t count = gZipEntryCount(*zip);
    if (count > kMaxMembers) {
        oRefuse("geometry archive contains too many members");
    }

    // Directory checks: every size rule holds before any member is decompressed.
    std::vector<TqArchiveEntry> entries;
    std::set<std::string> names;
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        TqArchiveEntry entry;
        entry.index = i;
        if (!qZipEntryStat(*zip, i, entry.stat)) {
            oRefuse("geometry archive entry metadata is unreadable");
        }
        const TqZipEntryStat& stat = entry.stat;
        if (stat.qDirectory) {
            oRefuse("geometry archive directories are not allowed");
        }
        if (!qKnownMember(stat.name)) {
            oRefuse("geometry archive contains an unexpected member: " + stat.name);
        }
        if (stat.qEncrypted || !stat.qSupported) {
            oRefuse("geometry archive member uses unsupported ZIP features");
        }
        if (stat.uncompressedSize > gMemberCap(stat.name)) {
            oRefuse("geometry archive member exceeds the runtime size limit");
        }
        // The product is formed in 128 bits so that a large compressed size cannot wrap it. With
        // 2000 compressed bytes up to 400000 uncompressed bytes pass; a compressed size of 0 is
        // refused once the member is above the floor.
        if (stat.uncompressedSize > kRatioFloorBytes &&
            static_cast<TqUInt128>(stat.uncompressedSize) > static_cast<TqUInt128>(stat.compressedSize) * kMaxRatio) {
            oRefuse("geometry archive member has a suspicious compression ratio");
        }
        // Names must be unique because members are later looked up by name, and a second entry
        // would make the result depend on order.
        if (!names.insert(stat.name).second) {
            oRefuse("geometry archive contains a duplicate member: " + stat.name);
        }
        // The running sum is tested after each addition, and a total equal to the limit still
        // passes.
        total += stat.uncompressedSize;
        if (total > kTotalMaxBytes) {
            oRefuse("geometry archive uncompressed size exceeds the runtime limit");
        }
        entries.push_back(std::move(entry));
    }
    // The analytic and voxel members are not demanded here, since whether they are needed is
    // settled further down. The preview is never decoded in this function, but its bytes count
    // towards the identity.
    if (names.count(kManifest) == 0 || names.count(kPreview) == 0 || names.count(kMesh) == 0) {
        oRefuse("geometry archive is missing a required member");
    }

    // Name order makes extraction, the order of voxelGrids and the choice of the first reported
    // error independent of the directory order in the archive. Names are unique here, so the order
    // has no ties.
    std::sort(entries.begin(), entries.end(),
              [](const TqArchiveEntry& a, const TqArchiveEntry& b) { return a.stat.name < b.stat.name; });
    for (TqArchiveEntry& entry : entries) {
        TqZipEntryStat again;
        // The entry is read again through its original index, and its name and size must equal the
        // vetted values, because that size becomes the extraction cap below.
        if (!qZipEntryStat(*zip, entry.index, again) || again.name != entry.stat.name ||
            again.uncompressedSize != entry.stat.uncompressedSize) {
            oRefuse("geometry archive entry metadata changed while reading");
        }
        // The cap is the size admitted above; the bytes produced must match it and the CRC.
        if (gExtractZipEntry(*zip, entry.index, entry.stat.uncompressedSize, entry.bytes) != TqZipExtractResult::Ok) {
            oRefuse("geometry archive member could not be decompressed: " + entry.stat.name);
        }
    }
    // Returns a pointer into entries, which stays valid because the vector is not changed after
    // extraction. An absent name gives null, which matters only for the optional analytic member.
    const auto member = [&entries](const std::string& name) -> const TqArchiveEntry* {
        for (const TqArchiveEntry& entry : entries) {
            if (entry.stat.name == name) {
                return &entry;
            }
        }
        return nullptr;
    };

    const TqArchiveEntry& manifestEntry = *member(kManifest);
    if (manifestEntry.bytes.empty()) {
        oRefuse("geometry manifest is empty");
    }
    const std::string manifest(manifestEntry.bytes.begin(), manifestEntry.bytes.end());
    const TqServeJsonReader reader{manifest};
    const TqGeometryManifestMap root = gUniqueGeometryManifestMembers(manifest, reader.gRootMembers(), "root");

    auto asset = std::make_shared<TqGeometryAsset>();
    oReadGeometryManifestRootFields(manifest, root, *asset);
    oCheckGeometryManifestSchema(*asset);
    // Five is the three required members plus two more. This is a count only; the voxel loop below
    // looks at the members themselves.
    if (entries.size() < 5) {
        oRefuse("version 3 geometry archive has no voxel member pair");
    }
    // The manifest steps come before the payload checks because those compare against asset fields
    // such as shapeDefinitionId, shapeDefinitionSha256 and assetId.
    oCheckGeometryManifestIdAndUnits(manifest, root, *asset);
    oApplyGeometryManifestSources(manifest, reader, root, *asset);
    const TqArchiveEntry* analyticEntry = member(kAnalytic);
    oApplyGeometryManifestAnalyticBinding(manifest, reader, root, *asset, analyticEntry != nullptr);
    oApplyGeometryManifestMountFrame(manifest, reader, root, *asset);
    oApplyGeometryManifestOrientations(manifest, reader, root, *asset);

    if (gDecodeGeometryMesh(member(kMesh)->bytes, asset->collisionMesh, limits).code != TqGeometryDiagnosticCode::Ok) {
        oRefuse("geometry collision mesh is invalid");
    }
    asset->voxelGrids.clear();
    for (const TqArchiveEntry& entry : entries) {
        const std::string& name = entry.stat.name;
        std::uint32_t cellSize = 0;
        // The name prefix decides which cell size the decoder is given, 50 or 30; members with
        // neither prefix are skipped.
        if (qStartsWith(name, kTqGeometrySearchVoxelPrefix)) {
            cellSize = 50;
        } else if (qStartsWith(name, kTqGeometryRefineVoxelPrefix)) {
            cellSize = 30;
        } else {
            continue;
        }
        TqGeometryNamedVoxelGrid named;
        named.name = name;
        // Decoding must succeed before the grid can be asked for its name. Requiring that name to
        // equal the member name ties the file name to the content, so a valid grid stored under
        // another grid's name is refused.
        if (gDecodeGeometryVoxelGrid(entry.bytes, named.grid, cellSize, limits).code != TqGeometryDiagnosticCode::Ok ||
            gTqGeometryVoxelMemberName(named.grid) != name) {
            oRefuse("geometry version 3 voxel member is invalid or misnamed: " + name);
        }
        asset->voxelGrids.push_back(std::move(named));
    }
    // Only an asset that names a shape definition gets its analytic descriptor. The conditions
    // depend on their order: the null test guards the bytes, and decoding fills the descriptor
    // before its id and digest are compared. Both must match, so a descriptor with the right id
    // but another definition digest is refused.
    if (!asset->shapeDefinitionId.empty()) {
        TqAnalyticShapeDescriptor descriptor;
        if (analyticEntry == nullptr ||
            gDecodeTqAnalyticShapeDescriptor(analyticEntry->bytes, descriptor).code !=
                TqAnalyticShapeDiagnosticCode::Ok ||
            descriptor.shapeDefinitionId != asset->shapeDefinitionId ||
            descriptor.shapeDefinitionSha256 != asset->shapeDefinitionSha256) {
            oRefuse("generated analytic member does not match source provenance");
        }
        asset->analytic = std::move(descriptor);
    }
    oApplyGeometryManifestValidation(manifest, root, *asset);

    // The manifest holds the asset id itself, so it is hashed without that member and under a
    // separate payload name. The payload only borrows its data: identityDocument and entries must
    // both outlive the hash call.
    const std::string identityDocument = gGeometryManifestIdentityJson(manifest);
    std::vector<TqGeometryPayloadView> payload;
    payload.push_back(TqGeometryPayloadView{
        "manifest.identity.json",
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(identityDocument.data()),
                                      identityDocument.size())});
    for (const TqArchiveEntry& entry : entries) {
        if (entry.stat.name != kManifest) {
            payload.push_back(TqGeometryPayloadView{entry.stat.name, entry.bytes});
        }
    }
    // Since the payload covers every member, a changed byte in the preview is refused here just
    // like one in the mesh.
    if (gGeometryAssetIdViews(payload) != asset->assetId) {
        oRefuse("geometry asset identity does not match its payload");
    }

    // The fallback runs after the identity check, so a revision taken from assetId is an id that
    // matched the payload.
    if (asset->revision.empty()) {
        asset->revision = asset->assetId;
    }
    // The empty test is needed because all_of is true for an empty range, which would mark an
    // asset without grids as solid.
    asset->qConservativeSolid =
        !asset->voxelGrids.empty() && std::all_of(asset->voxelGrids.begin(), asset->voxelGrids.end(),
                                                  [](const TqGeometryNamedVoxelGrid& g) { return g.grid.qSolid; });

    const TqGeometryDiagnostic finding = gValidateGeometryAsset(*asset, limits);
    if (finding.code != TqGeometryDiagnosticCode::Ok) {
        // The specific message is given only when the missing name is none of the four fixed
        // members and really is absent from the archive; every other finding gets the general
        // text.
        if (finding.code == TqGeometryDiagnosticCode::MissingMember && finding.member != kManifest &&
            finding.member != kPreview && finding.member != kMesh && finding.member != kAnalytic &&
            names.count(finding.member) == 0) {
            oRefuse("geometry asset orientation references missing member: " + finding.member);
        }
        oRefuse("geometry asset contract validation failed");
    }
    // Set last, after every check has passed; an earlier throw drops the asset, so callers never
    // receive it with the flag unset.
    asset->qValidated = true;
    return asset;
}

std::vector<std::uint8_t> gGeometryPackageFileBytes(const std::string& path) {
    // Opened as a regular file only, so that a FIFO or device at the path is refused by its file
    // type instead of waiting for a writer forever.
    int fd = -1;
    struct stat st {};
    const TqRegularOpen opened = gOpenRegularFile(path, O_RDONLY, fd, st);
    if (opened == TqRegularOpen::CannotOpen) {
        oRefuse("cannot open geometry asset package");
    }
    // Closes the descriptor on return and on every throw below. The sign test covers an open that
    // was refused and left fd at -1.
    struct TqCloseFd {
        int fd;
        ~TqCloseFd() {
            if (fd >= 0) ::close(fd);
        }
    } closer{fd};
    // A path that opened but was not accepted is refused with the size message too. The sign of
    // st_size is tested before the cast, since a negative value would turn into a huge unsigned
    // one.
    if (opened != TqRegularOpen::Opened || st.st_size <= 0 ||
        static_cast<std::uint64_t>(st.st_size) > kTqGeometryPackageFileMaxBytes) {
        oRefuse("geometry asset package size is outside the runtime limit");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One read may deliver less than asked, so the loop continues from got until the size seen at
    // opening is reached. An interrupted call is repeated; bytes appended to the file meanwhile
    // are not read.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            oRefuse("cannot read geometry asset package");  // failed, or the file shrank
        }
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

std::shared_ptr<const TqGeometryAsset> gLoadGeometryPackage(std::wstring_view path) {
    const std::vector<std::uint8_t> bytes = gGeometryPackageFileBytes(gUtf8FromWide(path));
    return gLoadGeometryPackageBytes(bytes);
}

}  // namespace zarncli
