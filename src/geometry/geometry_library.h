#pragma once
// The geometry library folder (ZARN_GEOMETRY_LIBRARY_DIR): validated archives stored under
// "<64 hex digits>.zarngeom", looked up by asset id, with a process-wide cache of weak
// references so that every holder of one id shares one loaded asset.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_asset.h"

namespace zarncli {

// The folder, UTF-8 (bytes that are not valid UTF-8 become "?"); empty when unset or empty.
std::string gGeometryLibraryDir();
// The library file of an asset id. The id is checked here, since it may come from a request or a
// workbook: anything but "sha256:" and 64 lower-case hex digits throws
// "geometryAssetId must be canonical lowercase sha256".
std::filesystem::path gGeometryLibraryAssetPath(std::string_view assetId);
// The asset stored for the id, or null when there is no library or no file for it.
std::shared_ptr<const TqGeometryAsset> gGeometryLibraryAsset(std::string_view assetId);
// Reads, validates and stores an archive (once); alreadyPresent tells whether its file existed.
std::shared_ptr<const TqGeometryAsset> gAddGeometryLibraryArchive(std::span<const std::uint8_t> bytes,
                                                                  bool& alreadyPresent);
// Creates `path` as a new file (it must not exist, and a link there is never followed), writes
// every byte and syncs it. Throws "could not open binary output file" when it cannot be created
// and "could not write binary output file" when a write, the sync or the close fails; the file
// is then removed again.
void oWriteNewFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// Writes a file whole or not at all: a new temporary file beside it (never following a link,
// never reusing a file), synced, then renamed over the target. Throws
// "could not open binary output file" / "could not write binary output file".
void oWriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The library's asset for the id, else the asset added from the given archive bytes (when any),
// else null.
std::shared_ptr<const TqGeometryAsset> gLayoutFileAsset(std::string_view assetId,
                                                        const std::vector<std::uint8_t>* archiveBytes);
// Reconciles a mold's stated revision with its loaded asset: a stated revision must match, an
// empty one takes the asset's. Throws "geometryAssetRevision does not match the loaded geometry
// asset". Nothing happens without an asset.
void oMatchGeometryAssetRevision(std::string& geometryAssetRevision, const TqGeometryAsset* asset);

}  // namespace zarncli
