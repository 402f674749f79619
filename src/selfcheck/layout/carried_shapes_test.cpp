/*
 * Plays a layout's move between computers by pointing the geometry library variable at three
 * directories in turn. With the first library, which holds three archives, it saves one ordinary
 * workbook through the service and one with a swapped archive directly. The loaded shapes are then
 * dropped, and the ordinary workbook must open against the second library and install what it
 * needs there. The swapped one must be refused against the third. All files lie under one root
 * directory, which is removed before and after the run.
 */
#include "selfcheck/layout/carried_shapes_test.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/scoped_environment.h"
#include "factory/layout_geometry.h"
#include "foundation/json_reader.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_library.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/layout_doc_codec_test.h"
#include "service/files/file_handlers.h"
#include "service/files/layout_file_doc_json.h"
#include "service/serve_envelope.h"
#include "workbook/layout_file.h"

namespace zarncli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryVariable = "ZARN_GEOMETRY_LIBRARY_DIR";

// Only the root and libraryA are created by the test itself. libraryB and libraryC do not exist
// when the opens that use them begin.
struct TqCarriedPaths {
    fs::path root;
    fs::path libraryA;  // the first computer's library, holding every archive
    fs::path libraryB;  // the other computer's library, made by the open that installs into it
    fs::path libraryC;  // the library the forged workbook must leave without the forged archive
    fs::path carried;
    fs::path forged;
};

// The three archives in the order A (version 3, analytic cylinder), B (box with a revision
// member), C (the same box without one), with their asset ids and library file names.
struct TqCarriedArchives {
    std::array<std::vector<std::uint8_t>, 3> bytes;
    std::array<std::string, 3> ids;
    std::array<std::string, 3> fileNames;
};

TqCarriedArchives gCarriedArchives(const fs::path& library) {
    TqCarriedArchives archives;
    archives.bytes[0] = gGeometryPackageV3Fixture("", false, false, false, false, gGeneratedCylinderFixtureSources(),
                                                  kTqIdentitySourceToMount, TqV3AnalyticFixtureMutation::None, false);
    archives.bytes[1] = gGeometryPackageFixture(false, kTqSyntheticBoxValidation, true, true, "zarn.geometry.asset.v3");
    archives.bytes[2] = gGeometryPackageFixture(false, kTqSyntheticBoxValidation, true, false, "zarn.geometry.asset.v3");
    for (std::size_t i = 0; i < 3; ++i) {
        // The id comes from loading the bytes, not from a constant, so it follows any change in
        // the fixtures. The file name is the id without its first seven characters plus the
        // extension, and the later checks look for exactly these names.
        archives.ids[i] = gLoadGeometryPackageBytes(archives.bytes[i])->assetId;
        archives.fileNames[i] = archives.ids[i].substr(7) + ".zarngeom";
        oWriteFileBytes(library / archives.fileNames[i], archives.bytes[i]);
    }
    return archives;
}

// Q32 with an unused copy of its first mold ("Q32 Unused", quantity 0) between its two molds.
TqLayoutDoc gCarriedLayoutDoc() {
    TqLayoutDoc doc = gQ32LayoutDoc();
    TqMold unused = doc.molds[0];
    unused.seq = 3;
    unused.name = L"Q32 Unused";
    // Molds and quantities are parallel lists, so both inserts use position 1. What was mold 1
    // becomes mold 2, and the loops below raise the indexes that pointed to it; index 0 stays.
    doc.molds.insert(doc.molds.begin() + 1, unused);
    doc.quantities.insert(doc.quantities.begin() + 1, 0);
    for (TqFootprintRect& rect : doc.layout.upperPlacedRects) {
        if (rect.moldIndex > 0) ++rect.moldIndex;
    }
    // The end placements follow their molds too, or they would place the unused mold.
    for (TqMoldPlacement& placement : doc.layout.endPlacements) {
        if (placement.iTqMold > 0) ++placement.iTqMold;
    }
    // The loop above changed upperPlacedRects alone, so the layout's second list of footprints has
    // to be brought in line after it.
    oSyncDualPlacedRects(doc.layout);
    return doc;
}

