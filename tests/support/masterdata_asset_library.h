#pragma once
// A geometry library folder for the masterdata tests, named by ZARN_GEOMETRY_LIBRARY_DIR while
// the object lives (so one at a time in a process): the generated box archive and the imported
// shell of the archive builder, whose collision meshes both span 100 mm on every axis, and a
// file under a canonical id that holds no archive.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "geometry/archive_reader.h"
#include "support/archive_builder.h"
#include "support/temp_folder.h"

namespace zarntest {

class TqMasterdataAssetLibrary {
public:
    // The mesh extent of both archives on each axis, in millimetres.
    static constexpr int kExtentMm = 100;

    TqMasterdataAssetLibrary() {
        ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", folder_.path().c_str(), 1);
        generated = oStore(gGeometryArchiveBytes(gGeneratedArchiveParts()));
        imported = oStore(gGeometryArchiveBytes(gImportedArchiveParts()));
        unreadableId = "sha256:" + std::string(64, 'e');
        oWriteTestFile(folder_.path() / (unreadableId.substr(7) + ".zarngeom"), "not an archive");
        absentId = "sha256:" + std::string(64, 'd');
    }
    ~TqMasterdataAssetLibrary() { ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR"); }
    TqMasterdataAssetLibrary(const TqMasterdataAssetLibrary&) = delete;
    TqMasterdataAssetLibrary& operator=(const TqMasterdataAssetLibrary&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

    std::shared_ptr<const zarncli::TqGeometryAsset> generated;  // revision "r1", a box definition
    std::shared_ptr<const zarncli::TqGeometryAsset> imported;   // its revision is its id
    std::string unreadableId;
    std::string absentId;

private:
    std::shared_ptr<const zarncli::TqGeometryAsset> oStore(const std::vector<std::uint8_t>& bytes) {
        std::shared_ptr<const zarncli::TqGeometryAsset> asset = zarncli::gLoadGeometryPackageBytes(bytes);
        oWriteTestFile(folder_.path() / (asset->assetId.substr(7) + ".zarngeom"),
                       std::string(bytes.begin(), bytes.end()));
        return asset;
    }

    TqTempFolder folder_;
};

}  // namespace zarntest
