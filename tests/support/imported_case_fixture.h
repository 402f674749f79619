#pragma once
// A layout case whose mold carries an imported geometry asset, for the tests of requests that
// resolve molds through the geometry library: a fresh library folder (named by
// ZARN_GEOMETRY_LIBRARY_DIR while the object lives, so one at a time in a process) holding the
// sample imported shell with a revision, and the case text that keeps a native mold and adds
// the shell. Client layouts for it are written with gEditLayoutJson and gImportedRectJson.
#include <filesystem>
#include <memory>
#include <string>

#include "geometry/geometry_asset.h"

namespace zarntest {

// The revision the library's shell carries; a case mold must state it.
inline constexpr const char* kImportedShellRevision = "shell-r1";
// The shell's footprint side at every quarter turn: its 50 mm grid spans -50..50 mm and its
// 30 mm grid -30..60 mm on both plan axes.
inline constexpr int kImportedShellSideMm = 110;

class TqImportedGeometryLibrary {
public:
    TqImportedGeometryLibrary();
    ~TqImportedGeometryLibrary();
    TqImportedGeometryLibrary(const TqImportedGeometryLibrary&) = delete;
    TqImportedGeometryLibrary& operator=(const TqImportedGeometryLibrary&) = delete;

    const std::string& gAssetId() const { return asset_->assetId; }

private:
    std::filesystem::path folder_;
    std::shared_ptr<const zarncli::TqGeometryAsset> asset_;
};

// The native 400 x 500 mm tank of the edit case.
inline constexpr const char* kImportedCaseTankJson =
    R"({"name":"Tank","footprintXMm":400,"footprintZMm":500,"heightMm":300,"weightKg":10})";

// The edit case's arm with two molds: 0 a native mold (the tank unless another is given), 1 a
// shell that names the asset id and revision. The request keeps mold 0 and adds the shell, with
// solver texts in English.
std::string gImportedCaseJson(const std::string& assetId, const std::string& revision = kImportedShellRevision,
                              const std::string& nativeMoldJson = kImportedCaseTankJson);

// A footprint of the shell (mold index 1) at a place and angle, sized as at a quarter turn.
std::string gImportedRectJson(int xMm, int yMm, int angleMilliDeg);

}  // namespace zarntest