TqLayoutAssetLookup gLibraryLookup() {
    // Holds no library path of its own, which lets the same lookup serve all three libraries as
    // the environment variable changes.
    return [](const std::string& assetId, const std::vector<std::uint8_t>* archiveBytes) {
        return gLayoutFileAsset(assetId, archiveBytes);
    };
}

bool qOpen(const fs::path& workbook, const TqWorkbookData& masterdata, TqLayoutDoc& doc, std::wstring& message) {
    return TqLayoutFile::gLoadWorkbook(gWideFromUtf8(workbook.string()), masterdata, doc, message, gLibraryLookup());
}

std::string gSaveRequest(const fs::path& workbook, const TqLayoutDoc& doc) {
    // The path is escaped because it goes inside a JSON string, where a Windows backslash would
    // start an escape. The document is already JSON and goes in as it is; the closing braces end
    // params and the request.
    return R"({"params":{"documentId":"carried","revision":1,"sequence":1,"path":")" + gJsonEscape(workbook.string()) +
           R"(","displayUnit":"mm","doc":)" + gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres) + "}}";
}

std::string gSaveThroughService(const std::string& request) {
    const TqServeJsonReader reader{request};
    // params is the sole root member of the request, so at(0) is its value; at() throws if the
    // reader found no members.
    return gHandleServeLayoutFileSave(request, reader, "1", reader.gRootMembers().at(0).value);
}

bool qRegularFile(const fs::path& path) {
    std::error_code ignored;
    // symlink_status does not follow a link, so a link to a file does not pass as an installed
    // archive. An error gives a status that is no regular file, hence false.
    return fs::is_regular_file(fs::symlink_status(path, ignored));
}

bool qAnythingAt(const fs::path& path) {
    std::error_code ignored;
    // Wider than qRegularFile on purpose: a directory or a dangling link counts too, as nothing at
    // all may be left at the path.
    return fs::exists(fs::symlink_status(path, ignored));
}

bool qOpenedWithPlacedShapes(const TqLayoutDoc& opened, const TqCarriedPaths& paths, const TqCarriedArchives& archives) {
    // Two molds, not three: the unused one has no shape within reach here and must be left out.
    // Its removal moves the last mold from index 2 back to 1, which the name check below confirms,
    // and the footprint indexes must have followed.
    if (opened.molds.size() != 2 || opened.layout.placedRects.size() != 2) return false;
    for (const TqFootprintRect& rect : opened.layout.placedRects) {
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= opened.molds.size()) return false;
        const TqMold& mold = opened.molds[static_cast<std::size_t>(rect.moldIndex)];
        // A bound shape is not enough; its own id must be the one the mold names.
        if (mold.geometryAsset == nullptr || mold.geometryAsset->assetId != mold.geometryAssetId) return false;
    }
    return opened.molds[1].name == L"Q32 Mold 2" && opened.quantities == std::vector<std::int32_t>{1, 1} &&
           qRegularFile(paths.libraryB / archives.fileNames[0]) && qRegularFile(paths.libraryB / archives.fileNames[1]) &&
           !qAnythingAt(paths.libraryB / archives.fileNames[2]);
}

void oRunCarriedChecks(const TqCarriedPaths& paths, TqCliLayoutTestResult& result) {
    const TqCarriedArchives archives = gCarriedArchives(paths.libraryA);
    TqLayoutDoc doc = gCarriedLayoutDoc();
    TqWorkbookData openMasterdata;
    // Arms only, no molds, so the molds of an opened layout have to come from the workbook.
    openMasterdata.arms = doc.arms;
    std::wstring message;
    {
        // Set before the assets are fetched by id, and limited to this block so that the first
        // library is out of use before the second computer's part begins.
        const TqCliScopedEnvironmentVariable library(kLibraryVariable, paths.libraryA.string());
        // Mold 0 takes archive A, the unused mold C and the last mold B.
        const std::array<std::size_t, 3> archiveOfMold = {0, 2, 1};
        for (std::size_t i = 0; i < 3; ++i) {
            oBindGeometryAssetFixture(doc.molds[i], gGeometryLibraryAsset(archives.ids[archiveOfMold[i]]));
        }

        const std::string answer = gSaveThroughService(gSaveRequest(paths.carried, doc));
        if (answer.find(R"("saved":true)") == std::string::npos) {
            result.errors.push_back(L"the shaped layout did not save: " + gWideFromUtf8(answer));
        }

        TqLayoutDoc opened;
        const bool qOpened = qOpen(paths.carried, openMasterdata, opened, message);
        // All three molds open here because this library holds every archive, yet only two
        // archives may travel in the file: the one of the mold with quantity 0 stays out.
        if (!qOpened || opened.molds.size() != 3 || opened.shapeArchives.size() != 2 ||
            opened.shapeArchives.contains(archives.ids[2])) {
            result.errors.push_back(L"a layout did not carry exactly the shapes it uses: " + message);
        }

        TqLayoutDoc forged = doc;
        // Puts the bytes of archive B under the id of archive A. Saving must succeed, because the
        // refusal under test belongs to the open.
        forged.shapeArchives[archives.ids[0]] = archives.bytes[1];
        TqWorkbookData forgedMasterdata;
        forgedMasterdata.molds = doc.molds;
        forgedMasterdata.arms = doc.arms;
        if (!TqLayoutFile::gSaveWorkbook(gWideFromUtf8(paths.forged.string()), forgedMasterdata, forged, message)) {
            result.errors.push_back(L"the forged layout did not save: " + message);
        }
    }

    // The other computer: nothing of the first one's loaded shapes may stay in reach.
    for (TqMold& mold : doc.molds) mold.geometryAsset = nullptr;
    // Stays in force to the end of the function, with forgedLibrary laid over it later. The two
    // are destroyed in reverse order, so the variable returns to its earlier value step by step.
    const TqCliScopedEnvironmentVariable otherLibrary(kLibraryVariable, paths.libraryB.string());
    {
        TqLayoutDoc opened;
        const bool qOpened = qOpen(paths.carried, openMasterdata, opened, message);
        if (!qOpened || !qOpenedWithPlacedShapes(opened, paths, archives)) {
            result.errors.push_back(
                L"on another computer a layout did not open with its placed shapes, leaving out the unused mold: " +
                message);
        }
    }
    const TqCliScopedEnvironmentVariable forgedLibrary(kLibraryVariable, paths.libraryC.string());
    TqLayoutDoc opened;
    // A refusal alone does not pass: the archive could have been written to the library before the
    // open failed, so its file must not be there either.
    if (qOpen(paths.forged, openMasterdata, opened, message) || qRegularFile(paths.libraryC / archives.fileNames[0])) {
        result.errors.push_back(L"a carried archive opened under another shape's ID");
    }
}

}  // namespace

TqCliLayoutTestResult gLayoutCarriesShapesTest() {
    TqCliLayoutTestResult result;
    result.title = L"a saved layout carries the shapes it uses and opens on a computer without them";
    TqCarriedPaths paths;
    paths.root =
        fs::absolute(fs::path(gUtf8FromWide(gDefaultLayoutCasesPath())).parent_path() / "out" / "layout-carried-shapes");
    paths.libraryA = paths.root / "a";
    paths.libraryB = paths.root / "b";
    paths.libraryC = paths.root / "c";
    paths.carried = paths.root / "carried.xlsx";
    paths.forged = paths.root / "forged.xlsx";
    // Remains of an interrupted run could leave shapes in the second library, and the open there
    // would then pass without using the carried archives.
    std::error_code ignored;
    // remove_all takes a symbolic link itself away and never walks into what it points at.
    fs::remove_all(paths.root, ignored);
    fs::create_directories(paths.libraryA, ignored);
    // Catching here lets the removal below run after a throw too; by then the scoped variables
    // have already been put back.
    try {
        oRunCarriedChecks(paths, result);
    } catch (const std::exception& error) {
        result.errors.push_back(L"carried-shape test threw: " + gWideFromUtf8(error.what()));
    }
    fs::remove_all(paths.root, ignored);
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
